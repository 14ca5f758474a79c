/*
 * Couples a grade's id and name, absent until set, with a subscription flag that is false until
 * set.
 */
#pragma once
// One grade of a subject.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct GradeEntity : ZRRecord<GradeEntity> {
    std::optional<std::string> grade_id;
    std::optional<std::string> grade_name;
    bool is_subscription = false;

    static const records::RecordClass& recordClass();
    bool operator==(const GradeEntity&) const = default;
};
