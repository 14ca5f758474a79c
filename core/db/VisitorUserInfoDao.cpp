/*
 * Keeps one guest account in SQLite. Registering replaces the whole content of the table, while
 * login and completing the info share one rewrite of the row already there. Each entry point makes
 * sure the table exists before it reads or writes.
 */
#include "core/db/VisitorUserInfoDao.h"

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kVisitorTable = "visitorUserInfo";
}

bool VisitorUserInfoDao::createVisitorUserInfoTable() {
    createDB();
    if (!dbQueue.isOpen()) return false;
    // A lookup that fails counts as "not there"; createTable then runs with "if not exists", which
    // does no harm to an existing table.
    if (dbQueue.tableExists(kVisitorTable).value_or(false)) return true;
    return createTable(
        "visitorUserInfo (user_id nvarchar(50) primary key,nickname navrchar(50),is_visitor integer,"
        "can_binding_guest integer)");
}

bool VisitorUserInfoDao::visitorRegister(const UserInfoEntity& entity) {
    if (!createVisitorUserInfoTable() || !entity.user_id) return false;
    const auto dict = withNulls(entity.toDictionary(), {"nickname"});
    // One row only: the new account replaces any earlier one, or nothing changes.
    return inTransaction([&](db::Connection& connection) {
        // Both statements use runUpdate on the transaction's own connection, because the other
        // operations call createDB first, which may replace dbQueue. If the delete fails, the
        // insert is skipped.
        return runUpdate(connection, "delete from visitorUserInfo", nullptr, {}) &&
               runUpdate(connection,
                         "insert into visitorUserInfo (user_id,nickname,is_visitor,can_binding_guest) "
                         "values (:user_id,:nickname,:is_visitor,:can_binding_guest)",
                         &dict, {});
    });
}

bool VisitorUserInfoDao::updateRow(const UserInfoEntity& entity) {
    if (!createVisitorUserInfoTable() || !entity.user_id) return false;
    // No where clause is needed with at most one row, and user_id itself may change: a stored row
    // a/"Ann" updated with user b and no nickname becomes b/NULL.
    return updataObjectData(
        "update visitorUserInfo set user_id = :user_id,nickname = :nickname,is_visitor = :is_visitor,"
        "can_binding_guest = :can_binding_guest",
        withNulls(entity.toDictionary(), {"nickname"}));
}

bool VisitorUserInfoDao::visitorLogin(const UserInfoEntity& entity) { return updateRow(entity); }

bool VisitorUserInfoDao::visitorCompleteInfo(const UserInfoEntity& entity) { return updateRow(entity); }

std::optional<UserInfoEntity> VisitorUserInfoDao::getVisitorUserInfo() {
    if (!createVisitorUserInfoTable()) return std::nullopt;
    const auto rows = selectAllData("select * from visitorUserInfo");
    // A failed select also arrives as an empty list, so it reads as no account.
    if (rows.empty()) return std::nullopt;
    return UserInfoEntity::fromJson(rows.front());
}
