/*
 * Runs a web view's navigation, load counting and touch and typing input, with or without an
 * engine page behind it, and turns load callbacks into a progress figure. Each navigation first
 * passes navigate(), which asks the delegate and checks the scheme; only on true do callers change
 * the history and hand the load to the page. Load reports come back through startLoad, finishLoad
 * and failLoad, which update the counters before the delegate hears of them. WebViewProgress
 * stands in as that delegate, passing each callback on before it does its own counting.
 */
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Device.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ConfinedChange.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewDump.h"

namespace ui {

namespace {

// The lower-case scheme of an address ("" when it has none).
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    // The casts to unsigned char matter: the character tests are undefined for negative values,
    // which bytes outside ASCII can be.
    if (!std::isalpha(static_cast<unsigned char>(scheme[0])) ||
        !std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// A finger that moves this far from where it touched the page drags it rather than clicking.
constexpr double kDragSlop = 8;

std::shared_ptr<WebEngine>& installedEngine() {
    // A function-local static is built on first use, so installing an engine does not depend on
    // the order in which files initialise their globals.
    static std::shared_ptr<WebEngine> engine;
    return engine;
}

}  // namespace

WebEngine* WebEngine::installed() { return installedEngine().get(); }

// Views that already have a page keep it; only a view still without one picks up the new engine,
// at its next call of page().
void WebEngine::install(std::shared_ptr<WebEngine> engine) { installedEngine() = std::move(engine); }

WebView::WebView(const Rect& frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

// The page goes first: it reports to this view.
WebView::~WebView() { page_.reset(); }

double WebView::loadTimeout() {
    if (const char* text = std::getenv("VELLORA_WEB_TIMEOUT")) {
        // The whole text must be a positive finite number: "2.5" is taken, while "", "30s", "0",
        // "-5" and "inf" fall back to 60.
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        if (end != text && *end == '\0' && std::isfinite(seconds) && seconds > 0) return seconds;
    }
    return 60;
}

WebPage* WebView::page() {
    // Without an engine this stays empty and is tried again on each call, so an engine installed
    // later is still found.
    if (!page_)
        if (auto* engine = WebEngine::installed()) {
            page_ = engine->makePage(*this);
            sizePage();
        }
    return page_.get();
}

void WebView::sizePage() {
    if (page_) page_->resize(bounds().size(), foundation::Screen::scale());
}

void WebView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    sizePage();
}

void WebView::setBounds(const Rect& bounds) {
    View::setBounds(bounds);
    sizePage();
}

std::string WebView::currentURL() const {
    return index_ >= 0 ? history_[static_cast<std::size_t>(index_)] : std::string();
}

bool WebView::navigate(const std::string& url, WebViewNavigationType type) {
    if (url.empty()) return false;
    // The delegate may drop the last reference to this view while it answers; this holds the view
    // until the method returns. It is empty when no shared pointer owns the view.
    auto keep = weak_from_this().lock();
    if (auto* d = delegate(); d && !d->webViewShouldStartLoadWithRequest(*this, url, type)) return false;
    const std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https" && url != "about:blank") {
        foundation::log("web view: not loading an address of scheme \"" + scheme + "\"");
        return false;
    }
    // The history is left to the caller, as going back or reloading adds no entry.
    requested_.push_back(url);
    pending_ = true;
    loaded_ = false;
    showCaption();
    return true;
}

void WebView::showCaption() {
    const std::string url = currentURL();
    // With an engine page the picture is the content, so the address is shown only without one.
    const bool shown = !page_ && isLoaded() && !url.empty() && url != "about:blank";
    if (!caption_) {
        if (!shown) return;
        const Rect b = bounds();
        // In bounds of 320 by 480 this is x 20, y 200, width 280; the max calls keep a small view
        // from giving negative values.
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
    // Cuts the entries after the current one: at index 1 of 4 entries, two stay and the new
    // address becomes index 2. With no page yet, index -1 cuts to zero.
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back(url);
    ++index_;
    if (auto* p = page()) p->load(url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // The delegate and the history see "about:blank" for an empty base, while the page is given
    // the base as passed.
    const std::string url = baseURL.empty() ? "about:blank" : baseURL;
    if (!navigate(url, WebViewNavigationType::Other)) return;
    html_ = html;
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back(url);
    ++index_;
    if (auto* p = page()) p->loadHTML(html, baseURL);
}

void WebView::clickLink(const std::string& url) {
    if (!navigate(url, WebViewNavigationType::LinkClicked)) return;
    html_.clear();
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back(url);
    ++index_;
    if (auto* p = page()) p->load(url);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    // The index moves only after navigate() agrees, so a refusal leaves the current page in place.
    if (!navigate(history_[static_cast<std::size_t>(index_ - 1)], WebViewNavigationType::BackForward)) return;
    --index_;
    if (auto* p = page()) p->goBack();
}

void WebView::goForward() {
    if (!canGoForward()) return;
    if (!navigate(history_[static_cast<std::size_t>(index_ + 1)], WebViewNavigationType::BackForward)) return;
    ++index_;
    if (auto* p = page()) p->goForward();
}

void WebView::reload() {
    if (index_ < 0) return;
    if (!navigate(currentURL(), WebViewNavigationType::Reload)) return;
    if (auto* p = page()) p->reload();
}

void WebView::stopLoading() {
    // Loads the page itself reports as ended during stop() have already left activeLoads_, so the
    // loop below fails only those that remain.
    if (page_) page_->stop();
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
    // An end without a matching start is ignored, which keeps the count from going negative.
    if (activeLoads_ == 0) return;
    --activeLoads_;
    // Of two running loads the first end leaves the page unloaded and the second marks it loaded.
    // A navigation still waiting to start holds that back.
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

bool WebView::pageWantsNavigation(const std::string& url, WebViewNavigationType type) {
    // The page carries out this navigation itself once told true, so nothing is loaded here; only
    // the history follows.
    if (!navigate(url, type)) return false;
    html_.clear();
    history_.resize(static_cast<std::size_t>(index_ + 1));
    history_.push_back(url);
    ++index_;
    return true;
}

void WebView::pageDidDraw(ImagePtr picture) {
    // shared_from_this() requires that a shared pointer owns the view by the time pictures arrive.
    ConfinedChange change(shared_from_this());
    picture_ = std::move(picture);
    setNeedsDisplay();
}

void WebView::pageEditingChanged(bool editing) {
    // Set before asking for focus, because canBecomeFirstResponder() answers with this flag.
    editing_ = editing;
    Keyboard::Batch batch;
    if (editing)
        becomeFirstResponder();
    else if (isFirstResponder())
        Responder::resignFirstResponder();
}

bool WebView::resignFirstResponder() {
    // With the flag cleared the view cannot take focus again until the page reports a field being
    // edited.
    editing_ = false;
    Keyboard::Batch batch;
    return Responder::resignFirstResponder();
}

void WebView::didMoveToWindow() {
    View::didMoveToWindow();
    if (!window() && isFirstResponder()) resignFirstResponder();
}

void WebView::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!page() || touches.empty()) return View::touchesBegan(touches, event);
    touchAt_ = touches.front()->locationInView(this);
    dragging_ = false;
}

void WebView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!page_ || touches.empty()) return View::touchesMoved(touches, event);
    const Point at = touches.front()->locationInView(this);
    // A move of (5, 5) is about 7.1 points and may still be a click; (6, 6) is about 8.5 and
    // starts a drag. Once dragging, smaller moves scroll too.
    if (!dragging_ && std::hypot(at.x - touchAt_.x, at.y - touchAt_.y) < kDragSlop) return;
    dragging_ = true;
    // The offset is the reverse of the finger's movement: from y 100 up to y 80 scrolls by +20.
    // The first scroll includes the distance covered before the drag was recognised.
    page_->scroll(at, touchAt_.x - at.x, touchAt_.y - at.y);
    touchAt_ = at;
}

