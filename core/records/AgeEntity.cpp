/*
 * Describes the single age field so that generic record code can map it by name.
 */
#include "core/records/AgeEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& AgeEntity::recordClass() {
    static const auto cls = records::describe<AgeEntity>("AgeEntity", {
                                                                          ZR_FIELD(AgeEntity, age),
                                                                      });
    return cls;
}
