#pragma once
// All comments of a video. For now it holds the video it was opened with.
#include <memory>
#include <string>

#include "shell/ZRBaseViewController.h"

class AllCommentViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<AllCommentViewController> createAllCommentViewControllerWithVideoId(const std::string& videoId);

    std::string video_id;
};
