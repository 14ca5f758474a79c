/*
 * Checks how the placeholder label of ZRTextView follows the view's text. A helper puts a
 * configured view on screen, then each test changes text either as a user would, by taking focus,
 * editing and giving it up, or in code with setText. The label's alpha tells the result, 1 for
 * shown and 0 for hidden. User edits move it at once, while text set in code counts only when a
 * change is next announced, by this view or another one. A new placeholder string waits for the
 * turn to end.
 */
#include <gtest/gtest.h>

#include "shell/ZRTextView.h"
#include "tests/shell/ShellViewFixture.h"

namespace zr_text_view_test {

using shelltest::ShellViewTest;

class ZRTextViewTest : public ShellViewTest {
protected:
    // The font and placeholder are set before the view joins root, and endTurn then lets the
    // pending drawing run, so callers can read the label straight away.
    std::shared_ptr<ZRTextView> shownTextView(const std::string& placeholder) {
        auto view = std::make_shared<ZRTextView>(ui::Rect{10, 10, 300, 120});
        view->setFont(ui::Font::systemFont(15));
        view->setPlaceholder(placeholder);
        root->addSubview(view);
        endTurn();
        return view;
    }
    // A failed ASSERT_TRUE leaves this helper only, so the calling test goes on with its own
    // checks.
    static void type(ZRTextView& view, const std::string& text) {
        ASSERT_TRUE(view.becomeFirstResponder());
        view.insertText(text);
        view.resignFirstResponder();
    }
    static void deleteOne(ZRTextView& view) {
        ASSERT_TRUE(view.becomeFirstResponder());
        view.deleteBackward();
        view.resignFirstResponder();
    }
};

TEST_F(ZRTextViewTest, HintShowsWhileTheTextIsEmpty) {
    auto view = shownTextView("说点什么吧");
    const auto& hint = view->placeHolderLabel();
    ASSERT_TRUE(hint);
    // The label can also be found by tag 999, which NoPlaceholderNoHint uses to prove that none
    // was added.
    EXPECT_EQ(view->viewWithTag(999), hint.get());
    EXPECT_EQ(view->subviews().front(), hint) << "behind the other subviews";
    EXPECT_EQ(hint->text(), "说点什么吧");
    EXPECT_EQ(hint->textColor(), ui::Color::lightGray());
    EXPECT_EQ(hint->font(), ui::Font::systemFont(15));
    EXPECT_EQ(hint->frame().origin(), (ui::Point{8, 8}));
    EXPECT_GT(hint->frame().height, 0) << "sized to its text";
    EXPECT_EQ(hint->alpha(), 1);

    type(*view, "a");
    EXPECT_EQ(hint->alpha(), 0) << "hidden at once, no animation";
    EXPECT_TRUE(takeAnimations().empty());
    deleteOne(*view);
    EXPECT_EQ(hint->alpha(), 1);

    // Text set in code shows only after textChanged; drawing never hides the hint.
    view->setText("已有内容");
    view->setNeedsDisplay();
    endTurn();
    EXPECT_EQ(hint->alpha(), 1);
    view->textChanged();
    EXPECT_EQ(hint->alpha(), 0);
    view->setText("");
    view->textChanged();
    EXPECT_EQ(hint->alpha(), 1);
}

TEST_F(ZRTextViewTest, NoPlaceholderNoHint) {
    auto view = shownTextView("");
    type(*view, "a");
    // Typing, textChanged and drawing are each tried, since the label could be created on one of
    // these paths.
    view->setText("");
    view->textChanged();
    view->setNeedsDisplay();
    endTurn();
    EXPECT_FALSE(view->placeHolderLabel());
    EXPECT_EQ(view->viewWithTag(999), nullptr);
}

TEST_F(ZRTextViewTest, ChangesOfAnotherTextViewOnlyReadThisViewsOwnText) {
    auto view = shownTextView("请输入反馈内容");
    auto other = std::make_shared<ui::TextView>(ui::Rect{0, 200, 300, 100});
    root->addSubview(other);
    const auto& hint = view->placeHolderLabel();

    ASSERT_TRUE(other->becomeFirstResponder());
    other->insertText("x");
    EXPECT_EQ(hint->alpha(), 1) << "this view is still empty";

    view->setText("写好了");  // in code: nobody is told yet
    other->insertText("y");
    EXPECT_EQ(hint->alpha(), 0) << "the other view's change re-reads this view's text";
    other->resignFirstResponder();
}

TEST_F(ZRTextViewTest, PlaceholderTextFollowsAtTheNextDrawingButTheColourIsFixedAtCreation) {
    auto view = shownTextView("旧提示");
    view->setPlaceholderColor(ui::Color::red());
    view->setPlaceholder("新提示");
    EXPECT_EQ(view->placeHolderLabel()->text(), "旧提示");
    endTurn();
    EXPECT_EQ(view->placeHolderLabel()->text(), "新提示");
    EXPECT_EQ(view->placeHolderLabel()->textColor(), ui::Color::lightGray());
    EXPECT_EQ(view->placeholderColor(), ui::Color::red());
}

}  // namespace zr_text_view_test
