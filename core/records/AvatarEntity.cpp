/*
 * Describes the single text of this record to the mapping; the description is built once, on the
 * first call of recordClass().
 */
#include "core/records/AvatarEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& AvatarEntity::recordClass() {
    static const auto cls = records::describe<AvatarEntity>("AvatarEntity", {
                                                                                ZR_FIELD(AvatarEntity, avatar_url),
                                                                            });
    return cls;
}
