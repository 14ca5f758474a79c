// Small view trees drawn to pixels and probed at chosen points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/platform/ui/UiFixture.h"
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

namespace renderer_test {

using namespace ui;
using namespace uitest;

// Pixels per point that the probes assume. It has to match the scale render() uses when none is
// passed; the first test confirms that by expecting 400 by 240 pixels from the 200 by 120 point
// root.
constexpr double kScale = 2;

// The pixel under a point given in points.
Rgba at(const Bitmap& b, double x, double y) {
    // The cast cuts off the fraction, so quarter points choose a definite pixel: y 43.75 gives
    // 87.5 and lands on pixel row 87, the last one above 44 points.
    return b.pixel(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
}

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = 3) {
    // The tolerance is inclusive and applies to each channel separately, alpha too: a difference
    // of 3 passes and 4 fails. It absorbs rounding in blends, such as half of 255 coming out as
    // 127 or 128.
    const auto off = [&](int a, int e) { return std::abs(a - e) > tolerance; };
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both colours when a
    // probe fails.
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a))
        return ::testing::AssertionFailure()
               << "rgba(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
               << "), expected rgba(" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
               << int(expected.a) << ")";
    return ::testing::AssertionSuccess();
}

// Dark pixels (text on white) inside and outside a rectangle given in points.
struct Ink {
    // Both counts are in pixels, not points: one fully inked square point adds 4 at scale 2, so
    // the usual threshold of 20 is about 5 square points of ink.
    int inside = 0;
    int outside = 0;
};
// The test for ink is a plain function pointer, so a lambda passed here must capture nothing. The
// bitmap must have been rendered at kScale, or its pixels map back to the wrong points.
Ink inkAround(const Bitmap& b, const Rect& r, bool (*isInk)(Rgba)) {
    Ink ink;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            if (!isInk(b.pixel(x, y))) continue;
            // kScale is a double, so the division keeps half points: pixel 21 is tested as 10.5,
            // its left edge, not as 10.
            const bool in = r.contains({x / kScale, y / kScale});
            (in ? ink.inside : ink.outside)++;
        }
    return ink;
}
// The alpha check matters because an unpainted pixel has zero in its colour channels and would
// otherwise count as black. Black text on white counts only where it covers about half a pixel or
// more, so faint smoothed edges are left out.
bool dark(Rgba p) { return p.a > 0 && p.r < 128 && p.g < 128 && p.b < 128; }
// No pixel is both reddish and dark, since red would have to be above 150 and below 128 at once.
// That lets a test demand red ink and zero dark ink in the same rectangle. Red on white needs
// about 61% coverage before green and blue fall below 100.
bool reddish(Rgba p) { return p.a > 0 && p.r > 150 && p.g < 100 && p.b < 100; }

