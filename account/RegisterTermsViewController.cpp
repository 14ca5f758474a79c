#include "account/RegisterTermsViewController.h"

std::shared_ptr<RegisterTermsViewController> RegisterTermsViewController::createRegisterTermsViewWithUrl(
    const std::string& url) {
    auto controller = std::make_shared<RegisterTermsViewController>();
    controller->currentUrl = url;
    return controller;
}

std::string RegisterTermsViewController::webPageAddress(const std::string& path) { return path; }

void RegisterTermsViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    if (isNoNetWork()) return userInteractionSolution(kNoNetworkText);
    auto& root = view();
    termsWebView = std::make_shared<ui::WebView>(root.bounds());
    termsWebView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root.addSubview(termsWebView);
    termsWebView->loadRequest(currentUrl);
    termsWebView->setBackgroundColor(ui::Color::whiteColor());
}