void WebView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!page_ || touches.empty()) return View::touchesEnded(touches, event);
    if (!dragging_) page_->click(touches.front()->locationInView(this));
    dragging_ = false;
}

void WebView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!page_) return View::touchesCancelled(touches, event);
    dragging_ = false;
}

void WebView::scrollPage(Point at, double dx, double dy) {
    if (auto* p = page()) p->scroll(at, dx, dy);
}

const std::string& WebView::inputText() const {
    // Returned by reference, so the empty string has to outlive the call.
    static const std::string none;
    return none;
}

void WebView::insertText(const std::string& text) {
    if (page_) page_->insertText(text);
}

void WebView::deleteBackward() {
    if (page_) page_->deleteBackward();
}

void WebView::returnKeyPressed() {
    if (page_) page_->pressReturn();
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
    // Stored before anyone is told, so a listener that reads progress() sees the new value.
    progress_ = value;
    if (auto* d = progressDelegate.get()) d->webViewProgressUpdateProgress(*this, value);
    if (progressBlock) {
        // The block may replace or clear progressBlock while it runs; the copy keeps the running
        // one alive.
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
    // Equal counts mean no load is running, either before the first or after the last, so this
    // start opens a new page.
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
    // Ignores ends that belong to no counted start, such as those arriving after reset().
    if (started_ == ended_) return;
    ++ended_;
    if (ended_ == started_) {
        report(1.0f);
        return;
    }
    // One of two loads ended gives 0.5. If three more then start and one ends, 2 of 5 gives 0.42,
    // which is not reported, so progress stays at 0.5.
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
