// The fade in and out shared by the no-network placeholders and the message overlays, and the
// class operations that hide every one of a class in a view.
#include <gtest/gtest.h>

#include "shell/HomeNoNetWorkView.h"
#include "shell/ZRMessageImageView.h"
#include "shell/ZRMessageView.h"
#include "shell/ZRNoNetWorkView.h"
#include "tests/shell/ShellViewFixture.h"

namespace fading_overlays_test {

using shelltest::ShellViewTest;

// Gives one overlay class the same showIn and hideAll calls as the structs below, so that the
// typed tests can run unchanged on classes whose own functions differ in name and in who creates
// the view.
struct NoNetWork {
    using Type = ZRNoNetWorkView;
    static std::shared_ptr<Type> showIn(ui::View& view) {
        auto p = std::make_shared<ZRNoNetWorkView>(view.bounds());
        p->showNoNetworkTo(view);
        return p;
    }
    static void hideAll(ui::View& view, bool animated) { ZRNoNetWorkView::hideNoNetWorkView(view, animated); }
};
struct HomeNoNetWork {
    using Type = HomeNoNetWorkView;
    static std::shared_ptr<Type> showIn(ui::View& view) {
        auto p = std::make_shared<HomeNoNetWorkView>(view.bounds());
        p->showNoNetworkTo(view);
        return p;
    }
    static void hideAll(ui::View& view, bool animated) { HomeNoNetWorkView::hideNoNetWorkView(view, animated); }
};
struct Message {
    using Type = ZRMessageView;
    // Here the class function creates the overlay, adds it and shows it in one call, while the
    // placeholders above are made first and then told which view to cover.
    static std::shared_ptr<Type> showIn(ui::View& view) {
        return ZRMessageView::showMSGAddedTo_text_animated(view, "暂无关注", true);
    }
    static void hideAll(ui::View& view, bool animated) { ZRMessageView::hideMSGForView(view, animated); }
};
struct MessageImage {
    using Type = ZRMessageImageView;
    static std::shared_ptr<Type> showIn(ui::View& view) {
        return ZRMessageImageView::showMSGAddedTo_ImageAddtext_animated(view, "暂无缓存", true);
    }
    static void hideAll(ui::View& view, bool animated) { ZRMessageImageView::hideMSGForView(view, animated); }
};

// Each test below runs once for every type in Kinds. The base class depends on the template
// parameter, so inherited members need this-> in the bodies.
template <typename Kind>
class FadingOverlayTest : public ShellViewTest {};
using Kinds = ::testing::Types<NoNetWork, HomeNoNetWork, Message, MessageImage>;
TYPED_TEST_SUITE(FadingOverlayTest, Kinds);

TYPED_TEST(FadingOverlayTest, ShowFadesInOverPointThreeSeconds) {
    auto host = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 400});
    this->root->addSubview(host);
    auto overlay = TypeParam::showIn(*host);
    EXPECT_EQ(overlay->superview(), host.get());
    // Read without advancing the loop: alpha holds the fade's end value at once, and the 0.3
    // seconds show only in the recorded animations.
    EXPECT_EQ(overlay->alpha(), 1);
    EXPECT_EQ(this->takeAnimations(), std::vector<double>{0.3});
}

TYPED_TEST(FadingOverlayTest, HideAllFadesEveryDirectOneAndRemovesItPointFourSecondsLater) {
    auto host = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 400});
    auto inner = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 200});
    this->root->addSubview(host);
    host->addSubview(inner);
    auto first = TypeParam::showIn(*host);
    auto second = TypeParam::showIn(*host);
    // Sits one level down, inside a child of the host, to show that hiding looks at the host's own
    // subviews only.
    auto deeper = TypeParam::showIn(*inner);
    auto other = std::make_shared<ZRMessageView>(host->bounds());
    // An overlay of another class beside the ones to hide. It is left out when the type under test
    // is ZRMessageView itself, since hiding would then rightly take it too.
    if constexpr (!std::is_same_v<typename TypeParam::Type, ZRMessageView>) host->addSubview(other);
    // Empties the record of the three fade-ins, so the next check sees just the two fade-outs.
    this->takeAnimations();

    TypeParam::hideAll(*host, false);  // the yes/no is not used: it always fades
    EXPECT_EQ(this->takeAnimations(), (std::vector<double>{0.3, 0.3}));
    EXPECT_EQ(first->alpha(), 0);
    EXPECT_EQ(second->alpha(), 0);
    EXPECT_EQ(deeper->alpha(), 1) << "views deeper in the tree are not touched";

    // The two steps bracket the removal: still attached at 0.399 s, gone at 0.4 s, which is 0.1 s
    // after the 0.3 s fade ends.
    this->loop().advance(0.399);
    EXPECT_EQ(first->superview(), host.get());
    EXPECT_EQ(second->superview(), host.get());
    this->loop().advance(0.001);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(deeper->superview(), inner.get());
    if constexpr (!std::is_same_v<typename TypeParam::Type, ZRMessageView>) {
        EXPECT_EQ(other->superview(), host.get()) << "another class is not hidden";
        EXPECT_EQ(other->alpha(), 1);
    }
}

