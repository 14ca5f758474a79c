#pragma once
// The comment editor. For now it holds what it was opened with.
#include <memory>
#include <optional>
#include <string>

#include "shell/ZRBaseViewController.h"

class WriteCommentViewController : public ZRBaseViewController {
public:
    // Without a parent id, reply id and reply name it writes a top-level comment on the video.
    static std::shared_ptr<WriteCommentViewController> createWriteCommentViewControllerWithVideoId(
        const std::string& videoId, bool isShowButton, const std::optional<std::string>& parentId,
        const std::optional<std::string>& replyId, const std::optional<std::string>& replyName);

    std::string video_id;
    bool isShowButton = false;
    std::optional<std::string> parent_id;
    std::optional<std::string> reply_id;
    std::optional<std::string> reply_name;
};
