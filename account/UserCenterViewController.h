#pragma once
// The personal centre, root of the "我的" tab. It reads the stored user record again when
// RefreshUserCenterKey is posted.
#include <optional>

#include "core/records/UserInfoEntity.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseTableViewController.h"

class UserCenterViewController : public ZRBaseTableViewController {
public:
    void viewDidLoad() override;

    // The stored user record as last read.
    const std::optional<UserInfoEntity>& userInfoEntity() const { return userInfoEntity_; }

private:
    void refreshUserCenter();

    std::optional<UserInfoEntity> userInfoEntity_;
    foundation::ObserverToken refreshObserver_;
};
