/*
 * Opens share sheets over a 320 by 568 root, compares panel, buttons and captions with worked-out
 * frames, then taps and watches the delegate and the closing animation. showSheet builds and opens
 * a sheet, the static helpers fetch its parts, and expectClosed verifies the close. takeAnimations
 * hands over the recorded durations and empties the record, so the opening entry has to be taken
 * before expectClosed runs. A closing sheet stays in the root until loop() has advanced 0.25 s,
 * which matters wherever one test opens several in turn.
 */
#include <gtest/gtest.h>

#include "platform/ui/Finger.h"
#include "platform/ui/TextMeasure.h"
#include "shell/ZRActivityView.h"
#include "tests/shell/ShellViewFixture.h"

namespace zr_activity_view_test {

using shelltest::ShellViewTest;
using Strings = std::vector<std::string>;

// Keeps each reported index in a list, not just the last, so a tap reported twice would show as
// {2, 2} and fail the comparison with {2}.
struct ShareRecorder : ZRActivityViewDelegate {
    std::vector<std::int64_t> indices;
    int cancels = 0;
    void didClickOnImageIndex(std::int64_t index) override { indices.push_back(index); }
    void didClickOnCancelButton() override { ++cancels; }
};

// Leaves the cancel callback to the interface's own default. It can be instantiated only while
// didClickOnCancelButton is not pure virtual.
struct IndexOnly : ZRActivityViewDelegate {
    std::vector<std::int64_t> indices;
    void didClickOnImageIndex(std::int64_t index) override { indices.push_back(index); }
};

// Paired with kImages by position: the caption at index i belongs to the image at index i, and i
// is also the index the delegate gets.
const Strings kTitles{"微信好友", "微信朋友圈", "新浪微博", "QQ"};
const Strings kImages{"share_wechat", "share_quan", "share_weibo", "share_qq"};

// Wraps round when n exceeds the list: six of the four names gives all four, then the first two
// again. names must not be empty unless n is 0, because of the modulo.
Strings firstOf(const Strings& names, std::size_t n) {
    Strings out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(names[i % names.size()]);
    return out;
}

class ZRActivityViewTest : public ShellViewTest {
protected:
    // The title, cancel, titles and images are optional because the sheet treats a missing value
    // differently from an empty one: an empty title still takes up room, a missing one does not.
    std::shared_ptr<ZRActivityView> showSheet(const std::optional<std::string>& title,
                                              const std::shared_ptr<ZRActivityViewDelegate>& delegate,
                                              const std::optional<std::string>& cancel,
                                              const std::optional<Strings>& titles,
                                              const std::optional<Strings>& images) {
        auto sheet = std::make_shared<ZRActivityView>(title, delegate, cancel, titles, images);
        // A view outside the root's tree, destroyed when this helper returns. The sheet must
        // therefore attach itself to the root view, not to the view it is given.
        auto elsewhere = std::make_shared<ui::View>();
        sheet->showInView(*elsewhere);
        endTurn();
        return sheet;
    }
    // A sheet may have no view behind its share buttons, so a null one yields an empty list and
    // callers can compare sizes without a check of their own.
    static std::vector<std::shared_ptr<ui::Button>> imageButtons(const ZRActivityView& sheet) {
        return sheet.shareBtnBackView() ? sheet.shareBtnBackView()->subviewsOfType<ui::Button>()
                                        : std::vector<std::shared_ptr<ui::Button>>{};
    }
    static std::vector<std::shared_ptr<ui::Label>> buttonLabels(const ZRActivityView& sheet) {
        return sheet.shareBtnBackView() ? sheet.shareBtnBackView()->subviewsOfType<ui::Label>()
                                        : std::vector<std::shared_ptr<ui::Label>>{};
    }
    // Takes the last button the panel yields, or null if there is none. Callers dereference the
    // result directly, so call it only for sheets built with a cancel title.
    static std::shared_ptr<ui::Button> cancelButton(const ZRActivityView& sheet) {
        auto buttons = sheet.backGroundView()->subviewsOfType<ui::Button>();
        return buttons.empty() ? nullptr : buttons.back();
    }
    // A subview's frame in the panel's coordinates.
    static ui::Rect inPanel(const ZRActivityView& sheet, const ui::View& view) {
        // Image buttons and captions live in shareBtnBackView, not directly in the panel, so their
        // own frames are offset. With the back view at x 10, a button at its own x 87 comes out at
        // 97.
        return view.convertRectTo(view.bounds(), sheet.backGroundView().get());
    }
    // Call right after the tap that closes the sheet, with the opening animation already taken;
    // otherwise the record holds two durations and the first check fails.
    void expectClosed(const ZRActivityView& sheet) {
        EXPECT_EQ(takeAnimations(), std::vector<double>{0.25});
        // Frame and alpha hold their final values as soon as the close begins: the panel is
        // flattened to zero height on the bottom edge, y 568, while the sheet is still in the
        // root.
        EXPECT_EQ(sheet.backGroundView()->frame(), (ui::Rect{0, 568, 320, 0}));
        EXPECT_EQ(sheet.alpha(), 0);
        // Stops just short of the 0.25 s end, so a sheet removed too early fails here and one
        // removed too late fails after the next step.
        loop().advance(0.249);
        EXPECT_EQ(sheet.superview(), root.get());
        loop().advance(0.001);
        EXPECT_EQ(sheet.superview(), nullptr);
    }
};

TEST_F(ZRActivityViewTest, TheStandardSheetSlidesUpWithItsTitleButtonsLabelsAndCancel) {
    auto delegate = std::make_shared<ShareRecorder>();
    auto sheet = showSheet("分享到社交平台", delegate, "取消", kTitles, kImages);
    EXPECT_EQ(takeAnimations(), std::vector<double>{0.25});
    EXPECT_EQ(sheet->superview(), root.get());
    EXPECT_EQ(sheet->frame(), (ui::Rect{0, 0, 320, 568}));
    EXPECT_EQ(sheet->backgroundColor(), ui::Color::black().withAlpha(0.2));
    // The panel rests on the bottom edge: 568 - 210 = 358. The 210 is the cancel button's top at
    // 150, its height of 40 and 20 below it.
    EXPECT_EQ(sheet->backGroundView()->frame(), (ui::Rect{0, 358, 320, 210}));
    EXPECT_EQ(sheet->backGroundView()->backgroundColor(), ui::Color::rgb255(106, 106, 106, 0.8));
    EXPECT_EQ(sheet->sheetHeight(), 210);
    // Four images and the cancel button make 5. The images are tagged 0 to 3, so the cancel
    // button's tag is 4.
    EXPECT_EQ(sheet->postionIndexNumber(), 5);
    EXPECT_TRUE(sheet->isHadTitle() && sheet->isHadShareButton() && sheet->isHadCancelButton());

    auto title = sheet->backGroundView()->subviewsOfType<ui::Label>().at(0);
    EXPECT_EQ(title->text(), "分享到社交平台");
    EXPECT_EQ(title->frame(), (ui::Rect{30, 15, 260, 35}));
    EXPECT_EQ(title->font(), ui::Font::named("Helvetica-Bold", 14));
    EXPECT_EQ(title->numberOfLines(), 2);
    EXPECT_EQ(sheet->shareBtnBackView()->frame(), (ui::Rect{10, 65, 300, 75}));

    // Left edges in panel coordinates, 75 apart: 22 + 75 * 3 = 247 for the fourth button.
    const double xs[] = {22, 97, 172, 247};
    auto buttons = imageButtons(*sheet);
    auto labels = buttonLabels(*sheet);
    ASSERT_EQ(buttons.size(), 4u);
    ASSERT_EQ(labels.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(inPanel(*sheet, *buttons[i]), (ui::Rect{xs[i], 70, 50, 50})) << i;
        EXPECT_EQ(buttons[i]->currentBackgroundImage()->name(), kImages[i]);
        EXPECT_EQ(buttons[i]->tag(), static_cast<std::int64_t>(i));
        EXPECT_EQ(inPanel(*sheet, *labels[i]), (ui::Rect{xs[i], 120, 50, 25})) << i;
        EXPECT_EQ(labels[i]->text(), kTitles[i]);
        EXPECT_LE(ui::TextMeasure::singleLineSize(kTitles[i], labels[i]->font()).width, labels[i]->width())
            << "the caption fits its label";
    }
    auto cancel = cancelButton(*sheet);
    EXPECT_EQ(cancel->frame(), (ui::Rect{40, 150, 240, 40}));
    EXPECT_EQ(cancel->currentTitle(), "取消");
    EXPECT_EQ(cancel->tag(), 4);
    EXPECT_EQ(cancel->titleLabel().font(), ui::Font::named("HelveticaNeue-Bold", 18));
    EXPECT_EQ(cancel->currentBackgroundImage()->fillColor(), ui::Color::rgb255(53, 53, 53));

    ui::tap(*buttons[2]);
    EXPECT_EQ(delegate->indices, std::vector<std::int64_t>{2});
    EXPECT_EQ(delegate->cancels, 0);
    expectClosed(*sheet);
}

TEST_F(ZRActivityViewTest, HeightAndButtonPositionsForOneToEightImages) {
    // With a title and a cancel button; further rows of four sit 85 points lower.
    const double xs[] = {22, 97, 172, 247};
    for (std::size_t n = 1; n <= 8; ++n) {
        SCOPED_TRACE(std::to_string(n) + " images");
        auto delegate = std::make_shared<ShareRecorder>();
        auto sheet = showSheet("分享到社交平台", delegate, "取消", firstOf(kTitles, n), firstOf(kImages, n));
        // Five images start a second row, which adds 85: 210 + 85 = 295. The cancel button stays
        // 60 above the panel's bottom edge, so its top moves from 150 to 235.
        const double height = n <= 4 ? 210 : 295;
        EXPECT_EQ(sheet->backGroundView()->frame(), (ui::Rect{0, 568 - height, 320, height}));
        EXPECT_EQ(cancelButton(*sheet)->frame().y, height - 60);
        auto buttons = imageButtons(*sheet);
        auto labels = buttonLabels(*sheet);
        ASSERT_EQ(buttons.size(), n);
        ASSERT_EQ(labels.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            // Index 4 opens the second row: column 4 % 4 = 0 gives x 22, and y is 70 + 85 = 155.
            // Each caption starts where its 50-point button ends.
            const double y = i < 4 ? 70 : 155;
            EXPECT_EQ(inPanel(*sheet, *buttons[i]), (ui::Rect{xs[i % 4], y, 50, 50})) << i;
            EXPECT_EQ(inPanel(*sheet, *labels[i]), (ui::Rect{xs[i % 4], y + 50, 50, 25})) << i;
        }
        // Every button takes its tap and reports its index; the last one here.
        ui::tap(*buttons[n - 1]);
        EXPECT_EQ(delegate->indices, std::vector<std::int64_t>{static_cast<std::int64_t>(n - 1)});
        // Lets this sheet leave the root before the next round opens another one.
        loop().advance(0.25);
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST_F(ZRActivityViewTest, EachImageButtonReportsItsIndexAndCancelOnlyCancels) {
    for (std::int64_t index = 0; index < 4; ++index) {
        auto delegate = std::make_shared<ShareRecorder>();
        auto sheet = showSheet("分享到社交平台", delegate, "取消", kTitles, kImages);
        ui::tap(*imageButtons(*sheet)[static_cast<std::size_t>(index)]);
        EXPECT_EQ(delegate->indices, std::vector<std::int64_t>{index});
        loop().advance(0.25);
    }
    auto delegate = std::make_shared<ShareRecorder>();
    auto sheet = showSheet("分享到社交平台", delegate, "取消", kTitles, kImages);
    // The loop above never took its animations, so this drops them together with this sheet's
    // opening and leaves only the close for expectClosed to find.
    takeAnimations();
    // Tapped through the root by its title, so no earlier sheet with the same cancel title may
    // still be there; the 0.25 s advance in each round sees to that.
    EXPECT_TRUE(ui::tapButton(*root, "取消"));
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->indices.empty());
    expectClosed(*sheet);

    // A delegate without the cancel operation is told nothing.
    auto indexOnly = std::make_shared<IndexOnly>();
    sheet = showSheet("分享到社交平台", indexOnly, "取消", kTitles, kImages);
    EXPECT_TRUE(ui::tapButton(*root, "取消"));
    EXPECT_TRUE(indexOnly->indices.empty());
    loop().advance(0.25);
}

// With a cancel button the highest tag belongs to cancel. Here the highest one, 3, is an image's,
// and it must reach the delegate as an index, not as a cancel.
TEST_F(ZRActivityViewTest, WithoutACancelButtonTheLastImageReportsItsIndex) {
    auto delegate = std::make_shared<ShareRecorder>();
    auto sheet = showSheet("分享到社交平台", delegate, std::nullopt, kTitles, kImages);
    EXPECT_EQ(sheet->sheetHeight(), 150);
    EXPECT_EQ(sheet->postionIndexNumber(), 4);
    ui::tap(*imageButtons(*sheet)[3]);
    EXPECT_EQ(delegate->indices, std::vector<std::int64_t>{3});
    EXPECT_EQ(delegate->cancels, 0);
    loop().advance(0.25);
}

// Covers sheets with parts missing. Captions follow the titles, not the images, so two images with
// four titles give four labels; an empty image list, though, gives no captions either.
TEST_F(ZRActivityViewTest, PanelHeightsOfPartialSheets) {
    struct Case {
        const char* name;
        std::optional<std::string> title;
        std::optional<std::string> cancel;
        std::optional<Strings> titles;
        std::optional<Strings> images;
        double height;
        std::size_t buttons;
        std::size_t labels;
        // Needs a negative marker because 0 is a real position: with neither title nor images the
        // cancel button sits at the panel's top.
        double cancelTop;  // -1: none
    };
    const Case cases[] = {
        {"no title", std::nullopt, "取消", kTitles, kImages, 180, 4, 4, 120},
        {"no title, six images", std::nullopt, "取消", firstOf(kTitles, 6), firstOf(kImages, 6), 265, 6, 6, 205},
        {"only a cancel button", std::nullopt, "取消", std::nullopt, std::nullopt, 80, 0, 0, 0},
        {"empty title counts", "", "取消", std::nullopt, std::nullopt, 125, 0, 0, 65},
        {"more titles than images", "分享", "取消", firstOf(kTitles, 4), firstOf(kImages, 2), 210, 2, 4, 150},
        {"fewer titles than images", "分享", "取消", firstOf(kTitles, 2), kImages, 210, 4, 2, 150},
        {"titles without images", "分享", "取消", kTitles, Strings{}, 125, 0, 0, 65},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = showSheet(c.title, nullptr, c.cancel, c.titles, c.images);
        EXPECT_EQ(sheet->backGroundView()->frame(), (ui::Rect{0, 568 - c.height, 320, c.height}));
        EXPECT_EQ(imageButtons(*sheet).size(), c.buttons);
        EXPECT_EQ(buttonLabels(*sheet).size(), c.labels);
        if (c.cancelTop >= 0) {
            EXPECT_EQ(cancelButton(*sheet)->frame(), (ui::Rect{40, c.cancelTop, 240, 40}));
            ui::tap(*cancelButton(*sheet));  // without a delegate it only closes
            loop().advance(0.25);
            EXPECT_EQ(sheet->superview(), nullptr);
        } else {
            sheet->removeFromSuperview();
        }
    }
}

// These frames are in the back view's own coordinates. The caption's top is 85, 30 below the
// button's end at 55; with a title the gap is 0.
TEST_F(ZRActivityViewTest, WithoutATitleTheLabelsSitThirtyPointsBelowTheButtons) {
    auto sheet = showSheet(std::nullopt, nullptr, "取消", kTitles, kImages);
    EXPECT_EQ(sheet->shareBtnBackView()->frame(), (ui::Rect{10, 0, 300, 75}));
    auto buttons = imageButtons(*sheet);
    auto labels = buttonLabels(*sheet);
    EXPECT_EQ(buttons[1]->frame(), (ui::Rect{87, 5, 50, 50}));
    EXPECT_EQ(labels[1]->frame(), (ui::Rect{87, 85, 50, 25}));
    sheet->removeFromSuperview();
}

TEST_F(ZRActivityViewTest, APanelTapKeepsTheSheetADimTapClosesItSilently) {
    auto delegate = std::make_shared<ShareRecorder>();
    auto sheet = showSheet("分享到社交平台", delegate, "取消", kTitles, kImages);
    takeAnimations();
    // The panel starts at y 358, so this point is 4 points inside it, while the title begins at
    // 15.
    ui::tapAt(*root, {160, 362});  // the panel above the title
    // Panel y is 453 - 358 = 95, within the button row from 70 to 120; x 85 lies in the gap
    // between 72 and 97.
    ui::tapAt(*root, {85, 453});   // between the first two buttons
    loop().advance(1);
    EXPECT_EQ(sheet->superview(), root.get());
    EXPECT_TRUE(takeAnimations().empty());

    ui::tapAt(*root, {160, 100});
    EXPECT_TRUE(delegate->indices.empty());
    EXPECT_EQ(delegate->cancels, 0);
    expectClosed(*sheet);
}

TEST_F(ZRActivityViewTest, ADelegateThatHasGoneIsNotCalled) {
    auto delegate = std::make_shared<ShareRecorder>();
    auto sheet = showSheet("分享到社交平台", delegate, "取消", kTitles, kImages);
    const std::weak_ptr<ShareRecorder> gone = delegate;
    // Drops the last strong reference outside the sheet, so the weak pointer expires only if the
    // sheet holds none. The tap must then still close the sheet.
    delegate.reset();
    EXPECT_TRUE(gone.expired()) << "the sheet does not keep its delegate";
    ui::tap(*imageButtons(*sheet)[0]);
    loop().advance(0.25);
    EXPECT_EQ(sheet->superview(), nullptr);
}

}  // namespace zr_activity_view_test
