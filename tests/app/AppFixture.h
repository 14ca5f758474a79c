#pragma once
// The application under test on the screen harness (launch, launchToRoot, advance, ...), with
// helpers to reach the root screen's tabs and to record notifications.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/OverlayHost.h"
#include "shell/ZRKeys.h"
#include "tests/harness/ScreenHarness.h"

namespace apptest {

using foundation::Json;

inline constexpr char kLaunchPath[] = "/system/app_launch.aspx";
inline constexpr char kHomeCategoriesPath[] = "/video/get_home_category_list.aspx";

// A reply envelope with `data`.
inline std::string dataReply(const Json& data) { return Json{{"data", data}}.dump(); }

class AppTest : public testsupport::ScreenHarness {
protected:
    static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }

    // Checks that `count` requests to `path` went out, and lets their replies run.
    void waitForRequests(const std::string& path, std::size_t count) {
        ASSERT_GE(service().requestsTo(path).size(), count) << path;
        waitForReplies();
    }

    ui::ViewController* root() const { return window() ? window()->rootViewController() : nullptr; }
    ::ViewController* rootScreen() const { return dynamic_cast<::ViewController*>(root()); }
    ui::TabBarController* tabs() const {
        auto* screen = rootScreen();
        return screen ? screen->rootTabBarController().get() : nullptr;
    }
    ui::NavigationController* stack(std::size_t tab) const {
        auto* t = tabs();
        return t ? dynamic_cast<ui::NavigationController*>(t->viewControllers().at(tab).get()) : nullptr;
    }

    // Records the names of notifications as they are posted.
    void recordNotifications(const std::vector<std::string>& names) {
        for (const auto& name : names)
            observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const foundation::Notification&) { posted.push_back(name); }));
    }

    // The stored user record, or null.
    static Json storedRecord() {
        auto value = defaults().objectForKey(UserDefaultLoginInfoKey);
        return value ? *value : Json();
    }

    std::vector<std::string> posted;
    std::vector<foundation::ObserverToken> observers;
};

}  // namespace apptest
