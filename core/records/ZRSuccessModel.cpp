/*
 * Supplies the field table of ZRSuccessModel; without an is_success member the field stays 0,
 * which isSuccess() reads as no.
 */
#include "core/records/ZRSuccessModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ZRSuccessModel::recordClass() {
    static const auto cls =
        records::describe<ZRSuccessModel>("ZRSuccessModel", {
                                                                ZR_FIELD(ZRSuccessModel, is_success),
                                                            });
    return cls;
}
