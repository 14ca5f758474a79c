/*
 * Supplies the field table of VideoListModel, which the base's filling and writing use. The table
 * holds texts, one flag and two whole numbers, and the members' own types tell them apart.
 */
#include "core/records/VideoListModel.h"

#include "core/records/RecordMapping.h"

// Keep this table in step with the struct: a member missing here keeps its default after
// fromJson() and does not show up in either dictionary form.
const records::RecordClass& VideoListModel::recordClass() {
    // Built once, on the first call; later calls return the same object. The base's objectId is
    // not listed, because the id belongs to ZRRecord and not to this table.
    static const auto cls =
        records::describe<VideoListModel>("VideoListModel", {
                                                                ZR_FIELD(VideoListModel, grade_name),
                                                                ZR_FIELD(VideoListModel, is_finished),
                                                                ZR_FIELD(VideoListModel, subject_id),
                                                                ZR_FIELD(VideoListModel, subject_name),
                                                                ZR_FIELD(VideoListModel, subject_color),
                                                                ZR_FIELD(VideoListModel, unit_id),
                                                                ZR_FIELD(VideoListModel, unit_name),
                                                                ZR_FIELD(VideoListModel, video_id),
                                                                ZR_FIELD(VideoListModel, video_length),
                                                                ZR_FIELD(VideoListModel, video_size),
                                                                ZR_FIELD(VideoListModel, video_title),
                                                                ZR_FIELD(VideoListModel, video_image),
                                                                ZR_FIELD(VideoListModel, orderby),
                                                            });
    return cls;
}
