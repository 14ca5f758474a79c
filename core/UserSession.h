#pragma once
// Who is signed in: the stored user record, the dictionary under UserDefaultLoginInfoKey in the
// user defaults (one entry per UserInfoEntity field). Somebody is signed in when its `user_id` is
// a non-empty text.
#include <functional>
#include <optional>
#include <string>

#include "core/records/UserInfoEntity.h"

// The signed-in user record: a dictionary with one entry per UserInfoEntity field.
inline constexpr char UserDefaultLoginInfoKey[] = "UserDefaultLoginInfoKey";

class UserSession {
public:
    // True when NOBODY is signed in (no record, or no or an empty `user_id`).
    static bool islogin();
    // The record from the stored dictionary when it has at least one entry.
    static std::optional<UserInfoEntity> getUserInfoEntity();
    // Stores the record's dictionary form and waits until the store's file holds it. Answers false
    // when the file could not take it: the record stays stored in memory and the store writes it
    // once the disk takes it (tried again every few seconds while the app runs). None, or a record
    // of no fields, stores nothing (true).
    static bool saveUserInfoEntity(const std::optional<UserInfoEntity>& entity);
    // Whether the store's file holds the stored record as it stands (what is unsaved is written
    // first, again after a failed write, and waited for).
    [[nodiscard]] static bool recordIsOnDisk();
    // The stored `user_id`, "" when there is none.
    static std::string storedUserId();
    // Signs out: stores an empty record, runs `queueStep` with the `user_id` signed out ("" when
    // nobody was signed in), which does what the caller's road does with the download queue, then
    // writes the user defaults out (a failed write is logged and retried).
    static void signOut(const std::function<void(const std::string& signedOut)>& queueStep = {});
};
