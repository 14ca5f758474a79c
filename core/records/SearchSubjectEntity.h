/*
 * Holds one subject's identity and count beside its videos, with recordClass() describing the
 * members by name and operator== comparing them all.
 */
#pragma once
// The search hits of one subject.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoListModel.h"
#include "core/records/ZRRecord.h"

struct SearchSubjectEntity : ZRRecord<SearchSubjectEntity> {
    std::optional<std::string> subject_id;
    std::optional<std::string> subject_name;
    std::int64_t total_count = 0;
    // An absent list and an empty one compare as different.
    std::optional<std::vector<VideoListModel>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const SearchSubjectEntity&) const = default;
};
