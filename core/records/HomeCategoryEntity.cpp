/*
 * Describes a category row: its id, name and timestamp, a flag for further content and the nested
 * videos. recordClass() builds the description once and shares it.
 */
#include "core/records/HomeCategoryEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& HomeCategoryEntity::recordClass() {
    // has_more is an entry of its own and is not worked out from video_list, so a short list does
    // not imply false.
    static const auto cls =
        records::describe<HomeCategoryEntity>("HomeCategoryEntity", {
                                                                        ZR_FIELD(HomeCategoryEntity, category_id),
                                                                        ZR_FIELD(HomeCategoryEntity, category_name),
                                                                        ZR_FIELD(HomeCategoryEntity, timestamp),
                                                                        ZR_FIELD(HomeCategoryEntity, has_more),
                                                                        ZR_FIELD(HomeCategoryEntity, video_list),
                                                                    });
    return cls;
}
