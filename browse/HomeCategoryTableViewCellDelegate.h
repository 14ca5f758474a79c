#pragma once
// Hears the taps of a home category row: its "更多" button and its video tiles.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/VideoListModel.h"

class HomeCategoryTableViewCellDelegate {
public:
    virtual ~HomeCategoryTableViewCellDelegate() = default;
    // The row's id (its category's `category_id`) and the category name it shows.
    virtual void gotoMoreVideoWithVideo_id(const std::string& rowId, const std::string& categoryName) = 0;
    // The tapped tile's index in the row's list of videos.
    virtual void gotoVideoDetaViewWithIndex(std::int64_t index, const std::vector<VideoListModel>& listArray) = 0;
};
