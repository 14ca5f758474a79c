#pragma once
// The personal centre, root of the "我的" tab. For now its table has one row: "点击登录" while
// nobody is signed in (a tap presents the login screen in its own navigation controller), the
// stored nickname otherwise. It reads the stored user record again before each appearance, after
// a login, and when RefreshUserCenterKey is posted.
#include <cstdint>
#include <optional>

#include "core/records/UserInfoEntity.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseTableViewController.h"

class UserCenterViewController : public ZRBaseTableViewController {
public:
    static constexpr const char* kSignInText = "点击登录";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The stored user record as last read.
    const std::optional<UserInfoEntity>& userInfoEntity() const { return userInfoEntity_; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void refreshUserCenter();
    void reloadUser();
    void presentLogin();

    std::optional<UserInfoEntity> userInfoEntity_;
    foundation::ObserverToken refreshObserver_;
};
