#pragma once
// The sign-in screens under test: the personal centre as the root of its stack in a key window,
// the login screen presented from it, and readers of the form rows and of what the device keeps
// (remembered e-mail and password, the stored record, the guest row).
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/LoginViewController.h"
#include "account/RegisterTableViewCell.h"
#include "account/UCHeaderTableViewCell.h"
#include "account/UserCenterViewController.h"
#include "core/db/VisitorUserInfoDao.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Keychain.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRKeys.h"
#include "platform/ui/Keyboard.h"
#include "tests/harness/ScreenHarness.h"

namespace signintest {

using foundation::Json;

inline constexpr char kLoginPath[] = "/user/login.aspx";
inline constexpr char kRegisterPath[] = "/user/register.aspx";
inline constexpr char kVisitorPath[] = "/user/visitor_login.aspx";

// A user record as the service sends it.
inline Json userRecord(const std::string& userId, const std::string& nickname, bool isVisitor = false,
                       bool canBindingGuest = false) {
    return Json{{"user_id", userId},
                {"nickname", nickname},
                {"avatar", ""},
                {"is_visitor", isVisitor},
                {"can_binding_guest", canBindingGuest}};
}

// What the device keeps between sign-ins.
struct Kept {
    std::optional<std::string> email;     // user default userEmail
    std::optional<std::string> password;  // credential-store item userPass
    Json record;                          // UserDefaultLoginInfoKey
    std::optional<UserInfoEntity> guest;  // the guest row
    bool operator==(const Kept&) const = default;
};

inline void PrintTo(const Kept& k, std::ostream* os) {
    *os << "email=" << k.email.value_or("-") << " password=" << (k.password ? "set" : "-")
        << " record=" << k.record.dump() << " guest=" << (k.guest ? k.guest->user_id.value_or("") : "-");
}

class SignInTest : public testsupport::ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    }

    static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }

    // The personal centre as the root of the "我的" stack, in a key window.
    void showUserCenter() { center = show(std::make_shared<UserCenterViewController>()); }
    // A new login screen presented from the personal centre, as every presenter does.
    std::shared_ptr<LoginViewController> presentLogin(std::function<void()> finish = {}) {
        if (!center) showUserCenter();
        login = LoginViewController::loginViewController();
        login->loginFinishBlock = std::move(finish);
        center->presentViewController(std::make_shared<ZRBaseNavigationViewController>(login), true);
        advance(1.0);
        return login;
    }

    // Replaces the text of form row `row` of the screen on top, as the user does.
    void fill(std::int64_t row, const std::string& text) {
        auto* field = formField(row);
        ASSERT_NE(field, nullptr) << "no form row " << row;
        field->becomeFirstResponder();
        field->clearAsUser();
        type(text);
    }

    // --- What the user sees ---
    ui::TextField* formField(std::int64_t row) const {
        auto* screen = dynamic_cast<ZRBaseTableViewController*>(top());
        if (!screen || !screen->tableView()) return nullptr;
        auto cell = std::dynamic_pointer_cast<RegisterTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        return cell ? &cell->inputTextField() : nullptr;
    }
    std::string fieldText(std::int64_t row) const {
        auto* field = formField(row);
        return field ? field->text() : "<no row>";
    }
    // The name on the personal centre's header card.
    std::string headerName() const {
        auto card =
            std::dynamic_pointer_cast<UCHeaderTableViewCell>(center->tableView()->cellForRowAtIndexPath({0, 0}));
        return card ? card->UserNameLabel->text() : "<no card>";
    }
    // The window's root: the tab bar controller that the login stack is presented over.
    ui::ViewController& rootScreen() const { return *window()->rootViewController(); }
    // Whether the login stack is still presented (and not on its way out).
    bool loginShows() const {
        auto* presented = rootScreen().presentedViewController();
        return presented && !presented->isBeingDismissed();
    }
    // Event ids heard by the first analytics service (the second hears the same through
    // UsageEvent::send).
    static std::vector<std::string> events() {
        std::vector<std::string> ids;
        for (const auto& call : primaryEvents()) ids.push_back(call.name);
        return ids;
    }

    // --- The service ---
    void reply(const std::string& path, const Json& data, double delay = 0) {
        service().setReply(path, {200, "text/html", Json{{"data", data}}.dump(), delay});
    }
    void refuse(const std::string& path, const std::string& message) {
        service().setReply(path, {200, "text/html", Json{{"error_code", 2001}, {"error_message", message}}.dump(), 0});
    }
    Json body(const std::string& path, std::size_t index = 0) {
        const auto requests = service().requestsTo(path);
        if (index >= requests.size()) return Json();
        return Json::parse(requests[index].body);
    }

    // --- What the device keeps ---
    static std::optional<std::string> keptPassword() {
        auto kept = services::Keychain::shared().password(services::Keychain::kDefaultService, "userPass");
        if (!kept.ok()) return std::nullopt;
        return std::move(kept).value();
    }
    static std::optional<UserInfoEntity> guestRow() { return VisitorUserInfoDao().getVisitorUserInfo(); }
    static Kept kept() {
        auto record = defaults().objectForKey(UserDefaultLoginInfoKey);
        return {defaults().stringForKey(userEmailKey), keptPassword(), record ? *record : Json(), guestRow()};
    }
    static void rememberLogin(const std::string& email, const std::string& password);
    static void storeGuestRow(const std::string& userId, const std::string& nickname) {
        ASSERT_TRUE(VisitorUserInfoDao().visitorRegister(UserInfoEntity::fromJson(userRecord(userId, nickname, true))));
    }
    static void signInStored(const Json& record) { defaults().setObject(UserDefaultLoginInfoKey, record); }

    // Records the names of notifications as they are posted, with `probe` run at each.
    void watch(const std::vector<std::string>& names, std::function<void(const std::string&)> probe = {}) {
        for (const auto& name : names)
            observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, [this, name, probe](const foundation::Notification&) {
                    posted.push_back(name);
                    if (probe) probe(name);
                }));
    }

    std::shared_ptr<UserCenterViewController> center;
    std::shared_ptr<LoginViewController> login;
    std::vector<std::string> posted;
    std::vector<foundation::ObserverToken> observers;
};

}  // namespace signintest
