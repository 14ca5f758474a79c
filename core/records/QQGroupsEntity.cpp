/*
 * Maps three texts and one integer; the integer is written out even when it was never received, as
 * 0, whereas a text that is absent is left out of the plain dictionary.
 */
#include "core/records/QQGroupsEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& QQGroupsEntity::recordClass() {
    static const auto cls =
        records::describe<QQGroupsEntity>("QQGroupsEntity", {
                                                                ZR_FIELD(QQGroupsEntity, group_name),
                                                                ZR_FIELD(QQGroupsEntity, group_code),
                                                                ZR_FIELD(QQGroupsEntity, status),
                                                                ZR_FIELD(QQGroupsEntity, group_key_ios),
                                                            });
    return cls;
}
