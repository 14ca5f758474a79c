/*
 * Builds the tabbed root interface when the view loads, then reacts to two outside inputs. Status
 * bar notifications flip one flag and ask the system to read it again through
 * prefersStatusBarHidden. A push message is only stored when set; layoutView reads it once the
 * tabs exist, picks a tab and passes the message to that tab's screen.
 */
#include "app/ViewController.h"

#include "account/UserCenterViewController.h"
#include "browse/CategoryViewController.h"
#include "browse/RecommendViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/TabBar.h"
#include "shell/VelloraColor.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRKeys.h"

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

void ViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view().setBackgroundColor(ui::Color::whiteColor());
    layoutView();
    willShowStatusBar_ = false;
    setNeedsStatusBarAppearanceUpdate();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Both handlers capture a bare this, so neither may run once the controller is gone; their
    // tokens are kept as members beside it.
    showObserver_ =
        center.addObserver(SETSHOWSTATUSBAR, [this](const foundation::Notification&) { setShowStatusBar(); });
    hideObserver_ =
        center.addObserver(SETHIDESTATUSBAR, [this](const foundation::Notification&) { setHideStatusBar(); });
}

void ViewController::layoutView() {
    ui::TabBar::appearance().tintColor = VelloraColor::themeYellowColor();

    auto home = RecommendViewController::recommendViewController();
    auto category = CategoryViewController::createCategoryViewWithCategoryId("0", "3");
    auto userCenter = std::make_shared<UserCenterViewController>();

    struct Tab {
        ui::ViewControllerPtr screen;
        const char* title;
        const char* image;
        const char* selectedImage;
    };
    // The order here fixes the indexes used below: 0 is home, 1 the categories, 2 the personal
    // centre. Reordering the rows means changing the setSelectedIndex calls too.
    const Tab tabs[] = {
        {home, "推荐", "ico_home", "ico_home_tap"},
        {category, "分类", "ico_nav", "ico_nav_tap"},
        {userCenter, "我的", "ico_user", "ico_use_tap"},
    };
    std::vector<ui::ViewControllerPtr> stacks;
    for (const auto& tab : tabs) {
        tab.screen->setTabBarItem(std::make_shared<ui::TabBarItem>(tab.title, ui::Image::named(tab.image),
                                                                   ui::Image::named(tab.selectedImage)));
        stacks.push_back(std::make_shared<ZRBaseNavigationViewController>(tab.screen));
    }

    tabBar_ = std::make_shared<ui::TabBarController>();
    tabBar_->setViewControllers(std::move(stacks));
    addChildViewController(tabBar_);
    tabBar_->view().setFrame(view().bounds());
    tabBar_->view().setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view().addSubview(tabBar_->viewPtr());
    // Completes the containment begun by addChildViewController, so it comes after the child's
    // view is in place.
    tabBar_->didMoveToParentViewController(this);
    tabBar_->setSelectedIndex(0);

    // Without a message the first tab, selected just above, stays in front.
    if (!isRemoteNotification_ || !model_) return;
    // For example, type 3 selects index 2 and gives the message to userCenter, while type 4
    // selects index 0 and gives it to home. Any other type leaves the first tab selected and the
    // message undelivered.
    switch (model_->m_type) {
    case 2:
    case 3:
        tabBar_->setSelectedIndex(2);
        userCenter->setRemoteNotification(*model_);
        break;
    case 1:
    case 4:
        tabBar_->setSelectedIndex(0);
        home->setRemoteNotification(*model_);
        break;
    default: break;
    }
}

// Keeps its own copy. A call after layoutView has run changes no tab by itself.
void ViewController::setRemoteNotification(const MessageModel& message) {
    model_ = message;
    isRemoteNotification_ = true;
}

void ViewController::setShowStatusBar() {
    // The flag changes before the update request, because the answer to that request is computed
    // from it.
    willShowStatusBar_ = true;
    setNeedsStatusBarAppearanceUpdate();
}

void ViewController::setHideStatusBar() {
    willShowStatusBar_ = false;
    setNeedsStatusBarAppearanceUpdate();
}
