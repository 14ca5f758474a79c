/*
 * Shows an activity's page in a web view with back, forward and refresh buttons below it and a
 * progress bar on the navigation bar. The factory stores the record, viewDidLoad builds the
 * controls and starts the load, and sharing reads the same record. Web view events go first to a
 * progress object, which has this screen as its delegate for both load events and progress values.
 * Those callbacks keep the button images in step with the page.
 */
#include "support/WebActivityViewController.h"

#include "platform/services/URLOpener.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/UsageEvent.h"
#include "support/ShareActivityView.h"
#include "support/WebAddress.h"

namespace {

std::shared_ptr<ui::Button> toolbarButton(double width, const ui::EdgeInsets& insets, std::function<void()> action) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, width, 60});
    button->setImageEdgeInsets(insets);
    // The action is moved into the closure, so the button owns it for as long as the handler is
    // attached.
    button->addAction(ui::ControlEvent::TouchUpInside, [action = std::move(action)](ui::Control&) { action(); });
    return button;
}

}  // namespace

std::shared_ptr<WebActivityViewController> WebActivityViewController::createWebActivityViewWithEntity(
    const RecommendEntity& entity) {
    auto controller = std::make_shared<WebActivityViewController>();
    // The record has to be in place before the view loads, since viewDidLoad takes the page
    // address from it.
    controller->recommendEntity_ = entity;
    controller->setTitle(entity.video_title.value_or(""));
    return controller;
}

// Both states get the same image, so a press does not bring back an older picture after the image
// has been changed.
void WebActivityViewController::setButtonImage(ui::Button& button, const char* name) {
    auto image = ui::Image::named(name);
    button.setImage(image, ui::ControlState::Normal);
    button.setImage(image, ui::ControlState::Highlighted);
}

void WebActivityViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    auto* self = this;  // the controls belong to this screen's views
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withImage(ui::Image::named("btn_browser_share"), ui::BarButtonItemStyle::Plain,
                                     [self](ui::BarButtonItem&) { self->shareAction(); }));

    const ui::Rect bounds = view().bounds();
    webView_ = std::make_shared<ui::WebView>(ui::Rect{0, 0, bounds.width, bounds.height - kBottomInset});
    view().addSubview(webView_);

    backButton_ = toolbarButton(40, {-8, -10, 0, 0}, [self] { self->backAction(); });
    setButtonImage(*backButton_, "btn_browser_back_normal");
    forwardButton_ = toolbarButton(45, {-8, -15, 0, 0}, [self] { self->advanceAction(); });
    setButtonImage(*forwardButton_, "btn_browser_advance_normal");
    refreshButton_ = toolbarButton(45, {-8, 0, 0, -25}, [self] { self->refreshAction(); });
    setButtonImage(*refreshButton_, "btn_browser_refresh");

    const ui::Rect web = webView_->frame();
    // The toolbar starts where the web view ends. In a view 568 high its top is at 568 -
    // kBottomInset, so a change of that inset moves both.
    toolbar_ = std::make_shared<ui::Toolbar>(ui::Rect{web.x, web.y + web.height, web.width, kToolbarHeight});
    toolbar_->setBackgroundColor(ui::Color::clear());
    toolbar_->setItems({ui::BarButtonItem::withCustomView(backButton_),
                        ui::BarButtonItem::withCustomView(forwardButton_), ui::BarButtonItem::flexibleSpace(),
                        ui::BarButtonItem::withCustomView(refreshButton_)});
    view().addSubview(toolbar_);

    webProgress_ = std::make_shared<ui::WebViewProgress>();
    // The progress object stands between the web view and this screen. Both of its delegates are
    // set before it is attached, so that no event of the first load is lost.
    webProgress_->webViewProxyDelegate = ui::WeakRef<ui::WebViewDelegate>(this);
    webProgress_->progressDelegate = ui::WeakRef<ui::WebViewProgressDelegate>(this);
    webView_->setDelegate(webProgress_);

    // These sizes serve for a screen without a navigation controller; otherwise the bar's own are
    // used, and viewWillAppear measures them again.
    double barWidth = bounds.width, barHeight = ui::NavigationBar::kHeight;
    if (auto* navigation = navigationController()) {
        barWidth = navigation->navigationBar().bounds().width;
        barHeight = navigation->navigationBar().bounds().height;
    }
    webProgressView_ =
        std::make_shared<ui::ProgressView>(ui::Rect{0, barHeight - kProgressHeight, barWidth, kProgressHeight});
    webProgressView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);

    const auto address = recommendEntity_.activity_url.value_or("");
    // Loading comes last because the callbacks use the buttons and the progress view made above.
    // An address that fails the test leaves the web view without a request.
    if (isWebAddress(address)) webView_->loadRequest(address);
}

