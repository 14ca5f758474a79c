/*
 * Adds a web view to the screen and starts loading the page as soon as the screen's view has
 * loaded. The size is fixed: 320 wide, and 504 high on a 568-point screen at scale 2, otherwise
 * 416.
 */
#include "support/AppRecommendViewController.h"

#include "platform/foundation/Device.h"
#include "platform/net/ServiceConfig.h"

void AppRecommendViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("精彩应用推荐");
    setEdgesForExtendedLayout(ui::RectEdgeNone);
    const bool tallPhone = foundation::Screen::bounds().height == 568 && foundation::Screen::scale() == 2.0;
    webView_ = std::make_shared<ui::WebView>(ui::Rect{0, 0, 320, tallPhone ? 504.0 : 416.0});
    view().addSubview(webView_);
    webView_->loadRequest(net::ServiceConfig::urlFor(kPagePath));
}
