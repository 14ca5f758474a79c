#include "comments/AllCommentViewController.h"

std::shared_ptr<AllCommentViewController> AllCommentViewController::createAllCommentViewControllerWithVideoId(
    const std::string& videoId) {
    auto screen = std::make_shared<AllCommentViewController>();
    screen->video_id = videoId;
    return screen;
}
