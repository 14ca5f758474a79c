/*
 * Describes the detail record of a video, with its counts, flags and lists, in one static object
 * that recordClass() fills on its first call and returns from then on.
 */
#include "core/records/VideoDetailModel.h"

#include "core/records/RecordMapping.h"

// The returned reference is const and lasts until the program's statics are destroyed, so callers
// may hold it without owning it.
const records::RecordClass& VideoDetailModel::recordClass() {
    // Each entry names a member of VideoDetailModel, so removing or renaming one there must be
    // matched here. Conversely, a new member that is not listed is missing from the description
    // without any error from this function. The template argument, the name string and the first
    // argument of each ZR_FIELD all have to refer to the same record.
    static const auto cls = records::describe<VideoDetailModel>(
        "VideoDetailModel", {
                                ZR_FIELD(VideoDetailModel, play_count),
                                ZR_FIELD(VideoDetailModel, video_description),
                                ZR_FIELD(VideoDetailModel, video_id),
                                ZR_FIELD(VideoDetailModel, video_image),
                                ZR_FIELD(VideoDetailModel, video_title),
                                ZR_FIELD(VideoDetailModel, youku_id),
                                ZR_FIELD(VideoDetailModel, total_comment),
                                ZR_FIELD(VideoDetailModel, app_download_url),
                                ZR_FIELD(VideoDetailModel, app_image),
                                ZR_FIELD(VideoDetailModel, app_name),
                                ZR_FIELD(VideoDetailModel, app_skip_code),
                                ZR_FIELD(VideoDetailModel, share_url),
                                ZR_FIELD(VideoDetailModel, comment_list),
                                ZR_FIELD(VideoDetailModel, related_video),
                                ZR_FIELD(VideoDetailModel, can_download),
                                ZR_FIELD(VideoDetailModel, is_download),
                                ZR_FIELD(VideoDetailModel, has_more_related),
                                ZR_FIELD(VideoDetailModel, is_collected),
                                ZR_FIELD(VideoDetailModel, is_praise),
                                ZR_FIELD(VideoDetailModel, praise_count),
                                ZR_FIELD(VideoDetailModel, continuous_play_videos),
                                ZR_FIELD(VideoDetailModel, continuous_play_current_index),
                            });
    return cls;
}
