#pragma once
// The application under test: a fresh sandbox, the fake service, the virtual clock and a fresh
// application object; helpers to launch AppDelegate, reach the loading screen's hand-over and
// read the screens.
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
#include "shell/OverlayHost.h"
#include "shell/ZRKeys.h"
#include "tests/support/TestEnv.h"

namespace apptest {

using foundation::Json;

inline constexpr char kLaunchPath[] = "/system/app_launch.aspx";
inline constexpr char kHomeCategoriesPath[] = "/video/get_home_category_list.aspx";

// A reply envelope with `data`.
inline std::string dataReply(const Json& data) { return Json{{"data", data}}.dump(); }

class AppTest : public testsupport::VelloraTest {
protected:
    void SetUp() override {
        VelloraTest::SetUp();
        inFlightBefore = ZRBaseNetAPIManager::sharedManager().requestsInFlight();
        ui::Application::resetShared();
        ui::TabBar::resetAppearance();
        // The home page's own request: an empty list unless a test says otherwise.
        service().setReply(kHomeCategoriesPath, {200, "text/html", dataReply(Json::object())});
    }
    void TearDown() override {
        // Replies may start timers, and timers may send requests.
        for (int i = 0; i < 2; ++i) {
            waitForReplies();
            settle();
        }
        waitForReplies();
        ui::Application::resetShared();
        OverlayHost::setRootViewProvider({});
        VelloraTest::TearDown();
    }

    static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }

    // Launches a new AppDelegate (the application runs its launch sequence).
    std::shared_ptr<AppDelegate> launch() {
        delegate = std::make_shared<AppDelegate>();
        ui::Application::shared().launch(delegate);
        loop().runUntilIdle();
        return delegate;
    }
    // Launches and passes the loading screen's 3.0 s, with the launch reply handled.
    std::shared_ptr<AppDelegate> launchToRoot() {
        launch();
        loop().advance(1.0);
        waitForRequests(kLaunchPath, 1);
        loop().advance(2.0);
        loop().runUntilIdle();
        return delegate;
    }
    // Waits until the service has seen `count` requests to `path` and their replies have run.
    void waitForRequests(const std::string& path, std::size_t count) {
        ASSERT_TRUE(runUntil([&] { return service().requestsTo(path).size() >= count; })) << path;
        waitForReplies();
    }
    // Runs until every request sent so far has completed.
    void waitForReplies() {
        EXPECT_TRUE(runUntil([this] { return ZRBaseNetAPIManager::sharedManager().requestsInFlight() <= inFlightBefore; }));
        loop().runUntilIdle();
    }
    // Moves the clock far enough that overlays, toasts and transitions finish.
    void settle() {
        loop().advance(10.0);
        loop().runUntilIdle();
    }

    ui::Window* window() const { return delegate ? delegate->window().get() : nullptr; }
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

    std::shared_ptr<AppDelegate> delegate;
    std::size_t inFlightBefore = 0;  // completions a failed earlier test left behind
    std::vector<std::string> posted;
    std::vector<foundation::ObserverToken> observers;
};

}  // namespace apptest