const Rgba kWhite{255, 255, 255, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGreen{0, 255, 0, 255};

// googletest builds a new fixture object for each test, so the root view and the renderer start
// fresh and nothing added by one test shows up in another.
class RendererTest : public UiTest {
protected:
    std::shared_ptr<View> root = makeView(0, 0, 200, 120);
    // The renderer carries state between calls: the stats of its drawing and a kept key window
    // picture. Tests that need to start without a kept picture make their own second renderer.
    ViewRenderer renderer;

    void SetUp() override {
        // This override replaces the base version, so the base setup runs only because it is
        // called here.
        UiTest::SetUp();
        // The white ground is opaque, so text edges and half-transparent views blend to
        // predictable colours; a probe between views expects kWhite.
        root->setBackgroundColor(Color::whiteColor());
    }
    // Passing nullopt gives a view without a background of its own. The view is returned after
    // being attached, so callers adjust it in place; views added later to the same parent are
    // drawn over earlier ones.
    std::shared_ptr<View> add(const std::shared_ptr<View>& parent, Rect frame, std::optional<Color> color) {
        auto v = std::make_shared<View>(frame);
        v->setBackgroundColor(color);
        parent->addSubview(v);
        return v;
    }
    // A titled screen in a navigation controller as the key window, with a label of Chinese and
    // Latin text on it.
    std::shared_ptr<ViewController> showLabelledScreen() {
        // The content controller is returned so that a test can add views to the screen, while the
        // window itself stays with the fixture.
        auto content = std::make_shared<ViewController>();
        content->setTitle("标题");
        keyWindow = std::make_shared<Window>();
        keyWindow->setRootViewController(std::make_shared<NavigationController>(content));
        keyWindow->makeKeyAndVisible();
        endTurn();
        auto label = std::make_shared<Label>(Rect{20, 100, 200, 30});
        label->setText("化学 Chemistry");
        content->view().addSubview(label);
        return content;
    }

private:
    // Holds the window beyond the return of showLabelledScreen(), so the screen's life does not
    // depend on some other owner.
    std::shared_ptr<Window> keyWindow;
};

// The views stand at separate places in one tree, which is rendered once; a table of named probes
// then checks each property where only that property can give the expected colour.
TEST_F(RendererTest, ViewPropertiesShowAtTheirPixels) {
    add(root, {0, 0, 40, 40}, Color::red());
    auto bordered = add(root, {50, 0, 40, 40}, Color::whiteColor());
    // The border covers x 50 to 54, so the probe at 51 meets blue and the one at 70 meets the
    // white interior.
    bordered->setBorderWidth(4);
    bordered->setBorderColor(Color::blue());
    auto rounded = add(root, {100, 0, 40, 40}, Color::green());
    // The corner's arc is centred at (112, 12). The probe at (100.5, 0.5) is about 16 points from
    // there, beyond the radius of 12, so the root's white must show. At y 20 the same x lies on
    // the straight edge and is green.
    rounded->setCornerRadius(12);
    add(root, {150, 0, 40, 40}, Color::red())->setHidden(true);
    // Half-opaque black over white gives 127.5 in each colour channel, which the probe expects as
    // 128 within the tolerance.
    add(root, {0, 50, 40, 40}, Color::black())->setAlpha(0.5);
    // A child reaching past its parent: cut where the parent clips, whole where it does not.
    auto clipping = add(root, {50, 50, 40, 40}, Color::blue());
    clipping->setClipsToBounds(true);
    // In root coordinates this child spans x 70 to 130 while its parent ends at 90. The probe at
    // 80 sees red; the one at 95 lies in the gap before the next view at 100 and must stay white.
    add(clipping, {20, 10, 60, 10}, Color::red());
    auto open = add(root, {100, 50, 40, 20}, Color::blue());
    // The same child under a parent that does not clip spans x 120 to 180, past the parent's end
    // at 140, so the probe at 145 must still be red.
    add(open, {20, 10, 60, 10}, Color::red());
    // A scrolled view shows its content moved up by the offset.
    auto scrolled = add(root, {0, 95, 40, 20}, std::nullopt);
    scrolled->setClipsToBounds(true);
    add(scrolled, {0, 0, 40, 20}, Color::red());
    add(scrolled, {0, 20, 40, 20}, Color::blue());
    // Moving the bounds origin to y 15 shifts the children up by 15: the red one is left with y 95
    // to 100 and the blue one starts at 95 + 20 - 15 = 100. Probes at 96 and 108 fall on either
    // side of that line.
    scrolled->setBounds({{0, 15}, scrolled->bounds().size()});
    // A parent's border is drawn over its children.
    auto framed = add(root, {150, 50, 40, 40}, Color::whiteColor());
    framed->setBorderWidth(3);
    framed->setBorderColor(Color::green());
    // The child fills its parent completely, so green at x 151, inside the 3-point border, can
    // only come from the border being drawn after the children.
    add(framed, {0, 0, 40, 40}, Color::red());

    const Bitmap pixels = renderer.render(*root);
    // The sizes are asserted, not just expected, so a picture of the wrong size stops the test
    // before any pixel is read from it.
    ASSERT_EQ(pixels.width(), 400);
    ASSERT_EQ(pixels.height(), 240);
    struct Probe {
        const char* what;
        double x, y;
        Rgba expected;
    };
    const Probe probes[] = {
        {"background", 20, 20, kRed},
        {"border at the edge", 51, 20, kBlue},
        {"inside the border", 70, 20, kWhite},
        {"rounded corner left clear", 100.5, 0.5, kWhite},
        {"rounded view's middle", 120, 20, kGreen},
        {"rounded view's straight edge", 100.5, 20, kGreen},
        {"hidden view absent", 170, 20, kWhite},
        {"half-transparent black on white", 20, 70, {128, 128, 128, 255}},
        {"child inside its clipping parent", 80, 65, kRed},
        {"child cut at the clipping parent's edge", 95, 65, kWhite},
        {"child past a parent that does not clip", 145, 65, kRed},
        {"scrolled view: second child moved up", 20, 108, kBlue},
        {"scrolled view: first child's end", 20, 96, kRed},
        {"border over the children", 151, 70, kGreen},
        {"children inside the border", 170, 70, kRed},
    };
    for (const auto& p : probes) EXPECT_TRUE(near(at(pixels, p.x, p.y), p.expected)) << p.what;
}

TEST_F(RendererTest, NothingPaintedStaysTransparent) {
    auto bare = makeView(0, 0, 20, 10);
    // Scale 1 is passed explicitly, so points and pixels coincide here and the pixel is read
    // without at().
    const Bitmap pixels = renderer.render(*bare, 1);
    ASSERT_EQ(pixels.width(), 20);
    // The comparison is exact, without near()'s tolerance: even an alpha of 1 would mean that
    // something had been painted.
    EXPECT_EQ(pixels.pixel(5, 5), Rgba{});
}

TEST_F(RendererTest, LabelTextStaysInsideItsFrame) {
    struct Case {
        const char* text;
        TextAlignment alignment;
        int lines;
        Rect frame;
        bool fills = false;  // the text takes the frame's width: no side to check
    };
    const Case cases[] = {
        {"Hello", TextAlignment::Left, 1, {10, 10, 120, 30}},
        {"化学实验", TextAlignment::Center, 1, {10, 10, 120, 30}},
        {"一二三四五六七八九十一二三四五六七八九十", TextAlignment::Left, 2, {10, 10, 100, 60}},
        {"right", TextAlignment::Right, 1, {60, 60, 120, 30}},
        // A frame exactly the text's laid-out width (10 × 8.5): the drawing font's digits are wider.
        {"0123456789", TextAlignment::Left, 1, {10, 10, 85, 30}, true},
        {"00:01/00:08", TextAlignment::Right, 1, {50, 10, 93.5, 30}, true},
    };
    for (const auto& c : cases) {
        // Each case gets its own view, since a label left over from an earlier case would be
        // counted as ink outside the current frame.
        auto view = makeView(0, 0, 200, 120);
        view->setBackgroundColor(Color::whiteColor());
        auto label = std::make_shared<Label>(c.frame);
        label->setText(c.text);
        label->setTextAlignment(c.alignment);
        label->setNumberOfLines(c.lines);
        view->addSubview(label);
        const Bitmap pixels = renderer.render(*view);
        const Ink ink = inkAround(pixels, c.frame, dark);
        EXPECT_GT(ink.inside, 20) << c.text;
        // Zero is possible despite smoothing because dark() ignores faint pixels; a glyph that
        // really crosses the frame still shows up.
        EXPECT_EQ(ink.outside, 0) << c.text;
        // Alignment: the ink's side of the frame.
        const Rect leftHalf{c.frame.x, c.frame.y, c.frame.width / 2, c.frame.height};
        const Rect rightHalf{c.frame.midX(), c.frame.y, c.frame.width / 2, c.frame.height};
        // The ink is weighed by halves instead of located exactly, so the check does not depend on
        // a font's glyph shapes. For the frame at x 10 with width 120, the halves are 10 to 70 and
        // 70 to 130.
        const int inLeft = inkAround(pixels, leftHalf, dark).inside,
                  inRight = inkAround(pixels, rightHalf, dark).inside;
        if (c.alignment == TextAlignment::Left && !c.fills) {
            EXPECT_GT(inLeft, inRight) << c.text;
        }
        if (c.alignment == TextAlignment::Right && !c.fills) {
            EXPECT_GT(inRight, inLeft) << c.text;
        }
        if (c.lines == 2) {
            // Two lines: ink in the upper and the lower half.
            const Rect top{c.frame.x, c.frame.y, c.frame.width, c.frame.height / 2};
            EXPECT_GT(inkAround(pixels, top, dark).inside, 20);
            // For the frame at y 10 with height 60, the upper half is y 10 to 40 and the offset
            // moves it to 40 to 70. Text left on a single line could not put enough ink in both.
            EXPECT_GT(inkAround(pixels, top.offset(0, c.frame.height / 2), dark).inside, 20);
        }
    }
}

TEST_F(RendererTest, LabelColoursAndAttributedRunsAndHiddenLabels) {
    auto red = std::make_shared<Label>(Rect{10, 10, 180, 25});
    red->setText("红色的字");
    red->setTextColor(Color::red());
    root->addSubview(red);
    // An attributed label: the first word red, the rest black.
    auto mixed = std::make_shared<Label>(Rect{10, 50, 180, 25});
    AttributedString text("RED black");
    // The range starts at character 0 and takes in three, which is exactly the word RED; the space
    // and the second word keep the label's own colour.
    text.addColor(Color::red(), 0, 3);
    mixed->setAttributedText(text);
    root->addSubview(mixed);
    auto hidden = std::make_shared<Label>(Rect{10, 85, 180, 25});
    hidden->setText("hidden");
    hidden->setHidden(true);
    root->addSubview(hidden);

    const Bitmap pixels = renderer.render(*root);
    EXPECT_GT(inkAround(pixels, red->frame(), reddish).inside, 20);
    // Red text must leave no dark pixel at all, which also rules out a first pass in the default
    // colour showing at the edges.
    EXPECT_EQ(inkAround(pixels, red->frame(), dark).inside, 0);
    // The strip from x 40 to 45 belongs to neither rectangle, so the gap between the words can
    // fall there without the exact glyph positions mattering.
    const Rect runPart{10, 50, 30, 25}, restPart{45, 50, 145, 25};
    EXPECT_GT(inkAround(pixels, runPart, reddish).inside, 20);
    EXPECT_EQ(inkAround(pixels, runPart, dark).inside, 0);
    EXPECT_GT(inkAround(pixels, restPart, dark).inside, 20);
    EXPECT_EQ(inkAround(pixels, restPart, reddish).inside, 0);
    EXPECT_EQ(inkAround(pixels, hidden->frame(), dark).inside, 0);
}

// Each accessory type is rendered once in a normal row and once in the same row while editing,
// where the accessory's area must be empty.
TEST_F(RendererTest, TableRowsDrawTheirAccessoriesRightOfTheirContent) {
    struct Case {
        TableViewCellAccessoryType type;
        bool drawn;
    };
    const Case cases[] = {{TableViewCellAccessoryType::None, false},
                          {TableViewCellAccessoryType::DisclosureIndicator, true},
                          {TableViewCellAccessoryType::Checkmark, true},
                          {TableViewCellAccessoryType::DetailButton, true},
                          {TableViewCellAccessoryType::DetailDisclosureButton, true}};
    // Accessories may be pale, so dark() would miss them; here a pixel counts as soon as one
    // channel is 240 or lower.
    const auto marked = [](Rgba p) { return p.a > 0 && !(p.r > 240 && p.g > 240 && p.b > 240); };
    for (const Case& c : cases) {
        auto view = makeView(0, 0, 200, 44);
        auto cell = std::make_shared<TableViewCell>();
        cell->setFrame({0, 0, 200, 44});
        cell->setBackgroundColor(Color::whiteColor());
        cell->setAccessoryType(c.type);
        view->addSubview(cell);
        const Bitmap pixels = renderer.render(*view);
        // The area is the last 70 points of the row, x 130 to 200. Its height is 43, not 44, to
        // keep out the bottom point, where a row's separator line lies.
        const Rect accessory{200 - 70, 0, 70, 43};
        // Comparing the result with the flag checks both directions in one line: more than 10
        // marked pixels for a drawn accessory, at most 10 for None.
        EXPECT_EQ(inkAround(pixels, accessory, marked).inside > 10, c.drawn) << static_cast<int>(c.type);
        // Not while editing: the control takes the row's place.
        cell->setEditing(true, false);
        EXPECT_EQ(inkAround(renderer.render(*view), accessory, marked).inside, 0) << static_cast<int>(c.type);
    }
}

// An editing row's selection circle: an empty grey ring, then (ticked) a tint-filled disc with a
// white tick, over a selected-background view that covers the row.
TEST_F(RendererTest, AnEditingRowsSelectionCircleShowsWhetherTheRowIsTicked) {
    auto view = makeView(0, 0, 200, 44);
    auto cell = std::make_shared<TableViewCell>();
    cell->setFrame({0, 0, 200, 44});
    cell->setSelectedBackgroundView(std::make_shared<View>());
    cell->selectedBackgroundView()->setBackgroundColor(Color::whiteColor());
    view->addSubview(cell);
    cell->setEditing(true, false);
    cell->setEditingControl(true, true);
    // The circle is looked up only after layout, both here and after editing ends, so that the
    // cell's views match its editing state.
    cell->layoutIfNeeded();
    ASSERT_NE(cell->selectionCircle(), nullptr);
    // The cell stands at the origin of the rendered view, so coordinates in the cell serve
    // directly as coordinates in the picture.
    const Rect ring = cell->selectionCircle()->circleRect();
    const Rgba blue = Rgba::of(Color::systemBlue());
    // The upper limit leaves out white and the lower one leaves out dark ink, while the near-equal
    // red and blue leave out the tint; only the ring's own grey is counted.
    const auto grey = [](Rgba p) { return p.a > 0 && p.r < 230 && p.r > 150 && std::abs(p.r - p.b) < 10; };

    const Bitmap empty = renderer.render(*view);
    EXPECT_TRUE(near(at(empty, ring.midX(), ring.midY()), kWhite)) << "empty inside";
    EXPECT_GT(inkAround(empty, ring, grey).inside, 20) << "the ring";
    EXPECT_EQ(inkAround(empty, ring, grey).outside, 0) << "nothing else";

    cell->setSelected(true);
    const Bitmap ticked = renderer.render(*view);
    // The probe is 4 points in from the left edge and 4 above the middle, inside the disc but away
    // from both the rim and the tick.
    EXPECT_TRUE(near(at(ticked, ring.x + 4, ring.midY() - 4), blue)) << "filled in the tint";
    // The tick is a thin smoothed stroke, so its probe may meet a partly covered pixel; the
    // tolerance of 40 allows for that and still tells white from blue.
    EXPECT_TRUE(near(at(ticked, ring.x + 9.5, ring.y + 15), kWhite, 40)) << "the tick";

    cell->setEditing(false, false);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->selectionCircle(), nullptr);
    EXPECT_TRUE(near(at(renderer.render(*view), ring.x + 4, ring.midY() - 4), kWhite)) << "gone outside edit mode";
}

