/*
 * Describes the one stored number of this answer; hasRegister() is computed from it on demand and
 * so has no entry.
 */
#include "core/records/ForgotResultEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ForgotResultEntity::recordClass() {
    static const auto cls =
        records::describe<ForgotResultEntity>("ForgotResultEntity", {
                                                                        ZR_FIELD(ForgotResultEntity, fgt_result),
                                                                    });
    return cls;
}
