#pragma once
// The web-page player of one video, presented modally.
#include <memory>

#include "core/records/VideoEntity.h"
#include "shell/ZRBaseViewController.h"

class WebPlayerViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<WebPlayerViewController> webPlayerViewControllerWithVideoEntity(const VideoEntity& entity);

    VideoEntity currentVideoEntity;
};
