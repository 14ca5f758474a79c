#include "comments/WriteCommentViewController.h"

std::shared_ptr<WriteCommentViewController> WriteCommentViewController::createWriteCommentViewControllerWithVideoId(
    const std::string& videoId, bool isShowButton, const std::optional<std::string>& parentId,
    const std::optional<std::string>& replyId, const std::optional<std::string>& replyName) {
    auto screen = std::make_shared<WriteCommentViewController>();
    screen->video_id = videoId;
    screen->isShowButton = isShowButton;
    screen->parent_id = parentId;
    screen->reply_id = replyId;
    screen->reply_name = replyName;
    return screen;
}
