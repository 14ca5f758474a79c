/*
 * Shows alerts of each style over the root view, compares the card's parts with a table of
 * expected frames, texts, colours and tags, and checks how a tap closes them. showAlert builds and
 * shows an alert, and expectClosedInAQuarterSecond verifies the fade and the removal. As that
 * helper expects exactly one recorded animation, tests first discard those left from showing. The
 * open button reports its tag to the delegate; other taps close the alert without a report.
 */
#include <gtest/gtest.h>

#include "platform/ui/Finger.h"
#include "platform/ui/LayoutCheck.h"
#include "shell/VelloraColor.h"
#include "shell/ZRAlertView.h"
#include "tests/shell/ShellViewFixture.h"

namespace zr_alert_view_test {

using shelltest::ShellViewTest;

// Collects the reported tags in order, so both a missing and a repeated call show up when the list
// is compared.
struct TagRecorder : ZRAlertViewDelegate {
    std::vector<std::int64_t> tags;
    void clickedOpenButton(std::int64_t tag) override { tags.push_back(tag); }
};

class ZRAlertViewTest : public ShellViewTest {
protected:
    // Shown over a view that is not the host: the alert goes to the host's root view anyway.
    std::shared_ptr<ZRAlertView> showAlert(int style, const std::shared_ptr<ZRAlertViewDelegate>& delegate,
                                           const std::string& title = "维洛拉",
                                           const std::string& icon = "http://127.0.0.1/logo.png") {
        auto alert = std::make_shared<ZRAlertView>(title, icon, delegate, style);
        // This view dies when the helper returns. The alert outlives it because it hangs in the
        // root.
        auto elsewhere = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 100});
        alert->showInView(*elsewhere);
        return alert;
    }
    // The alert is still in the root 0.249 s after the close began and gone at 0.25 s.
    void expectClosedInAQuarterSecond(const ZRAlertView& alert) {
        EXPECT_EQ(takeAnimations(), std::vector<double>{0.25});
        // Alpha reads 0 as soon as the close begins, well before the alert is removed.
        EXPECT_EQ(alert.alpha(), 0);
        loop().advance(0.249);
        EXPECT_EQ(alert.superview(), root.get());
        loop().advance(0.001);
        EXPECT_EQ(alert.superview(), nullptr);
    }
};