// Rows coloured by their index, so the picture tells which rows show.
class ColouredRows : public TableViewDataSource {
public:
    std::int64_t numberOfRowsInSection(TableView&, std::int64_t) override { return 40; }
    TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        auto cell = std::make_shared<TableViewCell>();
        cell->contentView().setBackgroundColor(colour(ip.row));
        return cell;
    }
    // Red rises by 5 per row, more than near()'s tolerance of 3, so a table that is off by a
    // single row fails. With 40 rows the highest value is 39 × 5 = 195, still within the channel's
    // range.
    static Color colour(std::int64_t row) { return Color::rgb255(static_cast<double>(row * 5), 100, 200); }
};

TEST_F(RendererTest, ScrolledTableShowsItsLaterRows) {
    auto window = std::make_shared<TestWindow>(Rect{0, 0, 100, 200});
    auto table = std::make_shared<TableView>(Rect{0, 0, 100, 200});
    // The local pointer keeps the data source alive for the whole test, however the table refers
    // to it.
    auto rows = std::make_shared<ColouredRows>();
    table->setDataSource(rows);
    window->addSubview(table);
    table->reloadData();
    endTurn();
    // With rows 44 points high, an offset of 880 puts the top of row 20 at y 0. The content is 40
    // × 44 = 1760 points high, so the offset is well within what the table can scroll.
    table->setContentOffset({0, 20 * 44});
    endTurn();

    const Bitmap pixels = renderer.render(*window);
    // Row 20 covers y 0 to 44 and row 21 covers 44 to 88, so the two probes sit near the middle of
    // neighbouring rows.
    EXPECT_TRUE(near(at(pixels, 50, 20), Rgba::of(ColouredRows::colour(20))));
    EXPECT_TRUE(near(at(pixels, 50, 44 + 20), Rgba::of(ColouredRows::colour(21))));
    // The separator under row 20, from the inset on.
    EXPECT_TRUE(near(at(pixels, 50, 43.75), Rgba{200, 199, 204, 255}, 30));
}