// Showing again must call off the removal that hide scheduled. The loop runs to 1.2 s after the
// hide, well past the 0.4 s at which the overlay would otherwise have left.
TYPED_TEST(FadingOverlayTest, ShownAgainWithinTheRemovalDelayItStays) {
    auto host = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 400});
    this->root->addSubview(host);
    auto overlay = TypeParam::showIn(*host);
    overlay->hide(true);
    this->loop().advance(0.2);
    overlay->show(true);
    this->loop().advance(1.0);
    EXPECT_EQ(overlay->superview(), host.get());
    EXPECT_EQ(overlay->alpha(), 1);
    EXPECT_FALSE(overlay->isRemovalPending());
}

class FadingViewTest : public ShellViewTest {};

TEST_F(FadingViewTest, ShowAndHideWithAndWithoutAnimation) {
    struct Case {
        const char* name;
        bool show;  // else hide
        bool animated;
        // The flag decides only whether a 0.3 s fade is recorded; the final alpha is the same
        // either way.
        std::vector<double> animations;
        double alpha;
    };
    const Case cases[] = {
        {"show animated", true, true, {0.3}, 1},
        {"show at once", true, false, {}, 1},
        {"hide animated", false, true, {0.3}, 0},
        {"hide at once", false, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto overlay = std::make_shared<ZRMessageView>(ui::Rect{0, 0, 320, 400});
        root->addSubview(overlay);
        takeAnimations();
        if (c.show)
            overlay->show(c.animated);
        else
            overlay->hide(c.animated);
        EXPECT_EQ(takeAnimations(), c.animations);
        EXPECT_EQ(overlay->alpha(), c.alpha);
        loop().advance(0.399);
        // Holds for all four cases: even a view hidden without animation is already transparent
        // but stays attached until the delay has run out.
        EXPECT_EQ(overlay->superview() != nullptr, true);
        loop().advance(0.001);
        EXPECT_EQ(overlay->superview() != nullptr, c.show) << "hidden ones leave 0.4 s after the hide call";
    }
}

// The removal counts from the hide, not from the show: hidden at 0.1 s, while the 0.3 s fade-in is
// still running, the placeholder leaves at 0.5 s.
TEST_F(FadingViewTest, HiddenWithinTheFadeInItIsGonePointFourSecondsAfterTheHide) {
    auto placeholder = std::make_shared<ZRNoNetWorkView>(ui::Rect{0, 0, 320, 400});
    placeholder->showNoNetworkTo(*root);
    loop().advance(0.1);
    placeholder->hide(true);
    loop().advance(0.399);
    EXPECT_EQ(placeholder->superview(), root.get());
    loop().advance(0.001);
    EXPECT_EQ(placeholder->superview(), nullptr);
}

TEST_F(FadingViewTest, ThePendingRemovalKeepsTheViewAliveAndASecondHideKeepsTheFirstTime) {
    // The inner scope drops the test's own strong pointer, so the weak one reports when the last
    // other owner lets go.
    std::weak_ptr<ZRMessageView> weak;
    {
        auto overlay = ZRMessageView::showMSGAddedTo_text_animated(*root, "没有找到相关视频", true);
        weak = overlay;
        overlay->hide(true);
    }
    loop().advance(0.2);
    ASSERT_FALSE(weak.expired());
    // The second hide comes at 0.2 s. Were it to restart the delay, the view would last until 0.6
    // s; the check 0.2 s later expects it gone at 0.4 s. The locked pointer is a temporary, so it
    // does not prolong the view's life.
    weak.lock()->hide(true);
    loop().advance(0.2);
    EXPECT_TRUE(weak.expired()) << "removed and released 0.4 s after the first hide";
    EXPECT_TRUE(root->subviews().empty());
}

}  // namespace fading_overlays_test
