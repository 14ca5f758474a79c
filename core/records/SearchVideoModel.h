/*
 * The outer level of a nested result: each element of the list is a SearchSubjectEntity, which
 * carries its own list of videos.
 */
#pragma once
// Search hits grouped by subject.
#include <optional>
#include <string>
#include <vector>

#include "core/records/SearchSubjectEntity.h"
#include "core/records/ZRRecord.h"

struct SearchVideoModel : ZRRecord<SearchVideoModel> {
    std::optional<std::vector<SearchSubjectEntity>> subject_list;

    static const records::RecordClass& recordClass();
    bool operator==(const SearchVideoModel&) const = default;
};