TEST_F(RendererTest, TextViewsAndTablesKeepWhatTheyDrawInsideTheirFrames) {
    // A text view holding far more than it shows: its text stays in its box.
    auto window = std::make_shared<TestWindow>(Rect{0, 0, 200, 200});
    window->setBackgroundColor(Color::whiteColor());
    auto textView = std::make_shared<TextView>(Rect{10, 10, 120, 60});
    std::string longText;
    // The text is one unbroken run of 300 characters, much more than a 120 by 60 box can hold, so
    // drawing that ignored the box would leave ink below it.
    for (int i = 0; i < 300; ++i) longText += "化";
    textView->setText(longText);
    window->addSubview(textView);
    endTurn();
    const Ink ink = inkAround(renderer.render(*window), textView->frame(), dark);
    EXPECT_GT(ink.inside, 20);
    EXPECT_EQ(ink.outside, 0);

    // A table whose last row is half in view paints nothing below its frame.
    textView->removeFromSuperview();
    // Row 1 spans y 44 to 88 but the frame ends at 66. The probe at 60 sees that row, the one at
    // 70 must see the window's white, and 87.75 is where the row's separator would fall if it were
    // not cut off.
    auto table = std::make_shared<TableView>(Rect{0, 0, 200, 66});
    auto rows = std::make_shared<ColouredRows>();
    table->setDataSource(rows);
    window->addSubview(table);
    table->reloadData();
    endTurn();
    const Bitmap pixels = renderer.render(*window);
    EXPECT_TRUE(near(at(pixels, 100, 60), Rgba::of(ColouredRows::colour(1))));
    EXPECT_TRUE(near(at(pixels, 100, 70), kWhite));
    EXPECT_TRUE(near(at(pixels, 100, 87.75), kWhite)) << "the second row's separator stays hidden";
}

// A view drawing a thick red diagonal in its draw().
class Drawn : public View {
public:
    using View::View;
    // Coordinates here are the view's own: (0, 0) is its top left corner, wherever the view stands
    // in its parent. The context is fetched inside draw(), while the view is being painted.
    void draw(const Rect&) override {
        auto* g = GraphicsContext::current();
        g->setLineWidth(6);
        g->setStrokeColor(Color::red());
        g->moveTo({0, 0});
        g->addLineTo({60, 60});
        // The width and the colour are set before this call, because the path is painted with the
        // context's settings at the moment it is stroked.
        g->strokePath();
        g->setFillColor(Color::blue());
        g->fillRect({40, 0, 20, 10});
    }
};

