/*
 * Checks the overlays that put a message, or a picture with a message, over a view. Each test
 * shows an overlay on a host view, reads the frames it was given, and where hiding matters
 * advances the virtual clock until the fade is over. The host is usually a list placed under the
 * fixture's root, so expected frames are in the host's own coordinates, scroll offset included.
 * Durations collected by the fixture tell an animated show from an immediate one.
 */
#include <gtest/gtest.h>

#include "shell/ZRMessageImageView.h"
#include "shell/ZRMessageView.h"
#include "tests/shell/ShellViewFixture.h"

namespace message_overlays_test {

using shelltest::ShellViewTest;

class MessageOverlaysTest : public ShellViewTest {
protected:
    // The base SetUp must run first because it creates the root that the list is added to.
    void SetUp() override {
        ShellViewTest::SetUp();
        list = std::make_shared<ui::View>(ui::Rect{0, 64, 320, 400});
        root->addSubview(list);
    }
    // The list goes before the base TearDown, which drops the root, runs the loop dry and expects
    // nothing to be left scheduled.
    void TearDown() override {
        list.reset();
        ShellViewTest::TearDown();
    }
    std::shared_ptr<ui::View> list;
};

TEST_F(MessageOverlaysTest, TheShowOperationsPlaceTheOverlayAndItsText) {
    list->setBounds({0, 120, 320, 400});  // a list scrolled down by 120
    const ui::Font bold14 = ui::Font::boldSystemFont(14);

    auto plain = ZRMessageView::showMSGAddedTo_text_animated(*list, "暂无收藏", true);
    EXPECT_EQ(plain->frame(), (ui::Rect{0, 120, 320, 400})) << "the visible part of the list";
    EXPECT_EQ(plain->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(plain->text(), "暂无收藏");
    EXPECT_EQ(plain->msLabel()->text(), "暂无收藏");
    // The y of 20 comes from this show operation itself, as no offset is passed; the variants
    // below place the label from their arguments.
    EXPECT_EQ(plain->msLabel()->frame(), (ui::Rect{0, 20, 320, 17})) << "sized to the text, the overlay's width";
    EXPECT_EQ(plain->msLabel()->font(), bold14);
    EXPECT_EQ(plain->msLabel()->textColor(), ui::Color::rgb255(153, 153, 153));
    EXPECT_EQ(plain->msLabel()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(plain->msLabel()->numberOfLines(), 0);

    auto moved = ZRMessageView::showMSGAddedTo_text_xOffset_yOffset_animated(*list, "没有找到相关视频", 0, 44, false);
    // The offset moves the overlay, 120 + 44 = 164, and leaves the label at its origin.
    EXPECT_EQ(moved->frame(), (ui::Rect{0, 164, 320, 400}));
    EXPECT_EQ(moved->msLabel()->frame(), (ui::Rect{0, 0, 320, 17}));
    EXPECT_EQ(moved->alpha(), 1);

    auto full = ZRMessageView::showFullMSGAddedTo(*list, "没有找到相关视频", 10, 44, true);
    // Here the offsets count twice: they move the overlay to (10, 164) and the label inside it to
    // (10, 44).
    EXPECT_EQ(full->frame(), (ui::Rect{10, 164, 320, 400}));
    EXPECT_EQ(full->msLabel()->frame(), (ui::Rect{10, 44, 320, 17}));

    auto empty = ZRMessageView::showMSGAddedTo_animated(*list, true);
    // Without a text the overlay has an empty frame, yet it is still added to the list and counted
    // below.
    EXPECT_EQ(empty->frame(), ui::Rect{});
    EXPECT_EQ(empty->text(), "");

    EXPECT_EQ(list->subviews().size(), 4u);
    // Three entries for four overlays: the one shown with animated false starts no animation.
    EXPECT_EQ(takeAnimations(), (std::vector<double>{0.3, 0.3, 0.3}));
    ZRMessageView::hideMSGForView(*list, true);
    // One hide call takes away all four overlays, and 0.4 seconds is enough for it to finish.
    loop().advance(0.4);
    EXPECT_TRUE(list->subviews().empty());
}

TEST_F(MessageOverlaysTest, ALongMessageWrapsAtTheOverlaysWidth) {
    auto overlay = std::make_shared<ZRMessageView>(ui::Rect{0, 0, 140, 300});
    overlay->setText("您还没有关注任何课程，快去看看吧");  // 16 wide characters of 14 points
    // 16 × 14 = 224 points do not fit in 140, so ten characters go on the first line and six on
    // the second: 2 × 17 = 34.
    EXPECT_EQ(overlay->msLabel()->frame(), (ui::Rect{0, 0, 140, 34}));
}

TEST_F(MessageOverlaysTest, ANewOverlayShownRightAfterAHideStays) {
    auto old = ZRMessageView::showMSGAddedTo_text_xOffset_yOffset_animated(*list, "没有找到相关视频", 0, 0, true);
    // The hide is still running when the next overlay is shown, so it has to remove the overlay
    // present at the call and not whatever the list holds when it ends.
    ZRMessageView::hideMSGForView(*list, true);
    auto fresh = ZRMessageView::showMSGAddedTo_text_xOffset_yOffset_animated(*list, "没有找到相关视频", 0, 0, true);
    loop().advance(0.4);
    EXPECT_EQ(old->superview(), nullptr);
    EXPECT_EQ(fresh->superview(), list.get());
    EXPECT_EQ(fresh->alpha(), 1);
    fresh->removeFromSuperview();
}

// The block is 100 + 20 + 30 = 150 high. At 400 it starts at (400 - 150) / 2 = 125 and the label
// at 125 + 120 = 245. At 150 it just fits. At 149 the picture is hidden with its origin left at
// zero, and the label is centred alone at (149 - 30) / 2 = 59.5.
TEST_F(MessageOverlaysTest, ThePictureAndTextAreCentredAsABlockWhenThereIsRoom) {
    // "img_download" is 120 × 100; the block is the picture, a 20-point gap and the 30-point label.
    struct Case {
        double height;
        bool pictureShown;
        ui::Rect picture;
        double labelTop;
    };
    const Case cases[] = {
        {400, true, {100, 125, 120, 100}, 245},
        {150, true, {100, 0, 120, 100}, 120},
        {149, false, {0, 0, 120, 100}, 59.5},
        {60, false, {0, 0, 120, 100}, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        auto host = std::make_shared<ui::View>(ui::Rect{0, 0, 320, c.height});
        auto overlay = ZRMessageImageView::showMSGAddedTo_ImageAddtext_animated(*host, "暂无缓存视频", true);
        EXPECT_EQ(overlay->frame(), (ui::Rect{0, 0, 320, c.height}));
        EXPECT_EQ(overlay->messageImageView()->frame(), (ui::Rect{0, 0, 320, c.height}));
        EXPECT_EQ(overlay->logoImgView()->isHidden(), !c.pictureShown);
        EXPECT_EQ(overlay->logoImgView()->frame(), c.picture);
        EXPECT_EQ(overlay->msLabel()->frame(), (ui::Rect{0, c.labelTop, 320, 30}));
        EXPECT_EQ(overlay->msLabel()->text(), "暂无缓存视频");
        EXPECT_EQ(overlay->msLabel()->numberOfLines(), 1);
        ASSERT_TRUE(overlay->logoImgView()->image());
        EXPECT_EQ(overlay->logoImgView()->image()->name(), "img_download");
    }
}

TEST_F(MessageOverlaysTest, OffsetsMoveTheContentOfThePictureOverlay) {
    auto overlay =
        ZRMessageImageView::showMSGAddedTo_text_xOffset_yOffset_animated(*list, "暂无缓存视频", 0, -40, true);
    EXPECT_EQ(overlay->frame(), (ui::Rect{0, 0, 320, 400}));
    // The overlay itself stays put; the offset is applied to the content view that holds the
    // picture and the label.
    EXPECT_EQ(overlay->messageImageView()->frame(), (ui::Rect{0, -40, 320, 400}));
    const auto& logo = *overlay->logoImgView();
    // Seen from the overlay, the picture's centred top of 125 becomes 125 - 40 = 85.
    EXPECT_EQ(logo.convertRectTo(logo.bounds(), overlay.get()), (ui::Rect{100, 85, 120, 100}));

    // The content view follows the overlay's height.
    overlay->setHeight(500);
    EXPECT_EQ(overlay->messageImageView()->frame(), (ui::Rect{0, -40, 320, 500}));
    overlay->removeFromSuperview();
}

}  // namespace message_overlays_test
