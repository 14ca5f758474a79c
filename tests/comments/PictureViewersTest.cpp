// The two picture viewers: the fitting to the screen, a viewer without a usable picture, the
// pinch, the bar, going back, and the photo viewer's delete question.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comments/ShowCommentImageViewController.h"
#include "comments/ShowImageViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "tests/harness/ScreenHarness.h"

namespace picture_viewers_test {

using ui::Size;

// Builds an image that has only a name and a size; zero sides are allowed, which is how the tests
// make an unusable picture.
ui::ImagePtr picture(double w, double h) { return std::make_shared<ui::Image>("photo", Size{w, h}); }

// Each test pushes a viewer onto a real navigation stack and reads the resulting frames, bar and
// stack depth back from it.
class PictureViewersTest : public testsupport::ScreenHarness {
protected:
    // Opens the viewer over a screen that hid the navigation bar, as the video page does.
    template <class Viewer>
    std::shared_ptr<Viewer> open(ui::ImagePtr image) {
        show(std::make_shared<ZRBaseViewController>());
        // Hidden before the push, so a visible bar in a later check can only come from the viewer
        // having shown it again.
        navigation()->setNavigationBarHidden(true);
        auto viewer = std::make_shared<Viewer>();
        // The picture is handed over before the push, so it is already there when the viewer
        // appears.
        viewer->setImage(std::move(image));
        navigation()->pushViewController(viewer, false);
        settle();
        return viewer;
    }
    // The bar item asked for must exist and must have a custom view: both are dereferenced without
    // a check.
    static ui::View& barButton(ui::ViewController& screen, bool right) {
        auto item = right ? screen.navigationItem().rightBarButtonItem() : screen.navigationItem().leftBarButtonItem();
        return *item->customView();
    }
};

// The width is filled first: 100 × 50 grows by 3.2 to 320 × 160. If that makes the picture too
// high, the height is filled instead: 300 × 1200 would become 320 × 1280, more than 568, so it is
// scaled by 568 / 1200 to 142 × 568. A zero side gives no size at all.
TEST_F(PictureViewersTest, FittingFillsTheWidthOrTheHeightInSinglePrecision) {
    struct Case {
        Size picture;
        std::optional<Size> fitted;
    };
    // The sizes are compared exactly, so the second expectation repeats the rounding: the scale is
    // cut to float, multiplied as double, then cut to float again. A plain 142 could differ in the
    // last digits.
    const Case cases[] = {
        {{1000, 1000}, Size{320, 320}},
        {{300, 1200}, Size{static_cast<float>(static_cast<float>(568.0 / 1200) * 300.0), 568}},
        {{100, 50}, Size{320, 160}},
        {{0, 50}, std::nullopt},
        {{100, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height));
        EXPECT_EQ(ShowCommentImageViewController::fittedSize({320, 568}, c.picture), c.fitted);
    }
    // Ties the rounded expectation above to the plain arithmetic, 568 / 1200 × 300 = 142.
    EXPECT_NEAR(ShowCommentImageViewController::fittedSize({320, 568}, {300, 1200})->width, 142, 1e-4);
}

// The top edge is half of what the picture leaves free in the 504 high area: (504 - 320) / 2 = 92
// for the square and (504 - 160) / 2 = 172 for the wide one.
TEST_F(PictureViewersTest, PictureIsCentredBelowTheBarAndCutOffByTheBlackBackground) {
    struct Case {
        Size picture;
        ui::Rect frame;  // in the 320 × 504 area below the bars
    };
    const Case cases[] = {
        {{1000, 1000}, {0, 92, 320, 320}},
        {{100, 50}, {0, 172, 320, 160}},
    };
    for (const auto& c : cases) {
        auto viewer = open<ShowCommentImageViewController>(picture(c.picture.width, c.picture.height));
        ASSERT_TRUE(viewer->imageView());
        EXPECT_EQ(viewer->scrollView()->frame(), (ui::Rect{0, 0, 320, 504}));
        EXPECT_EQ(viewer->scrollView()->backgroundColor(), ui::Color::black());
        EXPECT_EQ(viewer->scrollView()->contentSize(), (Size{0, 0}));
        // Clipping is what cuts off a picture that is higher than the area.
        EXPECT_TRUE(viewer->scrollView()->clipsToBounds());
        EXPECT_EQ(viewer->imageView()->frame(), c.frame);
        EXPECT_EQ(viewer->imageView()->contentMode(), ui::ContentMode::ScaleAspectFit);
    }
    // The fitting uses the whole screen height of 568, while the centring uses the 504 below the
    // bars, so the top lies at (504 - 568) / 2 = -32 and 32 points are lost at each end.
    auto tall = open<ShowCommentImageViewController>(picture(300, 1200));
    EXPECT_EQ(tall->imageView()->height(), 568);
    EXPECT_EQ(tall->imageView()->top(), -32) << "higher than the area: cut off at both ends";
}

TEST_F(PictureViewersTest, WithoutAUsablePictureOnlyTheBlackBackgroundShows) {
    // No image, an image without any size, and one with a width but no height must all end the
    // same way, without an image view and with a zero size.
    for (const auto& image : {ui::ImagePtr{}, picture(0, 0), picture(640, 0)}) {
        auto viewer = open<ShowCommentImageViewController>(image);
        EXPECT_FALSE(viewer->imageView());
        EXPECT_EQ(viewer->imageSize(), (Size{0, 0}));
        EXPECT_EQ(viewer->scrollView()->backgroundColor(), ui::Color::black());
    }
    auto photo = open<ShowImageViewController>(nullptr);
    EXPECT_FALSE(photo->imageView());
}

// A pinch factor applies to the scale reached so far, not to the original size: 1.5 and 1.5 again
// give 2.25, on both axes.
TEST_F(PictureViewersTest, EachPinchStepMultipliesTheScale) {
    auto viewer = open<ShowCommentImageViewController>(picture(1000, 1000));
    auto& image = *viewer->imageView();
    ASSERT_TRUE(ui::pinch(image, image.centerPos(), 1.5));
    EXPECT_DOUBLE_EQ(image.transformScaleX(), 1.5);
    ASSERT_TRUE(ui::pinch(image, image.centerPos(), 1.5));
    EXPECT_DOUBLE_EQ(image.transformScaleX(), 2.25);
    EXPECT_DOUBLE_EQ(image.transformScaleY(), 2.25);
    EXPECT_EQ(image.frame().size(), (Size{320, 320})) << "the fitted frame stays; no snap-back";
    // The scale lives in the image view's transform; the scroll view's own zoom takes no part.
    EXPECT_EQ(viewer->scrollView()->zoomScale(), 1.0);
}

// Unbounded, two factors of 1e308 would overflow to infinity and two of 1e-308 would underflow to
// zero. No later pinch could leave either value, so the scale has to stop at finite, non-zero
// bounds.
TEST_F(PictureViewersTest, AbsurdPinchesStopAtTheBoundsAndThePictureStaysPinchable) {
    auto viewer = open<ShowCommentImageViewController>(picture(1000, 1000));
    auto& image = *viewer->imageView();
    for (const double factor : {1e308, 1e308}) ASSERT_TRUE(ui::pinch(image, image.centerPos(), factor));
    EXPECT_EQ(image.transformScaleX(), ShowCommentImageViewController::kLargestScale);
    EXPECT_EQ(image.transformScaleY(), ShowCommentImageViewController::kLargestScale);
    // Shows that the bound itself was stored as the scale: half of it is reached at once, whereas
    // infinity times 0.5 would stay infinite.
    ASSERT_TRUE(ui::pinch(image, image.centerPos(), 0.5));
    EXPECT_DOUBLE_EQ(image.transformScaleX(), ShowCommentImageViewController::kLargestScale / 2);
    for (const double factor : {1e-308, 1e-308}) ASSERT_TRUE(ui::pinch(image, image.centerPos(), factor));
    EXPECT_EQ(image.transformScaleX(), ShowCommentImageViewController::kSmallestScale);
    // Zero times 2 would stay zero; doubling the smallest scale proves the picture can grow again.
    ASSERT_TRUE(ui::pinch(image, image.centerPos(), 2));
    EXPECT_DOUBLE_EQ(image.transformScaleX(), ShowCommentImageViewController::kSmallestScale * 2);
}

TEST_F(PictureViewersTest, CommentPictureViewerShowsTheDarkBarAndGoesBack) {
    auto viewer = open<ShowCommentImageViewController>(picture(100, 50));
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    EXPECT_EQ(navigation()->navigationBar().barTintColor(), ui::Color::rgb255(31, 31, 31));
    EXPECT_EQ(navigation()->navigationBar().alpha(), 1.0);
    // Only the photo viewer offers deleting, so this one leaves the right side of the bar empty.
    EXPECT_FALSE(viewer->navigationItem().rightBarButtonItem());
    auto& back = barButton(*viewer, false);
    EXPECT_EQ(back.frame().size(), ui::Image::named("white_Back")->size());
    ui::tap(back);
    settle();
    EXPECT_NE(top(), viewer.get());
    // Only the screen opened beneath the viewer is left.
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
}

// Notes how deep the navigation stack is at the moment of the call, which tells whether the
// delegate hears of the deletion before or after the screens are popped. The nav pointer must be
// set before the first call.
struct DeleteRecorder : ShowImageViewDelegate {
    std::vector<std::size_t> stackAtCall;
    ui::NavigationController* nav = nullptr;
    void gotoDeleteContectImage() override { stackAtCall.push_back(nav->viewControllers().size()); }
};

TEST_F(PictureViewersTest, PhotoViewerAsksBeforeDeletingAndThenReturnsToTheEditor) {
    show(std::make_shared<ZRBaseViewController>());  // stands for the editor
    auto recorder = std::make_shared<DeleteRecorder>();
    recorder->nav = navigation();
    auto viewer = std::make_shared<ShowImageViewController>();
    viewer->setImage(picture(1000, 1000));
    // The local shared pointer keeps the recorder alive until the test ends; the viewer is given
    // only a weak reference.
    viewer->setDelegate(ui::WeakRef<ShowImageViewDelegate>(recorder));
    // A screen between the editor and the viewer makes the stack three deep, so going back to the
    // editor (1 left) differs from going back one step (2 left).
    navigation()->pushViewController(std::make_shared<ZRBaseViewController>(), false);
    navigation()->pushViewController(viewer, false);
    settle();
    EXPECT_EQ(navigation()->navigationBar().barTintColor(), ui::Color::rgb255(31, 31, 31));
    EXPECT_EQ(navigation()->navigationBar().alpha(), 0.5);
    EXPECT_EQ(viewer->imageSize(), (Size{320, 320}));

    // The expected number of delegate calls is the running total, not the calls of that step
    // alone.
    struct Step {
        const char* button;
        std::size_t calls;
        std::size_t stack;
    };
    // Cancelling has to come first: it leaves the viewer on the stack, so its delete button can be
    // tapped again. Confirming removes the viewer.
    for (const auto& step : {Step{"取消", 0, 3}, Step{"确定", 1, 1}}) {
        SCOPED_TRACE(step.button);
        ui::tap(*viewer->deleteButton());
        // Stops the test here if no such question is up, before the alert pointer is used.
        ASSERT_EQ(alertTitle(), "提示");
        const auto* alert = ui::AlertCenter::shared().topAlert();
        EXPECT_EQ(alert->message(), "确定删除这张照片吗？");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
        tapAlertButton(step.button);
        settle();
        EXPECT_EQ(recorder->stackAtCall.size(), step.calls);
        EXPECT_EQ(navigation()->viewControllers().size(), step.stack);
    }
    // A depth of 3 means the viewer was still on the stack during the call; after the return it
    // would have been 1.
    EXPECT_EQ(recorder->stackAtCall, std::vector<std::size_t>{3}) << "told before the stack goes back";
}

}  // namespace picture_viewers_test
