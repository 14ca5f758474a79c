/*
 * Describes the three text fields of UnitModel, building the description on demand so that it does
 * not depend on the initialisation order of statics in other source files.
 */
#include "core/records/UnitModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& UnitModel::recordClass() {
    static const auto cls = records::describe<UnitModel>("UnitModel", {
                                                                          ZR_FIELD(UnitModel, unit_id),
                                                                          ZR_FIELD(UnitModel, unit_image),
                                                                          ZR_FIELD(UnitModel, unit_name),
                                                                      });
    return cls;
}
