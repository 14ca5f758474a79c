/*
 * Maps a flag and a count; the flag is read from any scalar that converts to a boolean and is
 * written back as 1 or 0, not as true or false.
 */
#include "core/records/PraiseCategoryModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& PraiseCategoryModel::recordClass() {
    static const auto cls =
        records::describe<PraiseCategoryModel>("PraiseCategoryModel", {
                                                                          ZR_FIELD(PraiseCategoryModel, is_success),
                                                                          ZR_FIELD(PraiseCategoryModel, praise_count),
                                                                      });
    return cls;
}
