/*
 * Maps a flat record of texts, two flags and one integer, with no nested records. Each entry's
 * kind follows from the member's declared type, so changing a type in the header changes the
 * conversion without an edit here. The key follows the member's name in the same way, so a rename
 * would stop the field from matching the JSON.
 */
#include "core/records/RecommendEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& RecommendEntity::recordClass() {
    // A new member must also be added to this list: without an entry it still takes part in
    // operator==, but is neither filled nor written. Texts such as play_count also accept JSON
    // numbers and keep them as text.
    static const auto cls =
        records::describe<RecommendEntity>("RecommendEntity", {
                                                                  ZR_FIELD(RecommendEntity, activity_url),
                                                                  ZR_FIELD(RecommendEntity, grade_name),
                                                                  ZR_FIELD(RecommendEntity, is_activity),
                                                                  ZR_FIELD(RecommendEntity, is_finished),
                                                                  ZR_FIELD(RecommendEntity, orderby),
                                                                  ZR_FIELD(RecommendEntity, play_count),
                                                                  ZR_FIELD(RecommendEntity, subject_color),
                                                                  ZR_FIELD(RecommendEntity, subject_id),
                                                                  ZR_FIELD(RecommendEntity, subject_name),
                                                                  ZR_FIELD(RecommendEntity, unit_id),
                                                                  ZR_FIELD(RecommendEntity, unit_name),
                                                                  ZR_FIELD(RecommendEntity, video_desc),
                                                                  ZR_FIELD(RecommendEntity, video_id),
                                                                  ZR_FIELD(RecommendEntity, video_image),
                                                                  ZR_FIELD(RecommendEntity, video_size),
                                                                  ZR_FIELD(RecommendEntity, video_title),
                                                                  ZR_FIELD(RecommendEntity, youku_id),
                                                              });
    return cls;
}