TEST_F(RendererTest, CustomDrawingIsPainted) {
    auto drawn = std::make_shared<Drawn>(Rect{100, 20, 60, 60});
    root->addSubview(drawn);
    const Bitmap pixels = renderer.render(*root);
    // The view stands at (100, 20), so this probe is (30, 30) inside it, on the diagonal. The next
    // one is (50, 5), inside the blue rectangle, and the last is (10, 50), about 28 points off a
    // line that reaches only 3 to each side.
    EXPECT_TRUE(near(at(pixels, 130, 50), kRed));
    EXPECT_TRUE(near(at(pixels, 150, 25), kBlue));
    EXPECT_TRUE(near(at(pixels, 110, 70), kWhite));
}

TEST_F(RendererTest, ControlsImagesAndFieldsInTheirColours) {
    auto sw = std::make_shared<Switch>(Rect{10, 10, 51, 31});
    sw->setOn(true);
    sw->setOnTintColor(Color::green());
    root->addSubview(sw);
    auto bar = std::make_shared<ProgressView>(Rect{10, 50, 100, 4});
    // A quarter of the 100-point bar is done, so red runs from x 10 to 35 and blue from there to
    // 110; the probes at 15 and 80 stay clear of the boundary.
    bar->setProgress(0.25f);
    bar->setProgressTintColor(Color::red());
    bar->setTrackTintColor(Color::blue());
    root->addSubview(bar);
    auto picture = std::make_shared<ImageView>(Rect{120, 10, 30, 30});
    picture->setImage(Image::imageWithColor(Color::blue()));
    root->addSubview(picture);
    auto pending = std::make_shared<ImageView>(Rect{160, 10, 30, 30});
    pending->setImageWithURL("http://127.0.0.1:1/none.png");
    root->addSubview(pending);
    auto tinted = std::make_shared<ImageView>(Rect{160, 44, 20, 20});
    tinted->setImageWithURL("http://127.0.0.1:1/none.png");
    // The counterpart to the view above: with a background set, a missing image must leave that
    // colour visible.
    tinted->setBackgroundColor(Color::blue());
    root->addSubview(tinted);
    auto button = std::make_shared<Button>(Rect{10, 70, 100, 40});
    button->setTitle("按钮");
    button->setTitleColor(Color::red());
    button->setBackgroundImage(Image::imageWithColor(Color::green()));
    root->addSubview(button);
    auto field = std::make_shared<TextField>(Rect{120, 70, 70, 40});
    field->setPlaceholder("Name");
    field->setPlaceholderColor(Color::red());
    root->addSubview(field);

    const Bitmap pixels = renderer.render(*root);
    EXPECT_TRUE(near(at(pixels, 20, 25), kGreen)) << "switch on";
    EXPECT_TRUE(near(at(pixels, 52, 25), kWhite)) << "switch thumb at the right";
    EXPECT_TRUE(near(at(pixels, 15, 52), kRed)) << "progress done";
    EXPECT_TRUE(near(at(pixels, 80, 52), kBlue)) << "progress to go";
    EXPECT_TRUE(near(at(pixels, 135, 25), kBlue)) << "image";
    // A remote image not yet there shows nothing of its own: the view's background, or what lies under it.
    for (const int x : {162, 175, 188}) EXPECT_TRUE(near(at(pixels, x, 12 + x - 162), kWhite)) << x;
    EXPECT_TRUE(near(at(pixels, 170, 54), kBlue)) << "its background";
    // The probe is 2 points in from the button's corner, clear of the title, so only the
    // background image can colour it.
    EXPECT_TRUE(near(at(pixels, 12, 72), kGreen)) << "button background image";
    EXPECT_GT(inkAround(pixels, button->frame(), reddish).inside, 20) << "button title";
    EXPECT_GT(inkAround(pixels, field->frame(), reddish).inside, 20) << "field placeholder";
}

// A search bar on a yellow bar, its cancel button tinted the same yellow: the bar's tint is its
// background unless a background image is given, so the cancel title stands out on it.
TEST_F(RendererTest, ASearchBarsTintIsItsBackgroundUnlessAnImageIsGiven) {
    const Color yellow = Color::rgb255(247, 203, 13);
    const Rgba kYellow = Rgba::of(yellow), kGrey{238, 238, 238, 255};
    // The low limit on blue separates the yellow, with blue at 13, from the grey bar at 238 and
    // the blue bar at 255.
    const auto yellowish = [](Rgba p) { return p.a > 0 && p.r > 200 && p.g > 150 && p.b < 120; };
    struct Case {
        const char* what;
        std::optional<Color> tint;
        ImagePtr image;
        Rgba background;
    };
    const Case cases[] = {
        {"tint alone", Color::rgb255(238, 238, 238), nullptr, kGrey},
        {"image over the tint", Color::rgb255(238, 238, 238), Image::imageWithColor(Color::blue()), kBlue},
        {"neither: the bar is clear", std::nullopt, nullptr, kYellow},
    };
    for (const Case& c : cases) {
        auto navBar = makeView(0, 0, 200, 44);
        navBar->setBackgroundColor(yellow);
        auto bar = std::make_shared<SearchBar>(Rect{0, 0, 200, 44});
        // The two tints are separate: this one colours the cancel title, while the bar tint set
        // below colours the bar's background.
        bar->setTintColor(yellow);
        // With the bar's own background clear, what shows behind the title is the image, the bar
        // tint or the yellow view underneath, which is what the three cases tell apart.
        bar->setBackgroundColor(Color::clear());
        bar->setBarTintColor(c.tint);
        bar->setBackgroundImage(c.image);
        bar->setShowsCancelButton(true);
        navBar->addSubview(bar);

        const Bitmap pixels = renderer.render(*navBar);
        // The button's frame is read after rendering, so it is the frame that the picture was
        // drawn with.
        const Rect cancel = bar->cancelButton().frame();
        EXPECT_TRUE(near(at(pixels, 2, 2), c.background)) << c.what << ": the bar's corner";
        EXPECT_TRUE(near(at(pixels, cancel.x + 1, cancel.y + 1), c.background)) << c.what << ": behind 取消";
        // On a clear bar the title is yellow on yellow, so counting yellow pixels would say
        // nothing about it.
        if (c.background == kYellow) continue;
        int title = 0;
        for (int y = static_cast<int>(cancel.y * kScale); y < static_cast<int>(cancel.maxY() * kScale); ++y)
            for (int x = static_cast<int>(cancel.x * kScale); x < static_cast<int>(cancel.maxX() * kScale); ++x)
                title += yellowish(pixels.pixel(x, y));
        EXPECT_GT(title, 20) << c.what << ": 取消 in yellow";
        // The upper limit is half of the button's pixels, with kScale squared, or 4, to each
        // square point. A yellow background would fill nearly all of them and pass the lower limit
        // alone.
        EXPECT_LT(title, cancel.width * cancel.height * kScale * kScale / 2) << c.what << ": 取消 stands out";
    }
}

