#pragma once
// The permanent root screen: a tab bar controller with three tabs, each in its own navigation
// controller: "推荐" (the home page), "分类" (the category tree) and "我的" (the personal
// centre). It owns the status bar, hidden until a screen posts SETSHOWSTATUSBAR, and routes a
// push message to the tab that opens it.
#include <memory>
#include <optional>

#include "core/records/MessageModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

class ViewController : public ui::ViewController {
public:
    ViewController();
    ~ViewController() override;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return !willShowStatusBar_; }

    // The push message to route, given before the view loads.
    const std::optional<MessageModel>& model() const { return model_; }
    bool isRemoteNotification() const { return isRemoteNotification_; }
    void setRemoteNotification(const MessageModel& message);

    bool willShowStatusBar() const { return willShowStatusBar_; }
    void setShowStatusBar();
    void setHideStatusBar();

    const std::shared_ptr<ui::TabBarController>& rootTabBarController() const { return tabBar_; }

    void layoutView();

private:
    std::shared_ptr<ui::TabBarController> tabBar_;
    std::optional<MessageModel> model_;
    bool isRemoteNotification_ = false;
    bool willShowStatusBar_ = false;
    foundation::ObserverToken showObserver_;
    foundation::ObserverToken hideObserver_;
};
