#pragma once
// The QQ groups the application invites users to.
#include <optional>
#include <string>
#include <vector>

#include "core/records/QQGroupsEntity.h"
#include "core/records/ZRRecord.h"

struct QQGroupsModel : ZRRecord<QQGroupsModel> {
    std::optional<std::vector<QQGroupsEntity>> qq_groups;

    static const records::RecordClass& recordClass();
    bool operator==(const QQGroupsModel&) const = default;
};
