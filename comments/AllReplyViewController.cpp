#include "comments/AllReplyViewController.h"

std::shared_ptr<AllReplyViewController> AllReplyViewController::createAllReplyViewControllerWithVideoId(
    const std::string& videoId, const std::string& commentId, const std::string& parentId,
    const std::optional<std::string>& replyId, const std::optional<std::string>& replyName) {
    auto screen = std::make_shared<AllReplyViewController>();
    screen->video_id = videoId;
    screen->comment_id = commentId;
    screen->parent_id = parentId;
    screen->reply_id = replyId;
    screen->reply_name = replyName;
    return screen;
}
