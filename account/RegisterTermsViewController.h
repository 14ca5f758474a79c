#pragma once
// A web page of the maker's site (the user terms, the registered-user rights, the privacy
// policy): a web view filling the screen that loads `currentUrl` once, when the view loads.
// Without a network it shows the toast "网络连接失败，请检查网络连接" and stays empty. The caller
// sets the title.
#include <memory>
#include <string>

#include "platform/ui/WebView.h"
#include "shell/ZRBaseViewController.h"

class RegisterTermsViewController : public ZRBaseViewController {
public:
    static constexpr const char* kUserTermsPath = "/userlisence.html";
    static constexpr const char* kRegisteredUserPowerPath = "/registered_user_power.html";
    static constexpr const char* kNoNetworkText = "网络连接失败，请检查网络连接";

    static std::shared_ptr<RegisterTermsViewController> createRegisterTermsViewWithUrl(const std::string& url);

    // The address of a page of the maker's web host.
    static std::string webPageAddress(const std::string& path);

    const std::string& currentUrl() const { return currentUrl_; }
    const std::shared_ptr<ui::WebView>& termsWebView() const { return termsWebView_; }

    void viewDidLoad() override;

private:
    std::string currentUrl_;
    std::shared_ptr<ui::WebView> termsWebView_;
};
