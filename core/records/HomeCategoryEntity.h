/*
 * Groups a category's id and name with an optional list of its videos.
 */
#pragma once
// One category row of the home page.
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoListModel.h"
#include "core/records/ZRRecord.h"

struct HomeCategoryEntity : ZRRecord<HomeCategoryEntity> {
    std::optional<std::string> category_id;
    std::optional<std::string> category_name;
    // Held as text; nothing in this record parses it into a time.
    std::optional<std::string> timestamp;
    bool has_more = false;
    // Absent until assigned, which differs from a row that has an empty list.
    std::optional<std::vector<VideoListModel>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const HomeCategoryEntity&) const = default;
};
