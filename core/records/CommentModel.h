/*
 * Wraps an optional list of CommentEntity; equality goes element by element, so the same comments
 * in another order differ.
 */
#pragma once
// One page of a video's comments.
#include <optional>
#include <string>
#include <vector>

#include "core/records/CommentEntity.h"
#include "core/records/ZRRecord.h"

struct CommentModel : ZRRecord<CommentModel> {
    std::optional<std::vector<CommentEntity>> comment_list;

    static const records::RecordClass& recordClass();
    bool operator==(const CommentModel&) const = default;
};
