// The activity page: its toolbar against the web view's history and loading state, the progress
// bar on the navigation bar while on screen, addresses it refuses, and its share sheet.
#include "platform/services/PrimaryAnalytics.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "support/ShareActivityView.h"
#include "support/WebActivityViewController.h"
#include "tests/harness/FakeDataFetcher.h"
#include "tests/harness/ScreenHarness.h"

namespace apptest {
namespace web_activity_page_test {

// The defaults are the values the tests below expect back: the title on the page and in the share
// model, the address in the web view, and the image address that the share test makes fail.
RecommendEntity activity(std::string url = "http://example.com/activity/7") {
    RecommendEntity item;
    item.video_title = "化学实验周";
    item.video_desc = "一起来做实验";
    item.video_image = "http://example.com/activity.png";
    item.activity_url = std::move(url);
    item.is_activity = true;
    return item;
}

// A button without an image gives an empty text, so the comparison fails with a readable message
// instead of dereferencing null.
std::string imageOf(const ui::Button& button) {
    auto image = button.currentImage();
    return image ? image->name() : "";
}

class WebActivityPageTest : public testsupport::ScreenHarness {
protected:
    std::shared_ptr<WebActivityViewController> open(const RecommendEntity& item = activity()) {
        return showPushed(WebActivityViewController::createWebActivityViewWithEntity(item));
    }
    // Keeps just the "WebView" events that carry an "Action" attribute, in the order they were
    // sent. Other events the page causes therefore cannot upset the exact lists the tests compare.
    static std::vector<std::string> actionEvents() {
        std::vector<std::string> out;
        for (const auto& call : primaryEvents())
            if (call.name == "WebView" && call.attributes.count("Action")) out.push_back(call.attributes.at("Action"));
        return out;
    }
};

TEST_F(WebActivityPageTest, LaysOutThePageToolbarAndShareItem) {
    auto page = open();
    EXPECT_EQ(title(), "化学实验周");
    EXPECT_EQ(page->webView()->currentURL(), "http://example.com/activity/7");
    // With the web view at the top of the page, its height is also its lower edge, so equality
    // means the toolbar starts exactly there, with neither gap nor overlap.
    EXPECT_EQ(page->toolbar()->frame().y, page->webView()->frame().height);
    EXPECT_EQ(page->toolbar()->frame().height, 49);
    EXPECT_EQ(imageOf(page->backButton()), "btn_browser_back_normal");
    EXPECT_EQ(imageOf(page->forwardButton()), "btn_browser_advance_normal");
    EXPECT_EQ(imageOf(page->refreshButton()), "btn_browser_refresh");
}

// With no history on either side, both buttons still report their action but must not navigate.
// The request count of 1 shows this: a reload of the same address would leave currentURL()
// unchanged and yet raise the count.
TEST_F(WebActivityPageTest, BackOnTheFirstPageSendsTheEventOnly) {
    auto page = open();
    auto& web = *page->webView();
    web.startLoad();
    web.finishLoad();
    page->backButton().sendActions(ui::ControlEvent::TouchUpInside);
    page->forwardButton().sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(actionEvents(), (std::vector<std::string>{"Back", "Advance"}));
    EXPECT_EQ(web.currentURL(), "http://example.com/activity/7");
    EXPECT_EQ(web.requestedURLs().size(), 1u);

    // A followed link gives the page its first history entry, so the back image turns to its
    // highlighted form once the load is done.
    web.clickLink("http://example.com/activity/8");
    web.startLoad();
    web.finishLoad();
    EXPECT_EQ(imageOf(page->backButton()), "btn_browser_back_highlight");
    page->backButton().sendActions(ui::ControlEvent::TouchUpInside);
    // The address is already the earlier one before the load starts. After the load the images
    // have swapped: nothing lies behind, and activity/8 lies ahead.
    EXPECT_EQ(web.currentURL(), "http://example.com/activity/7");
    web.startLoad();
    web.finishLoad();
    EXPECT_EQ(imageOf(page->backButton()), "btn_browser_back_normal");
    EXPECT_EQ(imageOf(page->forwardButton()), "btn_browser_advance_highlight");
}

// One button has two jobs, chosen by the loading state at the time of the press: during a load it
// stops it, otherwise it reloads. The two presses here therefore report "StopLoading" and then
// "Reload".
TEST_F(WebActivityPageTest, RefreshStopsALoadAndLaterReloads) {
    auto page = open();
    auto& web = *page->webView();
    web.startLoad();
    EXPECT_EQ(imageOf(page->refreshButton()), "btn_browser_stop");
    page->refreshButton().sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(web.isLoading());
    EXPECT_EQ(imageOf(page->refreshButton()), "btn_browser_refresh");  // the cancelled load failed

    page->refreshButton().sendActions(ui::ControlEvent::TouchUpInside);
    // The reload is only pending until startLoad() is called, which is why the stop image is
    // checked after that call.
    EXPECT_TRUE(web.hasPendingLoad());
    EXPECT_EQ(actionEvents(), (std::vector<std::string>{"StopLoading", "Reload"}));
    web.startLoad();
    EXPECT_EQ(imageOf(page->refreshButton()), "btn_browser_stop");
    web.finishLoad();
    EXPECT_EQ(imageOf(page->refreshButton()), "btn_browser_refresh");
}

TEST_F(WebActivityPageTest, ProgressBarShowsOnlyWhileThePageIsOnScreen) {
    auto page = open();
    auto& bar = navigation()->navigationBar();
    ASSERT_EQ(page->webProgressView()->superview(), &bar);
    // The bar is a strip 2 high along the lower edge: in a navigation bar 44 high it would start
    // at y 42 and span the full width.
    EXPECT_EQ(page->webProgressView()->frame(), (ui::Rect{0, bar.bounds().height - 2, bar.bounds().width, 2}));
    page->webView()->startLoad();
    EXPECT_FLOAT_EQ(page->webProgressView()->progress(), 0.1f);
    page->webView()->finishLoad();
    EXPECT_FLOAT_EQ(page->webProgressView()->progress(), 1.0f);
    // The progress view belongs to the navigation bar's view tree, not the page's, so popping the
    // page has to take it out. settle() lets the pop finish first, and the page pointer held here
    // keeps the popped page alive for the check.
    back();
    settle();
    EXPECT_EQ(page->webProgressView()->superview(), nullptr);
}

TEST_F(WebActivityPageTest, OnlyWebAddressesLoad) {
    // An empty text, a script, a local file, another app's scheme and a text without a scheme.
    // Each must leave no request and no current address; SCOPED_TRACE names the one that failed.
    for (const char* url : {"", "javascript:alert(1)", "file:///etc/passwd", "mqqapi://card/show", "not a url"}) {
        SCOPED_TRACE(url);
        auto page = open(activity(url));
        EXPECT_TRUE(page->webView()->requestedURLs().empty());
        EXPECT_EQ(page->webView()->currentURL(), "");
    }
}

TEST_F(WebActivityPageTest, ShareItemOpensANewSheetEachTime) {
    auto fetcher = std::make_shared<testsupport::FakeDataFetcher>();
    // The share picture cannot be fetched, so the test also shows that the sheet opens without it.
    // The fetcher is installed before the page opens, ahead of any image load the page starts.
    fetcher->setFailure("http://example.com/activity.png");
    ui::ImageLoader::install(fetcher);
    auto page = open();
    tap("btn_browser_share");
    auto first = page->shareView();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->model.share_url, "http://example.com/activity/7");
    EXPECT_EQ(first->model.video_title, "化学实验周");
    EXPECT_EQ(first->backgroundColor(), ui::Color::black().withAlpha(0.3));
    // The sheet slides in, so its y is 0 only after the whole slide duration; closing likewise
    // takes it off its superview only after a second slide.
    advance(ShareActivityView::kSlideDuration);
    EXPECT_EQ(first->frame().y, 0);
    const auto onScreen = ui::Driver::visibleTexts(*window());
    EXPECT_NE(std::find(onScreen.begin(), onScreen.end(), "在safari中打开"), onScreen.end());
    tap("取消");
    advance(ShareActivityView::kSlideDuration);
    EXPECT_EQ(first->superview(), nullptr);

    tap("btn_browser_share");
    EXPECT_NE(page->shareView(), first);
}

}  // namespace web_activity_page_test
}  // namespace apptest
