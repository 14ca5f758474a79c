/*
 * Maps one list of nested records; the element table comes from QQGroupsEntity::recordClass,
 * reached through the field's element operations.
 */
#include "core/records/QQGroupsModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& QQGroupsModel::recordClass() {
    static const auto cls = records::describe<QQGroupsModel>("QQGroupsModel", {
                                                                                  ZR_FIELD(QQGroupsModel, qq_groups),
                                                                              });
    return cls;
}
