/*
 * Stores praise marks for videos, together with the details the record carried when first marked.
 * Marking looks the video up, then inserts the full record or, for a known video, touches the
 * praise flag alone. The lookup also creates the table, so it has to come before either write.
 */
#include "core/db/VideoDetailDao.h"

#include <nlohmann/json.hpp>

bool VideoDetailDao::createVideoDetailTable() {
    // SQLite picks a column's affinity from the declared type: "navrchar" contains "char", so
    // these columns hold text, and a praise_count bound as 12 reads back as "12". An existing
    // table is left as it is, so editing this list does not alter stored databases.
    return createTable(
        "videoDetail (video_id nvarchar(50) primary key,video_image nvarchar(150),video_title navrchar(150),"
        "youku_id navrchar(150),total_comment integer,play_count navrchar(50),video_description text,"
        "can_download integer,is_download integer,has_more_related integer,is_collected integer,"
        "is_praise integer,praise_count navrchar(50))");
}

bool VideoDetailDao::localPraiseWithVideoDetailModel(const VideoDetailModel& model) {
    if (!model.video_id) return false;
    if (selectVideoExistWithVideoId(*model.video_id)) return updateForVideoDetailTable(*model.video_id);
    return insertDataForVideoDetailTable(model);
}

bool VideoDetailDao::VideoHasPraiseWithVideoId(const std::string& videoId) {
    if (!createVideoDetailTable()) return false;
    const auto row = selectSingleData("select * from videoDetail where video_id = ?", {videoId});
    return row && VideoDetailModel::fromJson(*row).is_praise;
}

bool VideoDetailDao::selectVideoExistWithVideoId(const std::string& videoId) {
    if (!createVideoDetailTable()) return false;
    return selectSingleData("select * from videoDetail where video_id = ?", {videoId}).has_value();
}

bool VideoDetailDao::insertDataForVideoDetailTable(const VideoDetailModel& model) {
    if (!model.video_id) return false;
    return insertObjectData(
        "insert into videoDetail (video_id,video_image,video_title,youku_id,total_comment,play_count,"
        "video_description,can_download,is_download,has_more_related,is_collected,is_praise,praise_count) "
        "values (:video_id,:video_image,:video_title,:youku_id,:total_comment,:play_count,:video_description,"
        ":can_download,:is_download,:has_more_related,:is_collected,:is_praise,:praise_count)",
        withNulls(model.toDictionary(),
                  {"video_image", "video_title", "youku_id", "play_count", "video_description", "praise_count"}));
}

bool VideoDetailDao::updateForVideoDetailTable(const std::string& videoId) {
    // Only the flag changes: praise_count and the other details stay as first inserted.
    return updataSingleData("update videoDetail set is_praise = 1 where video_id = ?", {videoId});
}
