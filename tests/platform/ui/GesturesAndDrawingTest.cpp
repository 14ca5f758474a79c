/*
 * Drives pinch recognition, scroll view zooming and scrolling, keyed layer animations and recorded
 * drawing without a real screen. Gestures are made by the fixture's pinch(), which reports whether
 * a recognizer took the fingers. Time moves when a test advances loop(), and a display pass comes
 * with endTurn(), so results that depend on either are checked after that call. Small helpers
 * stand in for an app: a view scaled by its own recognizer, a delegate that logs zoom callbacks,
 * and a bar that draws itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/ui/UiFixture.h"
#include "platform/ui/Finger.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"

namespace gestures_and_drawing_test {

using namespace ui;
using uitest::makeView;

class GesturesAndDrawingTest : public uitest::UiTest {};

// --- Pinch and the scale transform ---

// A picture in a scroll view that zooms nothing, scaled by its own pinch step by step.
struct Viewer {
    std::shared_ptr<uitest::TestWindow> window = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 568});
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
    std::shared_ptr<View> picture = makeView(0, 124, 320, 320);
    std::shared_ptr<PinchGestureRecognizer> recognizer;
    std::vector<double> seen;
    int ended = 0;

    // The handler captures this, so a Viewer has to stay where it was built; a copy would share a
    // recognizer that still writes to the first object.
    Viewer() {
        window->addSubview(scroll);
        scroll->addSubview(picture);
        // The range would allow zooming, but no delegate names a view to zoom, so the pinch is
        // left to the picture's own recognizer and zoomScale() stays 1.
        scroll->setMinimumZoomScale(1);
        scroll->setMaximumZoomScale(2);
        recognizer = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer& g) {
            auto& pinch = static_cast<PinchGestureRecognizer&>(g);
            if (g.state() == GestureRecognizer::State::Began || g.state() == GestureRecognizer::State::Changed) {
                // Recorded before the scale is set back, so seen holds the factor of each step and
                // not 1.
                seen.push_back(pinch.scale());
                picture->setTransformScale(picture->transformScaleX() * pinch.scale(),
                                           picture->transformScaleY() * pinch.scale());
                // Makes the next callback report its factor since this one. Without it the running
                // totals would multiply: three steps to 1.5 give 1.5^(1/3) * 1.5^(2/3) * 1.5 =
                // 2.25 from a single pinch.
                pinch.setScale(1.0);
            } else if (g.state() == GestureRecognizer::State::Ended) {
                ++ended;
            }
        });
        picture->addGestureRecognizer(recognizer);
    }
};

TEST_F(GesturesAndDrawingTest, PinchStepsMultiplyWhenTheScaleIsSetBack) {
    Viewer v;
    // The fingers centre on the picture's middle (124 + 320 / 2 = 284). Two pinches of 1.5 give
    // 1.5 * 1.5 = 2.25, and three steps each give the six recorded factors.
    ASSERT_TRUE(pinch(*v.window, {160, 284}, 1.5, 3));
    ASSERT_TRUE(pinch(*v.window, {160, 284}, 1.5, 3));
    EXPECT_NEAR(v.picture->transformScaleX(), 2.25, 1e-9);
    EXPECT_NEAR(v.picture->transformScaleY(), 2.25, 1e-9);
    EXPECT_EQ(v.ended, 2);
    ASSERT_EQ(v.seen.size(), 6u);
    for (double step : v.seen) EXPECT_NEAR(step, std::cbrt(1.5), 1e-9) << "each step's own factor";
    EXPECT_EQ(v.picture->frame(), (Rect{0, 124, 320, 320})) << "layout keeps the unscaled frame";
    const Rect shown = v.picture->transformedFrame();
    // 320 * 2.25 = 720; the scale changes the transformed frame and leaves frame() alone.
    EXPECT_NEAR(shown.width, 720, 1e-9);
    EXPECT_NEAR(shown.midY(), 284, 1e-9) << "scaled about the centre";
    EXPECT_EQ(v.scroll->zoomScale(), 1) << "the scroll view zooms no view";
    EXPECT_EQ(v.recognizer->state(), GestureRecognizer::State::Possible);
}

TEST_F(GesturesAndDrawingTest, ScaleWithoutSettingBackCountsFromTheStart) {
    auto window = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 568});
    std::vector<double> scales;
    std::vector<double> velocities;
    auto g = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& r) {
        scales.push_back(static_cast<PinchGestureRecognizer&>(r).scale());
        velocities.push_back(static_cast<PinchGestureRecognizer&>(r).velocity());
    });
    window->addGestureRecognizer(g);
    // Two steps to 0.25 are equal factors of 0.5, so the running scale reads 0.5, then 0.25. The
    // end callback repeats the last value, which makes three callbacks for two steps.
    ASSERT_TRUE(pinch(*window, {10, 10}, 0.25, 2));
    ASSERT_EQ(scales.size(), 3u);  // began, changed, ended
    EXPECT_NEAR(scales[0], 0.5, 1e-9);
    EXPECT_NEAR(scales[1], 0.25, 1e-9);
    EXPECT_NEAR(scales[2], 0.25, 1e-9);
    EXPECT_LT(velocities[1], 0) << "closing fingers";

    // Refused, switched off, or nothing under the fingers: no pinch.
    g->shouldBegin = [](GestureRecognizer&) { return false; };
    EXPECT_FALSE(pinch(*window, {10, 10}, 2));
    g->shouldBegin = nullptr;
    g->setEnabled(false);
    EXPECT_FALSE(pinch(*window, {10, 10}, 2));
    g->setEnabled(true);
    EXPECT_FALSE(pinch(*window, {400, 10}, 2)) << "outside the window";
    // Still the three entries of the first pinch: none of the refused ones reached the handler.
    EXPECT_EQ(scales.size(), 3u);
}

// Chooses the view to zoom and logs the zoom callbacks in order. Leaving zoomed null tells the
// scroll view that it has nothing to zoom. std::to_string writes six decimals, hence entries such
// as "zoom 2.000000".
class ZoomRecorder : public ScrollViewDelegate {
public:
    std::shared_ptr<View> zoomed;
    std::vector<std::string> calls;
    ViewPtr viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
    void scrollViewWillBeginZooming(ScrollView&, View* v) override {
        calls.push_back(v ? "willBegin" : "willBegin none");
    }
    void scrollViewDidZoom(ScrollView& s) override { calls.push_back("zoom " + std::to_string(s.zoomScale())); }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override {
        calls.push_back("end " + std::to_string(scale));
    }
};

TEST_F(GesturesAndDrawingTest, ScrollViewZoomsItsViewWithinItsScales) {
    auto window = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 480});
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    window->addSubview(scroll);
    auto content = makeView(0, 0, 320, 480);
    scroll->addSubview(content);
    ZoomRecorder rec;
    rec.zoomed = content;
    scroll->setDelegate(&rec);

    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->zoomScale(), 1) << "minimum and maximum equal: no zoom";
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(3);
    // Although animated, the new scale is readable at once, without advancing the loop.
    scroll->setZoomScale(2, true);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(content->transformScaleX(), 2);
    // Scaling 320x480 by 2 about its centre alone would put the origin at (-160,-240); the zoomed
    // view is expected to start at (0,0), so that it fills the content size.
    EXPECT_EQ(content->transformedFrame(), (Rect{0, 0, 640, 960}));
    EXPECT_EQ(scroll->contentSize(), (Size{640, 960}));
    scroll->setZoomScale(10);
    EXPECT_EQ(scroll->zoomScale(), 3) << "held at the maximum";
    scroll->setZoomScale(std::nan(""));
    EXPECT_EQ(scroll->zoomScale(), 3) << "no scale is no change";
    // One entry for each change of scale: the request for 10 is logged as the 3 it was held to,
    // while the refused first call and the NaN log nothing.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"zoom 2.000000", "zoom 3.000000"}));

    rec.calls.clear();
    scroll->setContentOffset({100, 100});
    // 3 * 0.1 = 0.3 lies below the minimum, so the scale stops at 0.5. The content is then
    // 160x240, smaller than the view, which leaves no room for the offset of 100.
    ASSERT_TRUE(pinch(*window, {160, 240}, 0.1, 2));
    EXPECT_EQ(scroll->zoomScale(), 0.5) << "held at the minimum";
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0})) << "the offset stays within the smaller content";
    EXPECT_EQ(rec.calls.front(), "willBegin");
    EXPECT_EQ(rec.calls.back(), "end 0.500000");
    EXPECT_FALSE(scroll->isZooming());

    rec.zoomed = nullptr;
    EXPECT_FALSE(pinch(*window, {160, 240}, 2)) << "nothing to zoom: the pinch does not begin";
    scroll->setZoomScale(1);
    // 1 lies within the range of 0.5 to 3, but without a view to zoom the call changes nothing.
    EXPECT_EQ(scroll->zoomScale(), 0.5);
}

TEST_F(GesturesAndDrawingTest, ScrollRectToVisibleMovesTheLeastWithinTheContent) {
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    scroll->setContentSize({320, 2000});
    const struct {
        Point from;
        Rect rect;
        Point to;
    } cases[] = {
        {{0, 0}, {0, 100, 320, 100}, {0, 0}},      // already visible
        {{0, 0}, {0, 500, 320, 100}, {0, 200}},    // below: its bottom at the view's bottom
        {{0, 800}, {0, 300, 320, 100}, {0, 300}},  // above: its top at the view's top
        {{0, 0}, {0, 1000, 320, 900}, {0, 1000}},  // taller than the view: its top
        {{0, 0}, {0, 1950, 320, 200}, {0, 1600}},  // beyond the content: the end
        {{0, 500}, {0, -50, 10, 10}, {0, 0}},
    };
    // The largest offset is 2000 - 400 = 1600. A rect below aligns bottoms: 500 + 100 - 400 = 200.
    // The one at 1950 would need 1750 and is held at 1600; the one at -50 is held at 0.
    for (const auto& c : cases) {
        scroll->setContentOffset(c.from);
        scroll->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(scroll->contentOffset(), c.to) << c.rect.y;
    }
    scroll->setContentOffset({0, 0});
    scroll->scrollRectToVisible({0, 500, 320, 100}, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0})) << "animated: arrives later";
    loop().advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 200}));
}

// --- Keyed layer animations ---

TEST_F(GesturesAndDrawingTest, KeyedAnimationsAreReplacedRemovedAndEndWhenFinite) {
    auto button = makeView(0, 0, 40, 40);
    LayerAnimation turn{"transform.rotation.z", 6.2831855f, 0.8, LayerAnimation::kRepeatForever, true};
    button->addAnimation(turn, "rotationAnimation");
    ASSERT_NE(button->animationForKey("rotationAnimation"), nullptr);
    EXPECT_EQ(*button->animationForKey("rotationAnimation"), turn);
    EXPECT_TRUE(button->animationForKey("rotationAnimation")->isEndless());
    // Thousands of 0.8 s runs pass, so an animation that merely lasted long would have ended.
    loop().advance(3600);
    EXPECT_NE(button->animationForKey("rotationAnimation"), nullptr) << "endless";

    LayerAnimation fade{"opacity", 0, 0.3, 2, false};
    button->addAnimation(fade, "fade");
    button->addAnimation(turn, "rotationAnimation");  // replaces the running turn
    EXPECT_EQ(button->animationKeys(), (std::vector<std::string>{"fade", "rotationAnimation"}));
    // Two runs of 0.3 s end at 0.6 s: at 0.5 s the fade is still there, at 0.7 s it is gone.
    loop().advance(0.5);
    EXPECT_NE(button->animationForKey("fade"), nullptr);
    loop().advance(0.2);
    EXPECT_EQ(button->animationForKey("fade"), nullptr) << "two runs of 0.3 s";

    button->addAnimation(fade, "fade");
    button->removeAnimationForKey("rotationAnimation");
    // Removing a key that was never added must leave the other animations alone.
    button->removeAnimationForKey("missing");
    EXPECT_EQ(button->animationKeys(), (std::vector<std::string>{"fade"}));
    button->removeAllAnimations();
    EXPECT_TRUE(button->animationKeys().empty());
    EXPECT_EQ(loop().pendingCount(), 0u) << "a removed animation leaves no timer";

    button->addAnimation(fade, "fade");
    // The test holds the only reference and the view has no superview, so this destroys it while
    // the fade is still pending. The count was zero just before, so a leftover timer could only be
    // the fade's.
    button.reset();  // a view that goes takes its timers along
    EXPECT_EQ(loop().pendingCount(), 0u);
}

// --- Custom drawing ---

// A bar drawn with lines, as a progress bar does.
class Bar : public View {
public:
    using View::View;
    // Part of the bar that is filled; at 0 the progress line is left out, and with it one stroke.
    // Being a plain field, it needs setNeedsDisplay() after a change to be seen.
    double share = 0;
    // Works through the current context, which exists only during a display pass. A failed
    // ASSERT_NE returns from this void function, so the calls below never use a null context. The
    // cap is set once and carries over to the second line, while width and colour are set anew.
    void draw(const Rect&) override {
        GraphicsContext* c = GraphicsContext::current();
        ASSERT_NE(c, nullptr);
        c->setLineCap(LineCap::Round);
        c->setLineWidth(6);
        c->setStrokeColor(Color::rgb255(238, 238, 238));
        c->moveTo({11, 5});
        c->addLineTo({width() - 11, 5});
        c->strokePath();
        if (share > 0) {
            c->setLineWidth(4);
            c->setStrokeColor(Color::rgb255(247, 201, 16));
            c->moveTo({11, 5});
            c->addLineTo({share * (width() - 11), 5});
            c->strokePath();
        }
        c->setFillColor(Color::black());
        c->fillRect({0, 20, 10, 10});
        c->drawText("3个/12个", {0, 20, width(), 21}, Font::systemFont(12), Color::rgb255(102, 102, 102));
    }
};

TEST_F(GesturesAndDrawingTest, DrawingIsRecordedAsStrokesOfTheLastDisplayPass) {
    auto window = std::make_shared<uitest::TestWindow>(Rect{0, 0, 320, 480});
    auto bar = std::make_shared<Bar>(Rect{0, 0, 200, 30});
    EXPECT_TRUE(bar->drawing().empty());
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    window->addSubview(bar);
    endTurn();
    // Track, rectangle and text: setting a width, cap or colour and moving the point add no stroke
    // of their own.
    ASSERT_EQ(bar->drawing().size(), 3u);
    const Stroke& track = bar->drawing()[0];
    EXPECT_EQ(track.kind, Stroke::Kind::Line);
    EXPECT_EQ(track.lineWidth, 6);
    EXPECT_EQ(track.cap, LineCap::Round);
    // The track ends 11 short of the right edge: 200 - 11 = 189.
    EXPECT_EQ(track.points, (std::vector<Point>{{11, 5}, {189, 5}}));
    EXPECT_EQ(bar->drawing()[1].kind, Stroke::Kind::FillRect);
    EXPECT_EQ(bar->drawing()[2].text, "3个/12个");
    EXPECT_EQ(GraphicsContext::current(), nullptr) << "only inside draw()";

    bar->share = 0.5;
    bar->setNeedsDisplay();
    endTurn();
    // The progress line comes second, so index 1, the rectangle in the first pass, now holds that
    // line.
    ASSERT_EQ(bar->drawing().size(), 4u) << "the new pass replaces the old strokes";
    const Stroke& progress = bar->drawing()[1];
    EXPECT_EQ(progress.lineWidth, 4);
    EXPECT_EQ(progress.cap, LineCap::Round) << "the cap set for the track still applies";
    // 0.5 * (200 - 11) = 94.5.
    EXPECT_EQ(progress.points.back(), (Point{94.5, 5}));
    EXPECT_EQ(progress.toString(), "line w=4 cap=round " + Color::rgb255(247, 201, 16).toString() + " (11,5)-(94.5,5)");
}

}  // namespace gestures_and_drawing_test
