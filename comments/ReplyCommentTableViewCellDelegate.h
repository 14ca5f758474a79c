#pragma once
// The owner of the commented row of the all-replies screen: its "回复" button or its picture was
// tapped.
#include <string>

#include "platform/ui/Image.h"

class ReplyCommentTableViewCellDelegate {
public:
    virtual ~ReplyCommentTableViewCellDelegate() = default;
    virtual void toReplyCommentWithVideoid(const std::string& videoId, const std::string& parentId,
                                           const std::string& replyName) = 0;
    // The full picture, or none while it has not arrived.
    virtual void toShowCommentImageWithImage(const ui::ImagePtr& image) = 0;
};
