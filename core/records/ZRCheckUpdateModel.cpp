/*
 * Supplies the field table of ZRCheckUpdateModel; need_update stays false when the filled object
 * does not name it.
 */
#include "core/records/ZRCheckUpdateModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ZRCheckUpdateModel::recordClass() {
    static const auto cls =
        records::describe<ZRCheckUpdateModel>("ZRCheckUpdateModel", {
                                                                        ZR_FIELD(ZRCheckUpdateModel, need_update),
                                                                    });
    return cls;
}
