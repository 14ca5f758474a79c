/*
 * Supplies the field table of VideoEntity, over which ZRRecord's fill(), toDictionary() and
 * toFullDictionary() run.
 */
#include "core/records/VideoEntity.h"

#include "core/records/RecordMapping.h"

// A member left out of this table would be neither filled from JSON nor written to a dictionary,
// yet operator== would still compare it.
const records::RecordClass& VideoEntity::recordClass() {
    // The function-local static is built on the first call and kept until the program ends, so the
    // returned reference stays valid. Threads that meet at the first call wait for one
    // construction.
    static const auto cls = records::describe<VideoEntity>("VideoEntity", {
                                                                              ZR_FIELD(VideoEntity, video_id),
                                                                              ZR_FIELD(VideoEntity, video_title),
                                                                              ZR_FIELD(VideoEntity, video_image),
                                                                              ZR_FIELD(VideoEntity, youku_id),
                                                                              ZR_FIELD(VideoEntity, play_count),
                                                                              ZR_FIELD(VideoEntity, subject_name),
                                                                              ZR_FIELD(VideoEntity, subject_color),
                                                                              ZR_FIELD(VideoEntity, activity_url),
                                                                              ZR_FIELD(VideoEntity, is_activity),
                                                                              ZR_FIELD(VideoEntity, video_desc),
                                                                          });
    return cls;
}
