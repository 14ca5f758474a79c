/*
 * Gives the generic mapping a one-entry table for the search text; a function-local static builds
 * it once, even when threads race for it.
 */
#include "core/records/LSearchRecordsModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& LSearchRecordsModel::recordClass() {
    static const auto cls =
        records::describe<LSearchRecordsModel>("LSearchRecordsModel", {
                                                                          ZR_FIELD(LSearchRecordsModel, search_text),
                                                                      });
    return cls;
}
