/*
 * Supplies the one-entry field table through which a ZRSubjectModel's subject_list is filled and
 * written as nested category records.
 */
#include "core/records/ZRSubjectModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ZRSubjectModel::recordClass() {
    static const auto cls =
        records::describe<ZRSubjectModel>("ZRSubjectModel", {
                                                                ZR_FIELD(ZRSubjectModel, subject_list),
                                                            });
    return cls;
}
