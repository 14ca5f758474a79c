/*
 * Describes a grade by its id, name and subscription flag. The static object is built on the first
 * call of recordClass(), and later calls return the same reference.
 */
#include "core/records/GradeEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& GradeEntity::recordClass() {
    static const auto cls = records::describe<GradeEntity>("GradeEntity", {
                                                                              ZR_FIELD(GradeEntity, grade_id),
                                                                              ZR_FIELD(GradeEntity, grade_name),
                                                                              ZR_FIELD(GradeEntity, is_subscription),
                                                                          });
    return cls;
}