TEST_F(ZRAlertViewTest, EachStyleHasItsTextsColoursTagAndLayout) {
    const ui::Color green = VelloraColor::themeGreenColor();
    const ui::Color yellow = VelloraColor::themeYellowColor();
    // Part frames are relative to the card, which is why they stay small while the card itself
    // sits at 35, 174 in the alert.
    const ui::Rect none{};
    // Where the card's parts sit: the app styles show the icon and title; the login styles do not.
    struct Layout {
        ui::Rect icon, title, message;
        double messageFont;
        ui::Rect open;
    };
    const Layout app{{20, 15, 74, 74}, {109, 15, 70, 30}, {20, 110, 210, 30}, 12, {20, 158, 210, 34}};
    const Layout login{{20, 15, 0, 0}, {20, 15, 0, 0}, {20, 30, 210, 40}, 14, {20, 96, 210, 34}};
    struct Case {
        int style;
        const char* message;
        const char* openTitle;
        ui::Color colour;
        std::int64_t tag;
        double cardHeight;
        // Refers to the app or login local above instead of copying it, so those two must outlive
        // the table.
        const Layout& layout;
        ui::Rect cancel;
    };
    const char* const cacheInApp = "本课程的缓存功能仅在「维洛拉」开放使用";
    // The tag is not simply the style: styles 4 and 5 both report 4, so a delegate cannot tell
    // these two apart by tag.
    const Case cases[] = {
        {0, cacheInApp, "打开维洛拉", green, 0, 220, app, none},
        {1, cacheInApp, "未安装应用,去下载", yellow, 1, 220, app, none},
        {4, "关注功能需要登录后才可使用", "登录/注册", yellow, 4, 205, login, {20, 140, 210, 34}},
        {5, "缓存功能需要登录后才可使用", "登录/注册", yellow, 4, 211, login, {20, 150, 210, 34}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        auto delegate = std::make_shared<TagRecorder>();
        auto alert = showAlert(c.style, delegate);
        EXPECT_EQ(alert->superview(), root.get());
        EXPECT_EQ(alert->frame(), (ui::Rect{0, 0, 320, 568}));
        EXPECT_EQ(alert->backgroundColor(), ui::Color::black().withAlpha(0.6));
        EXPECT_EQ(alert->alpha(), 1);

        // The left edge is (320 - 250) / 2 = 35. The top is (568 - 220) / 2 = 174 and stays there
        // for the login cards too, although they are only 205 and 211 high.
        EXPECT_EQ(alert->backgroundView()->frame(), (ui::Rect{35, 174, 250, c.cardHeight}));
        EXPECT_EQ(alert->appIconImage()->frame(), c.layout.icon);
        EXPECT_EQ(alert->titleLabel()->frame(), c.layout.title);
        EXPECT_EQ(alert->messageLabel()->frame(), c.layout.message);
        EXPECT_EQ(alert->messageLabel()->font(), ui::Font::systemFont(c.layout.messageFont));
        EXPECT_EQ(alert->openButton()->frame(), c.layout.open);
        EXPECT_EQ(alert->canceledButton()->frame(), c.cancel);
        // What a style gives no room is not shown: no text is left at zero size.
        EXPECT_EQ(alert->canceledButton()->isHidden(), c.cancel.isEmpty());
        EXPECT_EQ(ui::layoutFaults(*alert), std::vector<std::string>{});

        EXPECT_EQ(alert->titleLabel()->text(), "维洛拉") << "the title goes into the label in every style";
        EXPECT_EQ(alert->appIconImage()->imageURL(), "http://127.0.0.1/logo.png");
        EXPECT_EQ(alert->messageLabel()->text(), c.message);
        EXPECT_EQ(alert->openButton()->currentTitle(), c.openTitle);
        EXPECT_EQ(alert->openButton()->currentTitleColor(), c.colour);
        EXPECT_EQ(alert->openButton()->borderColor(), c.colour);
        EXPECT_EQ(alert->openButton()->tag(), c.tag);
        EXPECT_EQ(alert->canceledButton()->currentTitle(), "以后再说");
        EXPECT_EQ(alert->canceledButton()->currentTitleColor(), ui::Color::rgb255(153, 153, 153));

        // Clears what showing the alert recorded, so that only the closing animation is left to
        // compare.
        takeAnimations();
        ui::tap(*alert->openButton());
        EXPECT_EQ(delegate->tags, std::vector<std::int64_t>{c.tag});
        expectClosedInAQuarterSecond(*alert);
    }
}

TEST_F(ZRAlertViewTest, LaterOrATapOutsideTheOpenButtonClosesSilently) {
    struct Case {
        const char* name;
        int style;
        ui::Point rootPoint;  // where the tap lands; none means the "以后再说" button
        bool onCancelButton;
    };
    // The style 0 point lies above the card's top at 174. The style 1 point is 235, 86 inside the
    // card, right of the title and above the message. The style 4 point is 196 down a 205-high
    // card, below the cancel button's end at 174. So a tap on bare card closes the alert just like
    // one on the dimmed area.
    const Case cases[] = {
        {"later, style 4", 4, {}, true},
        {"later, style 5", 5, {}, true},
        {"dim above the card, style 0", 0, {160, 50}, false},
        {"card beside the icon, style 1", 1, {270, 260}, false},
        {"card below the buttons, style 4", 4, {160, 370}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<TagRecorder>();
        auto alert = showAlert(c.style, delegate);
        takeAnimations();
        if (c.onCancelButton)
            ui::tap(*alert->canceledButton());
        else
            ui::tapAt(*root, c.rootPoint);
        EXPECT_TRUE(delegate->tags.empty());
        expectClosedInAQuarterSecond(*alert);
    }
}

// Unlike the share sheet, the alert owns its delegate: a caller may drop its own pointer right
// after showing and still have the tap reported.
TEST_F(ZRAlertViewTest, TheAlertKeepsItsDelegateUntilItGoes) {
    std::weak_ptr<TagRecorder> weak;
    {
        auto delegate = std::make_shared<TagRecorder>();
        weak = delegate;
        // The returned pointer is discarded, so from here the root's subview list keeps the alert
        // alive, and the alert keeps the delegate.
        showAlert(4, delegate, "", "");
    }
    ASSERT_FALSE(weak.expired());
    // Guards the unchecked cast below, which is valid only while the root's single subview is the
    // alert.
    ASSERT_EQ(root->subviews().size(), 1u);
    ui::tap(*std::static_pointer_cast<ZRAlertView>(root->subviews()[0])->openButton());
    // Read before time moves on: once the alert is removed the delegate dies with it, and lock()
    // would return null.
    EXPECT_EQ(weak.lock()->tags, std::vector<std::int64_t>{4});
    loop().advance(0.25);
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_TRUE(weak.expired());
}

TEST_F(ZRAlertViewTest, AGivenSizeMakesTheDimmedAreaAndCentresTheCard) {
    auto alert = std::make_shared<ZRAlertView>("维洛拉", "", nullptr, 0, ui::Size{300, 400});
    EXPECT_EQ(alert->alertSize(), (ui::Size{300, 400}));
    EXPECT_EQ(alert->frame(), (ui::Rect{0, 0, 300, 400}));
    // Centred in the given size, not the root: (300 - 250) / 2 = 25 and (400 - 220) / 2 = 90.
    EXPECT_EQ(alert->backgroundView()->frame(), (ui::Rect{25, 90, 250, 220}));
    EXPECT_EQ(alert->appIconImage()->imageURL(), "") << "no address, nothing loaded";

    // Without a delegate the open button only closes.
    alert->showInView(*root);
    ui::tap(*alert->openButton());
    loop().advance(0.25);
    EXPECT_EQ(alert->superview(), nullptr);
}

// Style 3 has no layout, so the card and its button stay at zero size with empty texts. A tap in
// the middle of the screen must still close the alert, or the user would be stuck behind the
// dimmed area.
TEST_F(ZRAlertViewTest, AStyleOutsideTheTableShowsOnlyTheDimmedArea) {
    auto delegate = std::make_shared<TagRecorder>();
    auto alert = showAlert(3, delegate);
    EXPECT_EQ(alert->backgroundView()->frame(), ui::Rect{});
    EXPECT_EQ(alert->openButton()->frame(), ui::Rect{});
    EXPECT_EQ(alert->messageLabel()->text(), "");
    EXPECT_EQ(alert->openButton()->currentTitle(), "");
    takeAnimations();
    ui::tapAt(*root, {160, 284});
    EXPECT_TRUE(delegate->tags.empty());
    expectClosedInAQuarterSecond(*alert);
}

TEST_F(ZRAlertViewTest, WithoutAHostItShowsInTheGivenView) {
    // With an empty provider there is no host root view to prefer, so the view passed to
    // showInView is used.
    OverlayHost::setRootViewProvider({});
    auto alert = std::make_shared<ZRAlertView>("", "", nullptr, 4);
    alert->showInView(*root);
    EXPECT_EQ(alert->superview(), root.get());
    alert->removeFromSuperview();
}

}  // namespace zr_alert_view_test
