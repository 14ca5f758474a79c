/*
 * Keeps the signed-in user as one dictionary in the user defaults and reads it anew on each query,
 * with no cached copy, so a save or a sign-out shows in the very next call.
 */
#include "core/UserSession.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

using foundation::Json;
using foundation::UserDefaults;

std::optional<UserInfoEntity> UserSession::getUserInfoEntity() {
    const Json dict = UserDefaults::standard().dictionaryForKey(UserDefaultLoginInfoKey);
    // signOut leaves an empty object under the key, which counts as no record here.
    if (!dict.is_object() || dict.empty()) return std::nullopt;
    return UserInfoEntity::fromJson(dict);
}

std::string UserSession::storedUserId() {
    const auto user = getUserInfoEntity();
    return user && user->user_id ? *user->user_id : std::string();
}

bool UserSession::islogin() { return storedUserId().empty(); }

bool UserSession::saveUserInfoEntity(const std::optional<UserInfoEntity>& entity) {
    if (!entity) return true;
    Json dict = entity->toFullDictionary();
    if (dict.empty()) return true;
    auto& defaults = UserDefaults::standard();
    defaults.setObject(UserDefaultLoginInfoKey, dict);
    // On disk before the screen acknowledges the change; a failed write is logged and retried.
    return defaults.writeNow();
}

bool UserSession::recordIsOnDisk() { return UserDefaults::standard().writeNow(); }

void UserSession::signOut(const std::function<void(const std::string& signedOut)>& queueStep) {
    // Read before the record is emptied; afterwards storedUserId() would give "" and queueStep
    // could not tell whose downloads it deals with.
    const std::string signedOut = storedUserId();
    auto& defaults = UserDefaults::standard();
    defaults.setObject(UserDefaultLoginInfoKey, Json::object());
    if (queueStep) queueStep(signedOut);
    (void)defaults.synchronize();
}
