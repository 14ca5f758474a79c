#include "video/WebPlayerViewController.h"

std::shared_ptr<WebPlayerViewController> WebPlayerViewController::webPlayerViewControllerWithVideoEntity(
    const VideoEntity& entity) {
    auto controller = std::make_shared<WebPlayerViewController>();
    controller->currentVideoEntity = entity;
    return controller;
}
