#pragma once
// "精彩应用推荐": the maker's application recommendation page in a web view below the bar.
#include <memory>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

class AppRecommendViewController : public ui::ViewController {
public:
    static constexpr const char* kPagePath = "app_recommend/app_recommend.aspx";

    void viewDidLoad() override;

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }

private:
    std::shared_ptr<ui::WebView> webView_;
};
