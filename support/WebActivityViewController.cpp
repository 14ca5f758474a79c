#include "support/WebActivityViewController.h"

std::shared_ptr<WebActivityViewController> WebActivityViewController::createWebActivityViewWithEntity(
    const RecommendEntity& entity) {
    auto controller = std::make_shared<WebActivityViewController>();
    controller->recommendEntity = entity;
    controller->setTitle(entity.video_title.value_or(""));
    return controller;
}

void WebActivityViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    webView_ = std::make_shared<ui::WebView>(view().bounds());
    webView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view().insertSubview(webView_, 0);
    webView_->loadRequest(recommendEntity.activity_url.value_or(""));
}