void WebActivityViewController::viewWillAppear(bool animated) {
    ZRBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) {
        auto& bar = navigation->navigationBar();
        // The bar may have changed size since viewDidLoad, so the frame is worked out again to sit
        // on its lower edge: in a bar 44 high the top is at 44 - kProgressHeight.
        webProgressView_->setFrame({0, bar.bounds().height - kProgressHeight, bar.bounds().width, kProgressHeight});
        bar.addSubview(webProgressView_);
    }
}

void WebActivityViewController::viewWillDisappear(bool animated) {
    ZRBaseViewController::viewWillDisappear(animated);
    // The navigation bar is shared by the screens of the stack, so the progress view would
    // otherwise remain visible on the next one.
    webProgressView_->removeFromSuperview();
}

void WebActivityViewController::shareAction() {
    // Every tap makes a new sheet, and the assignment lets go of the previous one.
    shareView_ = std::make_shared<ShareActivityView>();
    shareView_->setFrame({0, 0, view().width(), view().height()});
    shareView_->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    // Called before present so that the sheet has its record, and the picture fetch has begun, by
    // the time a target can be tapped.
    shareView_->translateToVideoDetailModelWithEntity(recommendEntity_);
    shareView_->present(true);
}

void WebActivityViewController::backAction() {
    UsageEvent::send("WebView", {{"Action", "Back"}});
    // The button is never disabled, so the history is tested here; the usage event above is sent
    // even when there is no page to go back to.
    if (webView_->canGoBack()) webView_->goBack();
}

void WebActivityViewController::advanceAction() {
    UsageEvent::send("WebView", {{"Action", "Advance"}});
    if (webView_->canGoForward()) webView_->goForward();
}

void WebActivityViewController::refreshAction() {
    // One button both stops and reloads. The choice follows the web view's present state, not the
    // image on the button.
    if (webView_->isLoading()) {
        UsageEvent::send("WebView", {{"Action", "StopLoading"}});
        webView_->stopLoading();
    } else {
        UsageEvent::send("WebView", {{"Action", "Reload"}});
        webView_->reload();
    }
}

void WebActivityViewController::webViewDidStartLoad(ui::WebView&) {
    setButtonImage(*refreshButton_, "btn_browser_stop");
}

void WebActivityViewController::webViewDidFinishLoad(ui::WebView&) {
    setButtonImage(*refreshButton_, "btn_browser_refresh");
}

// A failed load must restore the refresh image as a finished one does, or the button would go on
// showing stop with nothing loading.
void WebActivityViewController::webViewDidFailLoadWithError(ui::WebView&, const foundation::Error&) {
    setButtonImage(*refreshButton_, "btn_browser_refresh");
}

void WebActivityViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, float value) {
    // The arrows are updated on progress reports rather than in the start, finish and fail
    // callbacks. Until the first report they keep the normal images from viewDidLoad.
    setButtonImage(*backButton_, webView_->canGoBack() ? "btn_browser_back_highlight" : "btn_browser_back_normal");
    setButtonImage(*forwardButton_,
                   webView_->canGoForward() ? "btn_browser_advance_highlight" : "btn_browser_advance_normal");
    webProgressView_->setProgress(value, true);
}
