#pragma once
// The subjects with their grades, and the ids of the grades the user follows.
#include <optional>
#include <string>
#include <vector>

#include "core/records/JsonValue.h"
#include "core/records/SubscriptionVideoEntity.h"
#include "core/records/ZRRecord.h"

struct SubscriptionVideoModel : ZRRecord<SubscriptionVideoModel> {
    std::optional<std::vector<SubscriptionVideoEntity>> subject_list;
    std::optional<std::vector<records::JsonValue>> subscription_ids;  // grade ids, edited in place

    static const records::RecordClass& recordClass();
    bool operator==(const SubscriptionVideoModel&) const = default;
};
