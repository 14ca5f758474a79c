#pragma once
// The owner of a reply row of the all-replies screen: the row's "回复" button was tapped.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/RecordDate.h"

class ReplySubCommentTableViewCellDelegate {
public:
    virtual ~ReplySubCommentTableViewCellDelegate() = default;
    virtual void toReplyUserCommentWithVideoid(const std::string& videoId, const std::string& parentId,
                                               const std::string& replyId, const std::string& replyName,
                                               const std::optional<records::RecordDate>& realDate, double cellHight,
                                               std::int64_t indexRow) = 0;
};
