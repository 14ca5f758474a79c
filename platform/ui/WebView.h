#pragma once
// A web view stand-in: it keeps the address it is asked to load, a back-forward history and the
// loading state, and tells its delegate of loads; nothing is fetched. Once a page's loads have all
// finished it shows the page's address in place of its content (blank while loading or after a
// failure). The page's side is driven from outside (tests, the command driver): loads start,
// finish and fail when told.
//
// loadRequest asks webViewShouldStartLoadWithRequest; when allowed the address becomes the current
// page (forward history is dropped) and a load is pending until startLoad. An empty address loads
// nothing, nor does one whose scheme is not http or https (the delegate is still asked first, so a
// page can hand other schemes to the app). stopLoading ends the loads in progress with a cancellation error
// (kWebViewErrorDomain, code −999).
//
// Where a web engine is installed (WebEngine.h: the window program) the web view fetches and shows
// pages: the engine's page loads what the view is asked to, its loads start, finish and fail the
// view's loads, a link it follows goes through the delegate as a click does, and its pictures are
// the view's content. A finger's tap clicks the page, a drag scrolls it, and while the page's focus
// is on a field the view takes the keyboard's typing. A load that has no answer within
// loadTimeout() fails with kWebViewTimedOutCode.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class WebView;

inline constexpr const char* kWebViewErrorDomain = "web.url";
inline constexpr std::int64_t kWebViewCancelledCode = -999;
inline constexpr std::int64_t kWebViewTimedOutCode = -1001;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(WebView& /*webView*/, const std::string& /*url*/,
                                                   WebViewNavigationType /*type*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    virtual void webViewDidFailLoadWithError(WebView& /*webView*/, const foundation::Error& /*error*/) {}
};

class WebView : public View, public TextInput, private WebPageClient {
public:
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    // How long an engine's load may go without an answer: VELLORA_WEB_TIMEOUT seconds, else 60.
    static double loadTimeout();

    WebViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<WebViewDelegate> delegate) { delegate_ = delegate; }

    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // The page on show ("" before any).
    std::string currentURL() const;
    const std::string& html() const { return html_; }
    // Every address whose load was allowed, in order.
    const std::vector<std::string>& requestedURLs() const { return requested_; }

    bool isLoading() const { return activeLoads_ > 0; }
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < static_cast<std::int64_t>(history_.size()); }
    void goBack();
    void goForward();
    void reload();
    void stopLoading();

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    // Media of the page plays inside it rather than full screen (off by default).
    bool allowsInlineMediaPlayback() const { return inlineMedia_; }
    void setAllowsInlineMediaPlayback(bool on) { inlineMedia_ = on; }
    // Media of the page waits for a user action before it plays (on by default).
    bool mediaPlaybackRequiresUserAction() const { return mediaNeedsUser_; }
    void setMediaPlaybackRequiresUserAction(bool on) { mediaNeedsUser_ = on; }

    // --- The page's side ---
    // A load begins (the main page or a part of it): the delegate hears webViewDidStartLoad.
    void startLoad();
    // The oldest load in progress ends.
    void finishLoad();
    void failLoad(const foundation::Error& error);
    // The user follows a link of the page.
    void clickLink(const std::string& url);
    // A load asked for and not started yet.
    bool hasPendingLoad() const { return pending_; }
    // The page has loaded: none of its loads pending or running, and the last to end finished.
    bool isLoaded() const { return loaded_ && !pending_ && activeLoads_ == 0; }

    void describe(std::string& out) const override;
    bool isInternalSubview(const View& subview) const override { return &subview == caption_.get(); }

    // --- With an engine ---
    // The engine's last picture of the page (none without an engine or before its first).
    const ImagePtr& pagePicture() const { return picture_; }
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    // The wheel over the page: scrolls it by (dx, dy) points.
    void scrollPage(Point at, double dx, double dy);
    bool canBecomeFirstResponder() const override { return editing_; }
    // Out of its window it no longer takes the keyboard.
    void didMoveToWindow() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKeyPressed() override;
    // The page's field keeps its own text and selection: the editing keys find none here, and a
    // paste arrives as typing.
    const std::string& inputText() const override;
    TextRange inputSelection() const override { return {}; }
    void setInputSelection(TextRange /*range*/) override {}

private:
    // The engine's page, made on first use (none without an engine).
    WebPage* page();
    void sizePage();
    bool pageWantsNavigation(const std::string& url, WebViewNavigationType type) override;
    void pageDidStartLoad() override { startLoad(); }
    void pageDidFinishLoad() override { finishLoad(); }
    void pageDidFailLoad(const foundation::Error& error) override { failLoad(error); }
    void pageDidDraw(ImagePtr picture) override;
    void pageEditingChanged(bool editing) override;

    bool navigate(const std::string& url, WebViewNavigationType type);
    // Shows the page's address once it has loaded.
    void showCaption();

    WeakRef<WebViewDelegate> delegate_;
    std::vector<std::string> history_;
    std::int64_t index_ = -1;
    std::vector<std::string> requested_;
    std::string html_;
    int activeLoads_ = 0;
    bool pending_ = false;
    bool loaded_ = false;
    std::shared_ptr<Label> caption_;
    bool scalesPageToFit_ = false;
    bool inlineMedia_ = false;
    bool mediaNeedsUser_ = true;
    std::unique_ptr<WebPage> page_;
    ImagePtr picture_;
    bool editing_ = false;
    Point touchAt_;
    bool dragging_ = false;
};

// Estimates a page's load progress from its load callbacks. Install it as the web view's delegate;
// it passes every call on to `webViewProxyDelegate` and reports the progress (0 to 1) to its
// progress delegate and block: 0.1 when the first load of a page starts, then, as the loads of the
// page end, 0.1 + 0.8 × (ended / started), never going back, and 1.0 when none is left. The next
// start begins a new page.
class WebViewProgress;

class WebViewProgressDelegate {
public:
    virtual ~WebViewProgressDelegate() = default;
    virtual void webViewProgressUpdateProgress(WebViewProgress& /*progress*/, float /*value*/) {}
};

class WebViewProgress : public WebViewDelegate {
public:
    static constexpr float kInitialProgress = 0.1f;

    WeakRef<WebViewDelegate> webViewProxyDelegate;
    WeakRef<WebViewProgressDelegate> progressDelegate;
    std::function<void(float)> progressBlock;

    float progress() const { return progress_; }
    void reset();

    bool webViewShouldStartLoadWithRequest(WebView& webView, const std::string& url,
                                           WebViewNavigationType type) override;
    void webViewDidStartLoad(WebView& webView) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void webViewDidFailLoadWithError(WebView& webView, const foundation::Error& error) override;

private:
    void loadEnded();
    void report(float value);

    float progress_ = 0;
    int started_ = 0;
    int ended_ = 0;
};

}  // namespace ui
