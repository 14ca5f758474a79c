/*
 * Describes UnitListModel through its one field, a list of UnitModel records, and keeps that
 * description for the life of the program.
 */
#include "core/records/UnitListModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& UnitListModel::recordClass() {
    static const auto cls = records::describe<UnitListModel>("UnitListModel", {
                                                                                  ZR_FIELD(UnitListModel, unit_list),
                                                                              });
    return cls;
}
