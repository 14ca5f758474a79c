#include "account/RegisterTermsViewController.h"

#include "platform/services/Settings.h"

std::shared_ptr<RegisterTermsViewController> RegisterTermsViewController::createRegisterTermsViewWithUrl(
    const std::string& url) {
    auto controller = std::make_shared<RegisterTermsViewController>();
    controller->currentUrl = url;
    return controller;
}

std::string RegisterTermsViewController::webPageAddress(const std::string& path) {
    return services::Settings::current().webHost + path;
}

void RegisterTermsViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    if (isNoNetWork()) return userInteractionSolution(kNoNetworkText);
    auto& root = view();
    termsWebView = std::make_shared<ui::WebView>(root.bounds());
    termsWebView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    termsWebView->setAllowsInlineMediaPlayback(true);
    termsWebView->setMediaPlaybackRequiresUserAction(false);
    root.addSubview(termsWebView);
    termsWebView->loadRequest(currentUrl);
    termsWebView->setBackgroundColor(ui::Color::whiteColor());
}
