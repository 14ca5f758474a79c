#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewDump.h"

namespace ui {

namespace {

// The lower-case scheme of an address ("" when it has none).
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
        !std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

}  // namespace

WebView::WebView(const Rect& frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

std::string WebView::currentURL() const {
    return index_ >= 0 ? history_[static_cast<std::size_t>(index_)] : std::string();
}

bool WebView::navigate(const std::string& url, WebViewNavigationType type) {
    if (url.empty()) return false;
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->webViewShouldStartLoadWithRequest(*this, url, type)) return false;
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https" && url != "about:blank") {
        foundation::log("web view: not loading an address of scheme \"" + scheme + "\"");
        return false;
    }
    requested_.push_back(url);
    pending_ = true;
    loaded_ = false;
    showCaption();
    return true;
}

void WebView::showCaption() {
    const std::string url = currentURL();
    const bool shown = isLoaded() && !url.empty() && url != "about:blank";
    if (!caption_) {
        if (!shown) return;
        const Rect b = bounds();
        caption_ = std::make_shared<Label>(Rect{20, std::max(0.0, b.height / 2 - 40), std::max(0.0, b.width - 40), 60});
        caption_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin | FlexibleBottomMargin);
        caption_->setTextAlignment(TextAlignment::Center);
        caption_->setNumberOfLines(3);
        caption_->setFont(Font::systemFont(13));
        caption_->setTextColor(Color::rgb255(153, 153, 153));
        addSubview(caption_);
    }
    caption_->setText(url);
    caption_->setHidden(!shown);
}

void WebView::loadRequest(const std::string& url) {
    if (!navigate(url, WebViewNavigationType::Other)) return;
    html_.clear();
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back(url);
    ++index_;
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    const std::string url = baseURL.empty() ? "about:blank" : baseURL;
    if (!navigate(url, WebViewNavigationType::Other)) return;
    html_ = html;
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back(url);
    ++index_;
}

void WebView::clickLink(const std::string& url) {
    if (!navigate(url, WebViewNavigationType::LinkClicked)) return;
    html_.clear();
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back(url);
    ++index_;
}

void WebView::goBack() {
    if (!canGoBack()) return;
    if (navigate(history_[static_cast<std::size_t>(index_ - 1)], WebViewNavigationType::BackForward)) --index_;
}

void WebView::goForward() {
    if (!canGoForward()) return;
    if (navigate(history_[static_cast<std::size_t>(index_ + 1)], WebViewNavigationType::BackForward)) ++index_;
}

void WebView::reload() {
    if (index_ < 0) return;
    navigate(currentURL(), WebViewNavigationType::Reload);
}

void WebView::stopLoading() {
    pending_ = false;
    while (activeLoads_ > 0) failLoad({kWebViewErrorDomain, kWebViewCancelledCode, "cancelled"});
}

void WebView::startLoad() {
    pending_ = false;
    ++activeLoads_;
    auto keep = weak_from_this().lock();
    if (auto* d = delegate()) d->webViewDidStartLoad(*this);
}

void WebView::finishLoad() {
    if (activeLoads_ == 0) return;
    --activeLoads_;
    if (activeLoads_ == 0 && !pending_) loaded_ = true;
    auto keep = weak_from_this().lock();
    showCaption();
    if (auto* d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::failLoad(const foundation::Error& error) {
    if (activeLoads_ == 0) return;
    --activeLoads_;
    loaded_ = false;
    auto keep = weak_from_this().lock();
    showCaption();
    if (auto* d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

void WebView::describe(std::string& out) const {
    View::describe(out);
    const std::string url = currentURL();
    if (!url.empty()) out += " url=" + dump::quoted(url);
    if (isLoading()) out += " loading";
}

// --- WebViewProgress ---

void WebViewProgress::reset() {
    started_ = 0;
    ended_ = 0;
    report(0);
}

void WebViewProgress::report(float value) {
    progress_ = value;
    if (auto* d = progressDelegate.get()) d->webViewProgressUpdateProgress(*this, value);
    if (progressBlock) {
        auto block = progressBlock;
        block(value);
    }
}

bool WebViewProgress::webViewShouldStartLoadWithRequest(WebView& webView, const std::string& url,
                                                        WebViewNavigationType type) {
    if (auto* d = webViewProxyDelegate.get()) return d->webViewShouldStartLoadWithRequest(webView, url, type);
    return true;
}

void WebViewProgress::webViewDidStartLoad(WebView& webView) {
    if (auto* d = webViewProxyDelegate.get()) d->webViewDidStartLoad(webView);
    if (started_ == ended_) {  // a new page
        started_ = 0;
        ended_ = 0;
        ++started_;
        report(kInitialProgress);
        return;
    }
    ++started_;
}

void WebViewProgress::loadEnded() {
    if (started_ == ended_) return;
    ++ended_;
    if (ended_ == started_) {
        report(1.0f);
        return;
    }
    const float estimate = kInitialProgress + 0.8f * static_cast<float>(ended_) / static_cast<float>(started_);
    if (estimate > progress_) report(estimate);
}

void WebViewProgress::webViewDidFinishLoad(WebView& webView) {
    if (auto* d = webViewProxyDelegate.get()) d->webViewDidFinishLoad(webView);
    loadEnded();
}

void WebViewProgress::webViewDidFailLoadWithError(WebView& webView, const foundation::Error& error) {
    if (auto* d = webViewProxyDelegate.get()) d->webViewDidFailLoadWithError(webView, error);
    loadEnded();
}

}  // namespace ui
