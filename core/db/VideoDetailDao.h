#pragma once
// Praise marks of videos given while signed out: table videoDetail, one row per video.
#include <string>

#include "core/db/ZRDataBase.h"
#include "core/records/VideoDetailModel.h"

class VideoDetailDao : public ZRDataBase {
public:
    // Marks the video: sets is_praise to 1 in its row, or inserts a row with the record's
    // fields (absent texts as NULL). False without a `video_id`.
    [[nodiscard]] bool localPraiseWithVideoDetailModel(const VideoDetailModel& model);
    // True when the video's row has is_praise 1.
    bool VideoHasPraiseWithVideoId(const std::string& videoId);
    [[nodiscard]] bool createVideoDetailTable();
    bool selectVideoExistWithVideoId(const std::string& videoId);
    [[nodiscard]] bool insertDataForVideoDetailTable(const VideoDetailModel& model);
    [[nodiscard]] bool updateForVideoDetailTable(const std::string& videoId);
};
