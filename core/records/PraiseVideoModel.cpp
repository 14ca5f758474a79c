/*
 * Maps the count as a text field, so a JSON number 12 is stored as text and written back as a
 * string.
 */
#include "core/records/PraiseVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& PraiseVideoModel::recordClass() {
    static const auto cls =
        records::describe<PraiseVideoModel>("PraiseVideoModel", {
                                                                    ZR_FIELD(PraiseVideoModel, praise_count),
                                                                });
    return cls;
}
