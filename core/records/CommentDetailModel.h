/*
 * Wraps one optional CommentEntity; the replies are not held here but in that record's sub_comment
 * list.
 */
#pragma once
// One comment with its replies.
#include <optional>
#include <string>

#include "core/records/CommentEntity.h"
#include "core/records/ZRRecord.h"

struct CommentDetailModel : ZRRecord<CommentDetailModel> {
    std::optional<CommentEntity> comment;

    static const records::RecordClass& recordClass();
    bool operator==(const CommentDetailModel&) const = default;
};
