/*
 * Describes the reply record whose one field is a list of nested AppFamilyEntity records, each
 * having its own table.
 */
#include "core/records/AppFamilyModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& AppFamilyModel::recordClass() {
    static const auto cls = records::describe<AppFamilyModel>("AppFamilyModel", {
                                                                                    ZR_FIELD(AppFamilyModel, app_list),
                                                                                });
    return cls;
}
