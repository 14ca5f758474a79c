/*
 * Pairs a subject's name with its GradeEntity records; both are optional, so a missing name or
 * list stays distinct from an empty one.
 */
#pragma once
// One subject with its grades.
#include <optional>
#include <string>
#include <vector>

#include "core/records/GradeEntity.h"
#include "core/records/ZRRecord.h"

struct SubscriptionVideoEntity : ZRRecord<SubscriptionVideoEntity> {
    std::optional<std::string> subject_name;
    std::optional<std::vector<GradeEntity>> grade_list;

    static const records::RecordClass& recordClass();
    bool operator==(const SubscriptionVideoEntity&) const = default;
};
