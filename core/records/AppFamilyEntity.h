#pragma once
// One application of the maker.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct AppFamilyEntity : ZRRecord<AppFamilyEntity> {
    std::optional<std::string> app_description;
    std::optional<std::string> app_id;
    std::optional<std::string> app_logo;
    std::optional<std::string> app_name;
    std::optional<std::string> download_url;  // store address
    std::optional<std::string> skip_code;     // URL scheme that opens the application

    static const records::RecordClass& recordClass();
    bool operator==(const AppFamilyEntity&) const = default;
};