TEST_F(RendererTest, ASecureFieldIsDrawnAsOneDotPerCharacter) {
    // The field is removed again after each picture, so the pictures hold one field each in the
    // same place and can be compared as whole bitmaps.
    const auto draw = [this](const std::string& text, bool secure) {
        auto field = std::make_shared<TextField>(Rect{10, 10, 180, 40});
        field->setText(text);
        field->setSecureTextEntry(secure);
        root->addSubview(field);
        const Bitmap pixels = renderer.render(*root);
        field->removeFromSuperview();
        return pixels;
    };
    // The text is 6 characters but 10 bytes in UTF-8, since each Chinese character takes three.
    // The six dots below therefore show that characters are counted, not bytes.
    const Bitmap secret = draw("pass密码", true);
    EXPECT_TRUE(secret == draw("••••••", false)) << "drawn as the dots";
    // Guards the comparison above: a field that drew the same picture for any text would pass that
    // one but fail here.
    EXPECT_FALSE(secret == draw("pass密码", false)) << "not as the text";
    // Rules out the remaining way to pass, a secure field that draws something other than the text
    // but hardly any ink.
    EXPECT_GT(inkAround(secret, {10, 10, 180, 40}, dark).inside, 20);
}

TEST_F(RendererTest, KeyWindowWithItsBarAndAlertWrittenAsPNG) {
    auto content = std::make_shared<ViewController>();
    content->setTitle("标题");
    auto nav = std::make_shared<NavigationController>(content);
    auto window = std::make_shared<Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    endTurn();
    content->view().setBackgroundColor(Color::whiteColor());
    nav->navigationBar().setBarTintColor(Color::blue());
    // Converting to a null view gives the frame in window coordinates, which are also the
    // picture's coordinates in points.
    const Rect barFrame = nav->navigationBar().convertRectTo(nav->navigationBar().bounds(), nullptr);

    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const auto path = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()) + ".png");
    const auto shot = [&] {
        const auto written = ViewRenderer::writeKeyWindowPNG(path);
        // EXPECT is used because ASSERT contains a bare return, which does not compile in a lambda
        // that returns a value. The error is read only when the check has failed, as the message
        // is built only then.
        EXPECT_TRUE(written.ok()) << written.error().message;
        std::ifstream in(path, std::ios::binary);
        auto pixels = ImageCoding::decode(std::string(std::istreambuf_iterator<char>(in), {}));
        std::filesystem::remove(path);
        // A failed decode becomes an empty bitmap, so the size assertions after the first shot
        // stop the test before any probe reads from it.
        return pixels.ok() ? std::move(pixels).value() : Bitmap();
    };
    const Bitmap before = shot();
    ASSERT_EQ(before.width(), static_cast<int>(window->width() * kScale));
    ASSERT_EQ(before.height(), static_cast<int>(window->height() * kScale));
    const Point middle = window->bounds().center();
    EXPECT_TRUE(near(at(before, middle.x, middle.y), kWhite));
    EXPECT_TRUE(near(at(before, 5, barFrame.y + 5), kBlue)) << "the bar in its tint";
    // The bar itself starts below the status bar, so blue at y 5 in the next check lies outside
    // the bar's frame and shows that its tint extends upwards.
    ASSERT_EQ(barFrame.y, Application::kStatusBarHeight);
    EXPECT_TRUE(near(at(before, 5, 5), kBlue)) << "the bar's tint behind the status bar";
    // The bar's blue does not count as dark, because its blue channel is 255; only the title's
    // pixels are counted.
    EXPECT_GT(inkAround(before, barFrame, dark).inside, 20) << "the bar's title";

    auto alert = AlertView::create("提示", "Message", nullptr, std::string("OK"));
    alert->show();
    const Bitmap after = shot();
    // 153 is 60% of 255, which is what white becomes under black at 40% opacity.
    EXPECT_TRUE(near(at(after, 5, window->height() - 5), {153, 153, 153, 255})) << "dimmed behind the alert";
    // The probe is 120 points left of the middle, inside the panel but away from its centred text.
    EXPECT_TRUE(near(at(after, middle.x - 120, middle.y), {247, 247, 247, 255})) << "the alert's panel";
    // The alert belongs to a shared centre that outlives this test, so it is cleared here instead
    // of being left for the next one.
    AlertCenter::shared().reset();
}

