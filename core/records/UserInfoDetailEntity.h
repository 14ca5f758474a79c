/*
 * Keeps profile values as optional text, including age and birthday, so that a value not given
 * differs from an empty string; recordClass() describes the same members.
 */
#pragma once
// The user's profile.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct UserInfoDetailEntity : ZRRecord<UserInfoDetailEntity> {
    std::optional<std::string> age;
    std::optional<std::string> avatar;
    std::optional<std::string> birthday;
    std::optional<std::string> city_id;
    std::optional<std::string> login_name;
    std::optional<std::string> mobile;
    std::optional<std::string> nickname;
    std::optional<std::string> profession;
    std::optional<std::string> province_id;
    std::optional<std::string> region;
    std::optional<std::string> school;
    std::optional<std::string> security_login_name;
    std::optional<std::string> security_mobile;
    // Being a plain integer, it cannot tell a missing value from a 0 that was given, unlike the
    // optional members around it.
    std::int64_t sex = 0;
    std::optional<std::string> sex_info;
    std::optional<std::string> specialty;

    static const records::RecordClass& recordClass();
    bool operator==(const UserInfoDetailEntity&) const = default;
};
