/*
 * Supplies the one-entry field table through which a VideoModel's list of nested VideoEntity
 * records is filled and written.
 */
#include "core/records/VideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& VideoModel::recordClass() {
    static const auto cls = records::describe<VideoModel>("VideoModel", {
                                                                            ZR_FIELD(VideoModel, video_list),
                                                                        });
    return cls;
}
