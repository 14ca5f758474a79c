/*
 * Supplies the one-entry field table through which a ZRGradeModel's list of categories is filled
 * and written as nested records.
 */
#include "core/records/ZRGradeModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ZRGradeModel::recordClass() {
    static const auto cls = records::describe<ZRGradeModel>("ZRGradeModel", {
                                                                                ZR_FIELD(ZRGradeModel, grade_list),
                                                                            });
    return cls;
}
