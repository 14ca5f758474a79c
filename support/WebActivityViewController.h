#pragma once
// The in-application browser of an activity page: titled with the item's `video_title`, it loads
// the item's `activity_url` (http or https only) in a web view above a toolbar of back, forward
// and reload-or-stop, shows the load progress as a bar along the navigation bar while on screen,
// and opens the share sheet from its share item.
#include <memory>

#include "core/records/RecommendEntity.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"
#include "shell/ZRBaseViewController.h"

class ShareActivityView;

class WebActivityViewController : public ZRBaseViewController,
                                  public ui::WebViewDelegate,
                                  public ui::WebViewProgressDelegate {
public:
    static constexpr double kBottomInset = 104;
    static constexpr double kToolbarHeight = 49;
    static constexpr double kProgressHeight = 2;

    static std::shared_ptr<WebActivityViewController> createWebActivityViewWithEntity(const RecommendEntity& entity);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void shareAction();
    void backAction();
    void advanceAction();
    void refreshAction();

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const foundation::Error& error) override;
    void webViewProgressUpdateProgress(ui::WebViewProgress& progress, float value) override;

    const RecommendEntity& recommendEntity() const { return recommendEntity_; }

    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return toolbar_; }
    const std::shared_ptr<ui::ProgressView>& webProgressView() const { return webProgressView_; }
    const std::shared_ptr<ShareActivityView>& shareView() const { return shareView_; }
    ui::Button& backButton() const { return *backButton_; }
    ui::Button& forwardButton() const { return *forwardButton_; }
    ui::Button& refreshButton() const { return *refreshButton_; }

private:
    void setButtonImage(ui::Button& button, const char* name);

    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::WebViewProgress> webProgress_;
    std::shared_ptr<ui::ProgressView> webProgressView_;
    std::shared_ptr<ui::Toolbar> toolbar_;
    std::shared_ptr<ui::Button> backButton_, forwardButton_, refreshButton_;
    std::shared_ptr<ShareActivityView> shareView_;
    RecommendEntity recommendEntity_;
};
