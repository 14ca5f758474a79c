/*
 * Wraps the application list in a record.
 */
#pragma once
// The maker's other applications.
#include <optional>
#include <string>
#include <vector>

#include "core/records/AppFamilyEntity.h"
#include "core/records/ZRRecord.h"

struct AppFamilyModel : ZRRecord<AppFamilyModel> {
    std::optional<std::vector<AppFamilyEntity>> app_list;

    static const records::RecordClass& recordClass();
    // An unset list and an empty one compare as different.
    bool operator==(const AppFamilyModel&) const = default;
};
