#pragma once
// The web-page player of one video, presented modally in landscape: a toolbar with "返回" over a
// web view that loads the video host's embedded player page, signed. Back works once the first
// load has finished or failed. Opened while signed out, the video joins the local study history.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "platform/ui/WebView.h"
#include "shell/ZRBaseViewController.h"

namespace ui {
class BarButtonItem;
class Toolbar;
}  // namespace ui

class WebPlayerViewController : public ZRBaseViewController, public ui::WebViewDelegate {
public:
    static constexpr double kToolbarTop = 20;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kWebViewTop = 64;

    static std::shared_ptr<WebPlayerViewController> webPlayerViewControllerWithVideoEntity(const VideoEntity& entity);
    // The same with a play address, kept only (logged without its query).
    static std::shared_ptr<WebPlayerViewController> webPlayerViewControllerWithVideoEntity_PlayVideoUrl(
        const VideoEntity& entity, const std::string& playVideoUrl);

    // The embedded player page of `youkuId` signed at `stamp` (seconds since 1970) with `key`, on
    // `host` (scheme and host); `uid` is added when given. Query values are percent-encoded; the
    // digest is of the raw values.
    static std::string embedAddress(const std::string& host, const std::string& youkuId, double stamp,
                                    const std::string& key, const std::optional<std::string>& uid);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::optional<ui::InterfaceOrientation> preferredInterfaceOrientationForPresentation() const override;

    // Signs the embed address at the run loop's time and loads it.
    void loadVideo();
    void createStudyHistory(const VideoEntity& entity);
    // True when the local study history holds no record of the video's id.
    bool removeduplicateAction(const VideoEntity& entity);
    // Ignored until the first load has ended; then closes.
    void actionToBack(ui::BarButtonItem& sender);

    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const foundation::Error& error) override;

    const std::shared_ptr<ui::WebView>& playerView() const { return playerView_; }
    const std::shared_ptr<ui::Toolbar>& toolBar() const { return toolBar_; }
    // True once the first load has finished or failed.
    bool canBack() const { return canBack_; }
    const VideoEntity& currentVideoEntity() const { return currentVideoEntity_; }
    // The local study history as the last write left it.
    const std::vector<VideoEntity>& videoEntityArray() const { return videoEntityArray_; }
    const std::vector<std::string>& videoidArray() const { return videoidArray_; }
    const std::optional<std::string>& playUrl() const { return playUrl_; }

private:
    void loadEnded();
    // Lets the interface turn to portrait again, once.
    void giveBackPortrait();

    bool canBack_ = false;
    bool portraitGivenBack_ = false;
    VideoEntity currentVideoEntity_;
    std::vector<VideoEntity> videoEntityArray_;
    std::vector<std::string> videoidArray_;
    std::optional<std::string> playUrl_;
    std::shared_ptr<ui::WebView> playerView_;
    std::shared_ptr<ui::Toolbar> toolBar_;
};
