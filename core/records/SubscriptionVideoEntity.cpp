/*
 * Describes a subject's name and its list of grades in one static object, which recordClass()
 * creates when first called and then returns unchanged.
 */
#include "core/records/SubscriptionVideoEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& SubscriptionVideoEntity::recordClass() {
    static const auto cls = records::describe<SubscriptionVideoEntity>(
        "SubscriptionVideoEntity", {
                                       ZR_FIELD(SubscriptionVideoEntity, subject_name),
                                       ZR_FIELD(SubscriptionVideoEntity, grade_list),
                                   });
    return cls;
}
