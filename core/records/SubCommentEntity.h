#pragma once
// One reply to a comment.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/RecordDate.h"
#include "core/records/UserInfoEntity.h"
#include "core/records/ZRRecord.h"

struct SubCommentEntity : ZRRecord<SubCommentEntity> {
    std::optional<std::string> comment_date;  // display text
    std::optional<std::string> comment_id;
    std::optional<std::string> content;
    std::int64_t reply_count = 0;
    std::optional<records::RecordDate> real_date;  // handed on with an answer to the reply
    std::optional<UserInfoEntity> comment_user;
    std::optional<UserInfoEntity> reply_user;  // absent when the reply answers the comment itself

    static const records::RecordClass& recordClass();
    bool operator==(const SubCommentEntity&) const = default;
};
