/*
 * Describes a comment together with its nested user record and list of replies, so the description
 * spans a small tree of records. recordClass() builds it on first use and returns the same object
 * afterwards.
 */
#include "core/records/CommentEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& CommentEntity::recordClass() {
    // reply_count and sub_comment are separate entries: nothing here derives the number from the
    // list's length, so the two can differ.
    static const auto cls = records::describe<CommentEntity>("CommentEntity", {
                                                                                  ZR_FIELD(CommentEntity, comment_date),
                                                                                  ZR_FIELD(CommentEntity, comment_id),
                                                                                  ZR_FIELD(CommentEntity, content),
                                                                                  ZR_FIELD(CommentEntity, reply_count),
                                                                                  ZR_FIELD(CommentEntity, image),
                                                                                  ZR_FIELD(CommentEntity, comment_user),
                                                                                  ZR_FIELD(CommentEntity, sub_comment),
                                                                              });
    return cls;
}
