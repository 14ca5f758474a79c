/*
 * Shows two pictures in a paging scroll view and leaves when the second is dragged far enough past
 * its end. viewDidLoad builds the scroll view and makes the controller its delegate, so the end of
 * a drag arrives in scrollViewDidEndDragging, which pops the navigation stack. The navigation bar
 * is hidden on appearing and shown again on disappearing, for the other screens of the same
 * navigation controller.
 */
#include "shell/TutorialViewController.h"

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

// The flag has to be set before the push, and viewDidLoad may run later than that.
TutorialViewController::TutorialViewController() { setHidesBottomBarWhenPushed(true); }

void TutorialViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    setHidesBottomBarWhenPushed(true);
    setEdgesForExtendedLayout(ui::RectEdgeNone);

    auto& app = ui::Application::shared();
    const bool short480 = app.applicationFrame().height == 480;
    const char* pictures[2] = {short480 ? "tutorial_1_480" : "tutorial_1", short480 ? "tutorial_4_480" : "tutorial_4"};

    scrollView_ = std::make_shared<ui::ScrollView>();
    const double w = view().bounds().width;
    const double h = view().bounds().height;
    for (int i = 0; i < 2; ++i) {
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{i * w, 0, w, h});
        picture->setImage(ui::Image::named(pictures[i]));
        scrollView_->addSubview(picture);
    }
    scrollView_->setBackgroundColor(ui::Color::whiteColor());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setPagingEnabled(true);
    // Two pages wide; the height 0 leaves nothing to scroll vertically.
    scrollView_->setContentSize({w * 2, 0});
    auto self = std::static_pointer_cast<TutorialViewController>(shared_from_this());
    // shared_from_this() needs a shared pointer that already owns the controller, so this cannot
    // move to the constructor.
    scrollView_->setDelegate(ui::WeakRef<ui::ScrollViewDelegate>(self));

    view().addSubview(scrollView_);
    const auto frame = app.applicationFrame();
    scrollView_->pin().left(view()).top(view()).size({frame.width, frame.height});
    setNeedsStatusBarAppearanceUpdate();
}

void TutorialViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void TutorialViewController::viewWillDisappear(bool animated) {
    ZRBaseViewController::viewWillDisappear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void TutorialViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool /*willDecelerate*/) {
    const double x = scrollView.contentOffset().x;
    // With pages 320 wide the second picture rests at x 320, so passing 370 takes a pull of 50
    // points more.
    const double limit = ui::Application::shared().applicationFrame().width == 320 ? 370 : 460;
    if (x <= limit) return;
    if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(false);
}
