/*
 * Supplies the description of SubCommentEntity, made once and shared by all callers of
 * recordClass().
 */
#include "core/records/SubCommentEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& SubCommentEntity::recordClass() {
    // The list mixes plain text and a count with a RecordDate and two UserInfoEntity records, so
    // changing a member's type in the struct also changes what its entry here describes. The
    // entries follow the order in which the struct declares its members.
    static const auto cls =
        records::describe<SubCommentEntity>("SubCommentEntity", {
                                                                    ZR_FIELD(SubCommentEntity, comment_date),
                                                                    ZR_FIELD(SubCommentEntity, comment_id),
                                                                    ZR_FIELD(SubCommentEntity, content),
                                                                    ZR_FIELD(SubCommentEntity, reply_count),
                                                                    ZR_FIELD(SubCommentEntity, real_date),
                                                                    ZR_FIELD(SubCommentEntity, comment_user),
                                                                    ZR_FIELD(SubCommentEntity, reply_user),
                                                                });
    return cls;
}
