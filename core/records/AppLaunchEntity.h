#pragma once
// The launch reply: the launch picture and the switches copied into the stored user record.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct AppLaunchEntity : ZRRecord<AppLaunchEntity> {
    std::optional<std::string> launch_image;
    bool is_visitor = false;
    bool can_binding_guest = false;
    bool feedback_has_new_reply = false;
    bool open_ad = false;
    bool is_publish = false;

    static const records::RecordClass& recordClass();
    bool operator==(const AppLaunchEntity&) const = default;
};
