/*
 * Shows one picture centred on black and lets a pinch scale it. When the view loads, the picture's
 * size is fitted to the view, the scroll view and image view are built from it, and a back button
 * goes into the bar. The building, pinching and button helpers are static and keep no state of
 * their own, so ShowImageViewController uses them too. The image has to be set before the view
 * loads, because it is read only then.
 */
#include "comments/ShowCommentImageViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ScrollView.h"

std::optional<ui::Size> ShowCommentImageViewController::fittedSize(ui::Size screen, ui::Size picture) {
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes, before anything is divided.
    if (!(picture.width > 0) || !(picture.height > 0)) return std::nullopt;
    const float rw = static_cast<float>(screen.width / picture.width);
    const float rh = static_cast<float>(screen.height / picture.height);
    // The smaller ratio wins so that both sides fit. On a 320 × 480 screen a 100 × 300 picture has
    // ratios 3.2 and 1.6 and becomes 160 × 480; a 640 × 480 one has 0.5 and 1 and becomes 320 ×
    // 240. Equal ratios take the line below and fill both sides.
    if (rw > rh) return ui::Size{static_cast<float>(rh * picture.width), screen.height};
    return ui::Size{screen.width, static_cast<float>(rw * picture.height)};
}

// The results go into the caller's own members. `scrollView` is always set, but without a usable
// picture `imageView` and `imageSize` keep what they held, so callers must allow for a null image
// view.
void ShowCommentImageViewController::buildPictureView(ZRBaseViewController& screen, const ui::ImagePtr& image,
                                                      std::shared_ptr<ui::ScrollView>& scrollView,
                                                      std::shared_ptr<ui::ImageView>& imageView, ui::Size& imageSize) {
    auto& view = screen.view();
    // The view's size before it is laid out below the navigation bar.
    const ui::Size area = view.bounds().size();

    scrollView = std::make_shared<ui::ScrollView>(view.bounds());
    scrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scrollView->setBackgroundColor(ui::Color::black());
    scrollView->setClipsToBounds(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setMinimumZoomScale(1.0);
    scrollView->setMaximumZoomScale(2.0);
    view.addSubview(scrollView);

    const auto fitted = image ? fittedSize(area, image->size()) : std::nullopt;
    if (!fitted) return;  // nothing to fit: the black background alone
    imageSize = *fitted;
    imageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, imageSize.width, imageSize.height});
    imageView->setCenter(scrollView->bounds().center());
    // The fitted size stays as computed; when the scroll view is resized, the flexible margins
    // keep the picture in the middle.
    imageView->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin |
                                   ui::FlexibleBottomMargin);
    imageView->setClipsToBounds(true);
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView->setImage(image);
    imageView->setUserInteractionEnabled(true);
    imageView->addGestureRecognizer(std::make_shared<ui::PinchGestureRecognizer>(&pinchPiece));
    scrollView->addSubview(imageView);
}

void ShowCommentImageViewController::pinchPiece(ui::GestureRecognizer& recognizer) {
    // The cast holds because this handler is attached only to a pinch recogniser, in
    // buildPictureView.
    auto& pinch = static_cast<ui::PinchGestureRecognizer&>(recognizer);
    auto* view = pinch.view();
    if (!view) return;
    if (pinch.state() == ui::GestureRecognizer::State::Began ||
        pinch.state() == ui::GestureRecognizer::State::Changed) {
        // From scale 1, a step of 1.2 gives 1.2 and a following step of 1.1 gives 1.32. Without
        // the reset below, the second step would count the first one again.
        const double scale = std::clamp(view->transformScaleX() * pinch.scale(), kSmallestScale, kLargestScale);
        // std::clamp brings infinities to a bound but lets NaN through, so this check keeps NaN
        // out of the transform.
        if (std::isfinite(scale)) view->setTransformScale(scale, scale);
        pinch.setScale(1.0);
    }
}

// A missing picture gives a button of no size. The caller adds the action.
std::shared_ptr<ui::Button> ShowCommentImageViewController::barImageButton(const char* name) {
    auto picture = ui::Image::named(name);
    const ui::Size size = picture ? picture->size() : ui::Size{};
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, size.width, size.height});
    button->setImage(picture);
    return button;
}

void ShowCommentImageViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    buildPictureView(*this, image_, scrollView_, imageView_, imageSize_);

    auto back = barImageButton("white_Back");
    back->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { cancelAction(); });
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
}

void ShowCommentImageViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    // Outside a navigation controller there is no bar to set up, and cancelAction likewise does
    // nothing.
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->navigationBar().setBarTintColor(ui::Color::rgb255(31, 31, 31));
    }
}

void ShowCommentImageViewController::cancelAction() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}
