/*
 * Describes the single field of SearchVideoModel once, on first use, and hands out a reference
 * that stays valid until program exit.
 */
#include "core/records/SearchVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& SearchVideoModel::recordClass() {
    static const auto cls =
        records::describe<SearchVideoModel>("SearchVideoModel", {
                                                                    ZR_FIELD(SearchVideoModel, subject_list),
                                                                });
    return cls;
}
