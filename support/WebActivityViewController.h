#pragma once
// The in-application browser of an activity page: titled with the item's `video_title`, it opens
// the item's `activity_url` when its view loads.
#include <memory>

#include "core/records/RecommendEntity.h"
#include "platform/ui/WebView.h"
#include "shell/ZRBaseViewController.h"

class WebActivityViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<WebActivityViewController> createWebActivityViewWithEntity(const RecommendEntity& entity);

    void viewDidLoad() override;

    RecommendEntity recommendEntity;
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    std::shared_ptr<ui::WebView> webView_;
};