// The encoder's memory is kept from one picture for the next: pictures of different widths written
// in turn each come out whole, as the renderer paints them.
TEST_F(RendererTest, PicturesOfDifferentWidthsWrittenInTurnAreEachWhole) {
    const auto content = showLabelledScreen();
    const auto path = std::filesystem::temp_directory_path() / ("render-widths-" + std::to_string(::getpid()) + ".png");
    // The order makes the picture shrink, grow and shrink again, and returns to scales 2 and 1
    // after others have been used, so rows or widths left over from an earlier picture would show.
    for (const double scale : {2.0, 1.0, 3.0, 2.0, 1.0}) {
        const auto shot = ViewRenderer::writeKeyWindowPNG(path, scale);
        ASSERT_TRUE(shot.ok()) << shot.error().message;
        std::ifstream in(path, std::ios::binary);
        const auto written = ImageCoding::decode(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(written.ok()) << "at scale " << scale;
        // PNG is lossless, so the decoded file must equal a direct rendering exactly and no
        // tolerance is needed.
        EXPECT_TRUE(written.value() == renderer.renderKeyWindow(scale)) << "at scale " << scale;
    }
    std::filesystem::remove(path);
}

// A part of the kept picture painted again after a change within it holds the pixels the whole
// picture painted afresh has, at the part's edges too (text, a rounded border and a faded view
// crossing them, painted again inside only); a renderer without a picture of that size paints the
// whole.
TEST_F(RendererTest, APartPaintedAgainMatchesTheWholePicturePaintedAfresh) {
    const auto content = showLabelledScreen();
    // At scale 2 the top edge falls at pixel 180.5, between two rows. Its pixels are partly
    // covered, so painting the part over its old contents without clearing them would darken the
    // edge and show up as a difference.
    auto framed = add(content->view().shared_from_this(), {10.5, 90.25, 120, 50}, Color::rgb255(0, 128, 255, 0.5));
    framed->setCornerRadius(8);
    framed->setBorderWidth(3);
    framed->setBorderColor(Color::red());
    framed->setAlpha(0.7);
    auto changing = add(content->view().shared_from_this(), {40, 96, 30, 20}, Color::blue());
    std::vector<ViewRenderer::VideoPlacement> videos;
    // The area is in pixels while the frames are in points: at scale 2 it covers points 15 to 165
    // across and 92.5 to 122.5 down.
    const ViewRenderer::PixelArea area{30, 185, 300, 60};  // crosses the label and the frame
    // The first call paints everything and leaves a picture behind in this renderer; only that
    // lets the second call, with the same size, paint just the area.
    const auto first = renderer.paintKeyWindowCanvas(kScale, videos, area);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->whole) << "nothing kept to paint a part of";

    // The new colour is see-through and the corners become round, so the old solid blue would
    // shine through unless the area is cleared and everything beneath it is painted again.
    changing->setBackgroundColor(Color::rgb255(255, 200, 0, 0.6));
    changing->setCornerRadius(5);
    const auto part = renderer.paintKeyWindowCanvas(kScale, videos, area);
    ASSERT_TRUE(part.has_value());
    EXPECT_FALSE(part->whole);
    // A new renderer has no kept picture, so its result cannot inherit a mistake from the partial
    // painting.
    ViewRenderer fresh;
    const Bitmap whole = fresh.renderKeyWindow(kScale);
    ASSERT_EQ(whole.width(), part->width);
    ASSERT_EQ(whole.height(), part->height);
    // Differences are counted and checked once, so a mismatch gives one number instead of a
    // message for every pixel.
    int differing = 0;
    for (int y = 0; y < part->height; ++y)
        for (int x = 0; x < part->width; ++x) {
            // The stride is in bytes, so the row is found on the byte pointer before the cast to
            // 32-bit words; a row may be longer than its visible pixels. Widening y first keeps
            // the product out of int.
            const std::uint32_t word =
                reinterpret_cast<const std::uint32_t*>(part->pixels + static_cast<std::ptrdiff_t>(y) * part->stride)[x];
            const Rgba expected = whole.pixel(x, y);
            // A pixel word holds alpha in its top byte, then red, green and blue: opaque red reads
            // 0xFFFF0000, so shift 16 gives 255 and shift 0 gives 0.
            const auto channel = [&](int shift) { return static_cast<int>((word >> shift) & 0xFF); };
            // Opaque throughout (the screen's black under everything): premultiplied equals straight.
            if (channel(24) != expected.a || channel(16) != expected.r || channel(8) != expected.g ||
                channel(0) != expected.b)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
}

// The key window's picture is the phone's screen: black where no view draws, so a bar made half
// transparent over nothing is dark, not see-through.
TEST_F(RendererTest, TheKeyWindowIsPicturedOverTheScreensBlack) {
    auto content = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(content);
    auto window = std::make_shared<Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    endTurn();
    nav->navigationBar().setBarTintColor(Color::rgb255(31, 31, 31));
    nav->navigationBar().setAlpha(0.5);
    const Rect barFrame = nav->navigationBar().convertRectTo(nav->navigationBar().bounds(), nullptr);
    const Bitmap pixels = renderer.renderKeyWindow(kScale);
    ASSERT_FALSE(pixels.empty());
    // Half of 31 is 15.5, rounded to 16. The alpha of 255 matters as much: over nothing, a
    // half-transparent bar would leave it near 128.
    EXPECT_TRUE(near(at(pixels, 100, barFrame.midY()), {16, 16, 16, 255})) << "half of 31 over black";
    EXPECT_TRUE(near(at(pixels, 100, window->height() - 5), {0, 0, 0, 255})) << "nothing drawn there";
}

// Text is drawn as laid out: at its natural width, never squeezed. A label of limited lines cuts
// its last line as its mode says; the fitting text draws as the sum of its parts.
TEST_F(RendererTest, TextIsDrawnAtItsNaturalWidthAndCutNeverSqueezed) {
    // Drawn whole, a text that fits its label looks as its two halves drawn side by side.
    const Font font = Font::systemFont(17);
    // At 17 points the four Chinese characters take about 68 points. Six capitals at half an em
    // would bring the total to only 119, so the check for more than 150 shows that their real
    // widths are used.
    const std::string head = "小维同学", tail = "WWWWWW";
    auto whole = std::make_shared<Label>(Rect{0, 10, 200, 30});
    whole->setFont(font);
    whole->setText(head + tail);
    root->addSubview(whole);
    const Bitmap together = renderer.render(*root);
    ASSERT_EQ(renderer.stats().drawnTexts.size(), 1u);
    // This refers to the renderer's own stats, so it is read before the next render() call, which
    // records its own texts.
    const auto& drawn = renderer.stats().drawnTexts[0];
    EXPECT_EQ(drawn.text, head + tail);
    EXPECT_NEAR(drawn.drawnWidth, drawn.naturalWidth, 0.01);
    EXPECT_NEAR(drawn.naturalWidth, TextMeasure::singleLineSize(head + tail, font).width, 0.05);
    EXPECT_GT(drawn.naturalWidth, 150) << "the Latin capitals run wider than half an em";
    whole->removeFromSuperview();
    // The head's measured width is where the tail's label starts, so the two labels together cover
    // the same line as the single one.
    const double split = TextMeasure::singleLineSize(head, font).width;
    for (const auto& [text, frame] :
         {std::pair{head, Rect{0, 10, split, 30}}, std::pair{tail, Rect{split, 10, 120, 30}}}) {
        auto part = std::make_shared<Label>(frame);
        part->setFont(font);
        part->setText(text);
        root->addSubview(part);
    }
    const Bitmap apart = renderer.render(*root);
    int differing = 0;
    for (int y = 0; y < together.height(); ++y)
        for (int x = 0; x < together.width(); ++x) {
            const Rgba a = together.pixel(x, y), b = apart.pixel(x, y);
            // The tail may start at a fraction of a pixel, which changes the smoothing of its
            // edges. Only differences above 40 in a channel count, and fewer than 20 such pixels
            // are accepted.
            differing += std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40;
        }
    EXPECT_LT(differing, 20) << "drawn whole as its parts";
}

TEST_F(RendererTest, TheLastLineOfALabelOfLimitedLinesShowsWhatFitsAsItsModeSays) {
    std::string text;
    // Each round has 12 characters of about 15 points, or 180 points, so ten rounds need at least
    // 1800. Four lines of 150 points hold 600, and the text overflows in every mode.
    for (int i = 0; i < 10; ++i) text += "氢氧化钠溶液与稀盐酸反应 ";
    struct Case {
        LineBreakMode mode;
        bool ellipsis;
    };
    // Of the four modes only tail truncation ends the last line with an ellipsis; the other three
    // must fill the line and simply stop.
    for (const Case c : {Case{LineBreakMode::WordWrap, false}, Case{LineBreakMode::TruncatingTail, true},
                         Case{LineBreakMode::Clip, false}, Case{LineBreakMode::CharWrap, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto view = makeView(0, 0, 200, 120);
        view->setBackgroundColor(Color::whiteColor());
        auto label = std::make_shared<Label>(Rect{10, 10, 150, 90});
        label->setFont(Font::systemFont(15));
        label->setNumberOfLines(4);
        label->setLineBreakMode(c.mode);
        label->setText(text);
        view->addSubview(label);
        const Bitmap pixels = renderer.render(*view);
        const auto& lines = renderer.stats().drawnTexts;
        ASSERT_EQ(lines.size(), 4u);
        for (const auto& line : lines) {
            EXPECT_NEAR(line.drawnWidth, line.naturalWidth, 0.01) << line.text;
            EXPECT_LE(line.naturalWidth, 150.01) << line.text;
            EXPECT_EQ(line.view, label.get());
        }
        const std::string& last = lines[3].text;
        // The ellipsis is three bytes in UTF-8, hence the last three bytes. The size is checked
        // first because substr throws when its start lies past the end. Comparing with the flag
        // also fails a mode that adds an ellipsis it should not have.
        EXPECT_EQ(last.size() >= 3 && last.substr(last.size() - 3) == "…", c.ellipsis) << last;
        EXPECT_GT(lines[3].naturalWidth, 100) << "the last line is filled: " << last;
        // The last line is no denser than the first: the rest of the text is not pressed into it.
        // Four 18-point lines centred in the 90-point frame: from y 19.
        const Rect first{10, 19, 150, 18}, fourth{10, 73, 150, 18};
        // Different characters carry different amounts of ink, so up to 30% more is allowed; text
        // squeezed into the last line would go well beyond that.
        EXPECT_LT(inkAround(pixels, fourth, dark).inside, inkAround(pixels, first, dark).inside * 1.3);
        EXPECT_EQ(inkAround(pixels, label->frame(), dark).outside, 0);
    }
}

TEST_F(RendererTest, EmojiDrawInColour) {
    for (const char* emoji : {"🧪", "😀"}) {
        auto view = makeView(0, 0, 60, 40);
        view->setBackgroundColor(Color::whiteColor());
        auto label = std::make_shared<Label>(Rect{5, 5, 50, 30});
        label->setFont(Font::systemFont(20));
        label->setText(emoji);
        view->addSubview(label);
        const Bitmap pixels = renderer.render(*view);
        int coloured = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const Rgba p = pixels.pixel(x, y);
                // Black, white and grey have nearly equal channels and so a spread near 0. An
                // empty box or a one-colour glyph in black therefore adds nothing, while a
                // saturated colour passes 80.
                coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
            }
        EXPECT_GT(coloured, 100) << emoji << " is drawn from a colour font, not as a box";
        EXPECT_GT(TextMeasure::singleLineSize(emoji, label->font()).width, 15) << emoji;
    }
}

TEST_F(RendererTest, NoKeyWindowIsAnError) {
    // Clears the process-wide state so that no window is key, whatever ran earlier in the same
    // process.
    foundation::ProcessState::resetAll();
    const auto written = ViewRenderer::writeKeyWindowPNG(std::filesystem::temp_directory_path() / "never.png");
    // Asserted, because the next line reads the error, which has meaning only in a failed result.
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(),
              (foundation::Error{ViewRenderer::kErrorDomain, ViewRenderer::kNoKeyWindow, "no key window"}));
}

}  // namespace renderer_test
