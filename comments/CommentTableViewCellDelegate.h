#pragma once
// The owner of a comment row: its reply button or its picture was tapped.
#include <string>

#include "platform/ui/Image.h"

class CommentTableViewCellDelegate {
public:
    virtual ~CommentTableViewCellDelegate() = default;
    virtual void gotoAllReplyViewWithComment_id(const std::string& commentId) = 0;
    virtual void gotoShowImageViewWithImage(const ui::ImagePtr& image) = 0;
};
