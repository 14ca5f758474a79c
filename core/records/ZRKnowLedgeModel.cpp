/*
 * Supplies the one-entry field table through which a ZRKnowLedgeModel's knowledge_list is filled
 * and written as nested category records.
 */
#include "core/records/ZRKnowLedgeModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ZRKnowLedgeModel::recordClass() {
    static const auto cls =
        records::describe<ZRKnowLedgeModel>("ZRKnowLedgeModel", {
                                                                    ZR_FIELD(ZRKnowLedgeModel, knowledge_list),
                                                                });
    return cls;
}
