/*
 * Describes the catalogue data of a video, six texts and one order number, through a static object
 * built on the first call of recordClass().
 */
#include "core/records/DownloadVideoInfoEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& DownloadVideoInfoEntity::recordClass() {
    // Apart from video_id, these members share their names with DownVideoModel, whose catalogue
    // templates read them by name from a source record.
    static const auto cls = records::describe<DownloadVideoInfoEntity>(
        "DownloadVideoInfoEntity", {
                                       ZR_FIELD(DownloadVideoInfoEntity, video_id),
                                       ZR_FIELD(DownloadVideoInfoEntity, subject_id),
                                       ZR_FIELD(DownloadVideoInfoEntity, subject_name),
                                       ZR_FIELD(DownloadVideoInfoEntity, grade_name),
                                       ZR_FIELD(DownloadVideoInfoEntity, unit_id),
                                       ZR_FIELD(DownloadVideoInfoEntity, unit_name),
                                       ZR_FIELD(DownloadVideoInfoEntity, orderby),
                                   });
    return cls;
}
