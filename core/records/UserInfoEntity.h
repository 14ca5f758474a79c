#pragma once
// One user: the signed-in user, the guest account, or a comment's author. An empty or absent
// `user_id` in the stored record means that nobody is signed in.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct UserInfoEntity : ZRRecord<UserInfoEntity> {
    std::optional<std::string> user_id;
    std::optional<std::string> nickname;
    std::optional<std::string> avatar;
    std::int64_t level = 0;
    bool should_bind = false;
    bool is_visitor = false;
    bool can_binding_guest = false;
    bool feedback_has_new_reply = false;
    bool open_ad = false;
    bool is_publish = false;

    static const records::RecordClass& recordClass();
    bool operator==(const UserInfoEntity&) const = default;
};
