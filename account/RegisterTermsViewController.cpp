/*
 * Shows one web page filling the screen; the address is fixed at creation, before the view loads,
 * because viewDidLoad reads it once.
 */
#include "account/RegisterTermsViewController.h"

#include "platform/services/Settings.h"

std::shared_ptr<RegisterTermsViewController> RegisterTermsViewController::createRegisterTermsViewWithUrl(
    const std::string& url) {
    auto controller = std::make_shared<RegisterTermsViewController>();
    controller->currentUrl_ = url;
    return controller;
}

std::string RegisterTermsViewController::webPageAddress(const std::string& path) {
    // Plain concatenation: the path must bring its own leading slash, as the two path constants
    // do.
    return services::Settings::current().webHost + path;
}

void RegisterTermsViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    // Leaving here keeps termsWebView_ null, so users of termsWebView() must expect null when the
    // view loaded without a network.
    if (isNoNetWork()) return userInteractionSolution(kNoNetworkText);
    auto& root = view();
    termsWebView_ = std::make_shared<ui::WebView>(root.bounds());
    termsWebView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    termsWebView_->setAllowsInlineMediaPlayback(true);
    termsWebView_->setMediaPlaybackRequiresUserAction(false);
    root.addSubview(termsWebView_);
    termsWebView_->loadRequest(currentUrl_);
    termsWebView_->setBackgroundColor(ui::Color::whiteColor());
}
