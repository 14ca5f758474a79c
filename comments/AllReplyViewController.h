#pragma once
// One comment with all its replies. For now it holds what it was opened with.
#include <memory>
#include <optional>
#include <string>

#include "shell/ZRBaseViewController.h"

class AllReplyViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<AllReplyViewController> createAllReplyViewControllerWithVideoId(
        const std::string& videoId, const std::string& commentId, const std::string& parentId,
        const std::optional<std::string>& replyId, const std::optional<std::string>& replyName);

    std::string video_id;
    std::string comment_id;
    std::string parent_id;
    std::optional<std::string> reply_id;
    std::optional<std::string> reply_name;
};
