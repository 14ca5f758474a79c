#pragma once
// The device's guest account: table visitorUserInfo, at most one row.
#include <optional>

#include "core/db/ZRDataBase.h"
#include "core/records/UserInfoEntity.h"

class VisitorUserInfoDao : public ZRDataBase {
public:
    // Stores the guest account, replacing any earlier one; false (nothing changed) without a
    // `user_id`. An absent nickname is stored as NULL.
    [[nodiscard]] bool visitorRegister(const UserInfoEntity& entity);
    // Rewrite the stored row with the record's `user_id`, `nickname`, `is_visitor` and
    // `can_binding_guest`; true and no change when there is no row.
    [[nodiscard]] bool visitorLogin(const UserInfoEntity& entity);
    [[nodiscard]] bool visitorCompleteInfo(const UserInfoEntity& entity);
    // The stored guest account; none when there is none or the table step failed.
    std::optional<UserInfoEntity> getVisitorUserInfo();
    [[nodiscard]] bool createVisitorUserInfoTable();

private:
    [[nodiscard]] bool updateRow(const UserInfoEntity& entity);
};
