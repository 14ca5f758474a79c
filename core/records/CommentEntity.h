#pragma once
// One comment on a video.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records/SubCommentEntity.h"
#include "core/records/UserInfoEntity.h"
#include "core/records/ZRRecord.h"

struct CommentEntity : ZRRecord<CommentEntity> {
    std::optional<std::string> comment_date;  // display text
    std::optional<std::string> comment_id;
    std::optional<std::string> content;
    std::int64_t reply_count = 0;
    std::optional<std::string> image;  // absent when the comment has no picture
    std::optional<UserInfoEntity> comment_user;
    std::optional<std::vector<SubCommentEntity>> sub_comment;

    static const records::RecordClass& recordClass();
    bool operator==(const CommentEntity&) const = default;
};
