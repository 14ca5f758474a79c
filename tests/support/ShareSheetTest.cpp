// The share sheet of an activity page: its targets with the clients installed and not, the
// backdrop, its slides on the virtual clock, and shares that wait for the item's picture.
#include "platform/services/Pasteboard.h"
#include "platform/ui/Clipboard.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/QQApi.h"
#include "platform/services/URLOpener.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "platform/ui/TextMeasure.h"
#include "support/ShareActivityView.h"
#include "tests/harness/FakeDataFetcher.h"
#include "tests/harness/ScreenHarness.h"

namespace apptest {
namespace share_sheet_test {

// Opens the share sheet over a blank page, taps its targets and reads what the services, the
// pasteboard and the URL opener recorded. The sheet fetches the item's picture through a fake
// fetcher, and shares that carry a picture wait until that fetch ends, well or badly. A test
// therefore settles the reply before opening the sheet, or leaves the fetch pending and ends it by
// hand. Slides and toasts run on a virtual clock that moves with advance(), so a sheet is fully
// open or gone after its slide time has been stepped through.
constexpr const char* kPicture = "http://example.com/activity.png";

// The picture address is the one the fetcher is scripted with; the page address can be varied for
// the browser cases.
RecommendEntity activity(std::string url = "http://example.com/activity/7") {
    RecommendEntity item;
    item.video_title = "化学实验周";
    item.video_desc = "一起来做实验";
    item.video_image = kPicture;
    item.activity_url = std::move(url);
    return item;
}

class ShareSheetTest : public testsupport::ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        fetcher = std::make_shared<testsupport::FakeDataFetcher>();
        // Installed before a sheet exists, so that its picture request reaches the fake fetcher.
        ui::ImageLoader::install(fetcher);
        services::QQApi::shared().createAuthorization("1234567890", {});
        services::WeChatApi::shared().registerApp("wx0123456789abcdef");
        services::WeiboApi::shared().registerApp("1234567890");
        page = show(std::make_shared<ui::ViewController>());
    }

    // As the activity page opens it.
    std::shared_ptr<ShareActivityView> open(const RecommendEntity& item = activity()) {
        auto sheet = std::make_shared<ShareActivityView>();
        sheet->setFrame({0, 0, page->view().width(), page->view().height()});
        sheet->setBackgroundColor(ui::Color::black().withAlpha(0.3));
        sheet->translateToVideoDetailModelWithEntity(item);
        sheet->present(true);
        // Steps through the slide, so the panel is at rest when a test taps it.
        advance(ShareActivityView::kSlideDuration);
        return sheet;
    }
    // Three clients cover four targets: the chat and timeline targets both depend on WeChat.
    void installAll(bool on) {
        services::QQApi::shared().setInstalled(on);
        services::WeChatApi::shared().setInstalled(on);
        services::WeiboApi::shared().setInstalled(on);
    }
    // No HUD and a hidden one both give nullopt, which keeps "no toast" apart from a toast with
    // empty text.
    static std::optional<std::string> sheetToast(ShareActivityView& sheet) {
        auto hud = ui::ProgressHUD::HUDForView(sheet);
        if (!hud || !hud->isShowing()) return std::nullopt;
        return hud->labelText();
    }
    static std::vector<std::string> shareEvents() {
        std::vector<std::string> out;
        for (const auto& call : primaryEvents())
            if (call.name == "WebView") out.push_back(call.attributes.at("Share"));
        return out;
    }
    // Adds up the three services, for tests that expect no message whichever target was tapped.
    static std::size_t sentCount() {
        return services::QQApi::shared().sentMessages().size() + services::WeChatApi::shared().sentMessages().size() +
               services::WeiboApi::shared().sentMessages().size();
    }

    // Kept by the test as well as given to the loader, so that replies can be set or a pending
    // fetch ended after SetUp.
    std::shared_ptr<testsupport::FakeDataFetcher> fetcher;
    std::shared_ptr<ui::ViewController> page;
};

TEST_F(ShareSheetTest, EachTargetSendsItsEventFirstThenShares) {
    struct Case {
        const char* title;
        const char* event;
        bool installed;
        const char* toast;  // none: no toast
    };
    // The last two targets run with the clients missing, which shows that the browser and copying
    // need none of them.
    const std::vector<Case> cases = {
        {"QQ", "QQ", true, nullptr},
        {"QQ", "QQ", false, "您未安装QQ"},
        {"微信", "WeChat", true, nullptr},
        {"微信", "WeChat", false, "您未安装微信"},
        {"朋友圈", "ShareQuan", true, nullptr},
        {"朋友圈", "ShareQuan", false, "您未安装微信"},
        {"微博", "Weibo", true, nullptr},
        {"微博", "Weibo", false, "您未安装微博"},
        {"在safari中打开", "Safari", false, nullptr},
        {"复制链接", "CopyUrl", false, "复制成功"},
    };
    // A failure ends the fetch while the sheet opens. The shares below then go out on the tap
    // itself, without waiting for a picture.
    fetcher->setFailure(kPicture);
    auto sheet = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.installed ? " installed" : " missing"));
        installAll(c.installed);
        // One sheet serves the ten cases and the services keep their lists, so the counts before
        // the tap are what the results are measured against.
        const auto events = shareEvents().size();
        const auto qq = services::QQApi::shared().sentMessages().size();
        const auto weChat = services::WeChatApi::shared().sentMessages();
        const auto weibo = services::WeiboApi::shared().sentMessages().size();
        const auto opened = services::URLOpener::shared().openedURLs().size();

        tap(c.title);
        // One event for a tap, also when the client is missing and no message follows.
        ASSERT_EQ(shareEvents().size(), events + 1);
        EXPECT_EQ(shareEvents().back(), c.event);
        EXPECT_EQ(sheetToast(*sheet), c.toast ? std::optional<std::string>(c.toast) : std::nullopt);

        const std::string title = c.title;
        const bool sends = c.installed;
        // The condition adds 1 or 0: the list grows by one when this target was tapped with its
        // client installed, and otherwise stays as it was.
        EXPECT_EQ(services::QQApi::shared().sentMessages().size(), qq + (sends && title == "QQ"));
        EXPECT_EQ(services::WeiboApi::shared().sentMessages().size(), weibo + (sends && title == "微博"));
        const bool toWeChat = sends && (title == "微信" || title == "朋友圈");
        ASSERT_EQ(services::WeChatApi::shared().sentMessages().size(), weChat.size() + toWeChat);
        if (toWeChat) {
            // Both targets send through WeChat, and the scene is what separates them: 0 for the
            // chat, 1 for the timeline.
            EXPECT_EQ(services::WeChatApi::shared().sentMessages().back().scene, title == "微信" ? 0 : 1);
        }
        if (sends && title == "微博") {
            EXPECT_EQ(services::WeiboApi::shared().sentMessages().back().text,
                      "瞧一瞧，看一看【化学实验周】(分享自#维洛拉#iPhone客户端@维洛拉网)");
        }
        EXPECT_EQ(services::URLOpener::shared().openedURLs().size(), opened + (title == "在safari中打开"));
        EXPECT_NE(sheet->window(), nullptr);  // stays open
        // Goes half a second past the toast's time. A toast left showing would be taken for the
        // next case's, and some cases expect none.
        advance(ShareActivityView::kToastDuration + 0.5);
        EXPECT_EQ(sheetToast(*sheet), std::nullopt);
    }
    EXPECT_EQ(services::URLOpener::shared().openedURLs().back().url, "http://example.com/activity/7");
}

TEST_F(ShareSheetTest, BrowserOpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    // Opening needs an http or https scheme, in capitals or not. Empty text, other schemes and a
    // path without a scheme are turned down.
    const std::vector<Case> cases = {
        {"https://example.com/a?b=1", true}, {"HTTP://example.com/", true},  {"", false},
        {"weixin://dl/chat", false},         {"javascript:alert(1)", false}, {"/relative/page", false},
    };
    fetcher->setFailure(kPicture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto sheet = open(activity(c.url));
        const auto opened = services::URLOpener::shared().openedURLs().size();
        tap("在safari中打开");
        EXPECT_EQ(services::URLOpener::shared().openedURLs().size(), opened + (c.opens ? 1 : 0));
        // The event is recorded for refused addresses too, as it does not depend on the outcome.
        EXPECT_EQ(shareEvents().back(), "Safari");
        // Closes the sheet and lets it slide out, so that the next round does not have two targets
        // with the same title.
        sheet->cancelAction();
        advance(ShareActivityView::kSlideDuration);
    }
}

TEST_F(ShareSheetTest, CopyingTwiceToastsTwiceAndKeepsTheAddress) {
    fetcher->setFailure(kPicture);
    auto sheet = open();
    for (int i = 0; i < 2; ++i) {
        tap("复制链接");
        EXPECT_EQ(sheetToast(*sheet), "复制成功");
        // The first toast must be gone, or the second check could be satisfied by it.
        advance(ShareActivityView::kToastDuration + 0.5);
    }
    // The list shows that the second tap wrote again; the stored string alone would look the same
    // after one write.
    EXPECT_EQ(services::Pasteboard::shared().writes(),
              (std::vector<std::string>{"http://example.com/activity/7", "http://example.com/activity/7"}));
    EXPECT_EQ(services::Pasteboard::shared().string(), "http://example.com/activity/7");
    EXPECT_EQ(ui::Clipboard::text(), "http://example.com/activity/7") << "what a text field pastes";
    EXPECT_NE(sheet->window(), nullptr);
}

TEST_F(ShareSheetTest, SlidesUpThenDownOnTheVirtualClock) {
    fetcher->setFailure(kPicture);
    std::vector<double> durations;
    // The observer holds a reference to the local vector, so it has to be removed before the test
    // returns, as the last line does.
    ui::View::setAnimationObserver([&](double duration, double) { durations.push_back(duration); });
    auto sheet = std::make_shared<ShareActivityView>();
    // Deliberately not the size of the screen: present() replaces this frame with the full bounds.
    sheet->setFrame({0, 0, 100, 100});
    sheet->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    sheet->present(true);
    sheet->layoutIfNeeded();
    const auto screen = ui::Application::shared().screenBounds();
    EXPECT_EQ(sheet->frame(), (ui::Rect{0, 0, screen.width, screen.height}));
    // The sheet goes into the last window of the list, the one the backdrop test also taps.
    EXPECT_EQ(sheet->superview(), ui::Application::shared().windows().back());
    // The panel is 223 high and sits at the lower edge; on a screen 480 high it would start at
    // 257.
    EXPECT_EQ(sheet->panel().frame(), (ui::Rect{0, screen.height - 223, screen.width, 223}));
    EXPECT_EQ(sheet->cancelButton().frame().height, 43);
    // Each target's caption shows whole under its picture.
    for (std::int64_t tag = 0; tag < 6; ++tag) {
        ui::Button& target = sheet->targetButton(tag);
        target.layoutIfNeeded();
        const ui::Label& caption = target.titleLabel();
        // A caption narrower than its measured text would be cut off, so the two widths must match
        // after rounding up.
        EXPECT_EQ(caption.width(),
                  ui::TextMeasure::roundedUp(ui::TextMeasure::singleLineSize(caption.text(), caption.font())).width)
            << caption.text();
    }

    sheet->dismiss(true);
    // The end values are set at once: the colour is clear and the frame lies two points below the
    // screen while the slide is still running.
    EXPECT_EQ(sheet->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(sheet->frame().y, screen.height + 2);
    // At 0.4 of the 0.5 seconds the sheet is still attached; the next step brings the clock to
    // 0.6, past the end, and it is removed. Removing it early would cut the slide short.
    advance(0.4);
    EXPECT_NE(sheet->superview(), nullptr);
    advance(0.2);
    EXPECT_EQ(sheet->superview(), nullptr);
    // One animation for each direction, both half a second.
    EXPECT_EQ(durations, (std::vector<double>{0.5, 0.5}));
    ui::View::setAnimationObserver({});
}

TEST_F(ShareSheetTest, BackdropTapClosesAndPanelTapDoesNot) {
    fetcher->setFailure(kPicture);
    auto sheet = open();
    auto* window = ui::Application::shared().windows().back();
    // The QQ target starts at 36, 11, so a point 20 from the left and 5 below the panel's top
    // misses it and lands on the bare panel.
    ui::tapAt(*window, {20, sheet->panel().frame().y + 5});  // the panel's empty space, above QQ
    advance(1);
    EXPECT_EQ(sheet->superview(), window);
    ui::tapAt(*window, {20, 40});  // the dimmed area
    // The colour clears on the tap itself, so the close shows before the slide has ended.
    EXPECT_EQ(sheet->backgroundColor(), ui::Color::clear());
    advance(ShareActivityView::kSlideDuration);
    EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(ShareSheetTest, DismissOfASheetNeverPresentedDoesNothing) {
    auto sheet = std::make_shared<ShareActivityView>();
    sheet->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    sheet->setFrame({0, 0, 320, 480});
    sheet->dismiss(true);
    advance(1);
    // A dismissal under way would have cleared the colour and moved the frame by now; both are
    // still as set above.
    EXPECT_EQ(sheet->backgroundColor(), ui::Color::black().withAlpha(0.3));
    EXPECT_EQ(sheet->frame(), (ui::Rect{0, 0, 320, 480}));
}

TEST_F(ShareSheetTest, SharesTappedBeforeThePictureGoWhenTheFetchEnds) {
    installAll(true);
    // Both endings are run, because it is the end of the fetch, not its success, that lets the
    // waiting shares go.
    for (bool arrives : {true, false}) {
        SCOPED_TRACE(arrives ? "picture arrives" : "fetch fails");
        // No reply is set for the picture, so the fetch is still open when the targets are tapped.
        auto sheet = open();
        const auto qq = services::QQApi::shared().sentMessages().size();
        const auto weChat = services::WeChatApi::shared().sentMessages().size();
        tap("QQ");
        tap("朋友圈");
        tap("复制链接");  // needs no picture: at once
        EXPECT_EQ(services::Pasteboard::shared().string(), "http://example.com/activity/7");
        // The two shares are held back for now, while the copy made after them has already gone
        // through.
        EXPECT_EQ(services::QQApi::shared().sentMessages().size(), qq);
        EXPECT_EQ(services::WeChatApi::shared().sentMessages().size(), weChat);

        if (arrives) {
            ASSERT_TRUE(fetcher->succeed(kPicture, testsupport::pngBytes(640, 480)));
        } else {
            ASSERT_TRUE(fetcher->fail(kPicture));
        }
        // Gives the result time to reach the sheet, which then sends what was waiting.
        advance(0.1);
        // Each held share goes out once. Had nothing been sent, reading back() below could fail on
        // an empty list, hence the assertions.
        ASSERT_EQ(services::QQApi::shared().sentMessages().size(), qq + 1);
        ASSERT_EQ(services::WeChatApi::shared().sentMessages().size(), weChat + 1);
        const auto& toWeChat = services::WeChatApi::shared().sentMessages().back();
        EXPECT_EQ(toWeChat.scene, 1);
        // After a failed fetch the messages still go, without a thumbnail for WeChat and with
        // empty preview data for QQ.
        EXPECT_EQ(toWeChat.thumb.has_value(), arrives);
        EXPECT_EQ(services::QQApi::shared().sentMessages().back().message.previewImageData.empty(), !arrives);
        EXPECT_EQ(sheet->activityImage != nullptr, arrives);
        sheet->cancelAction();
        advance(ShareActivityView::kSlideDuration);
    }
}

TEST_F(ShareSheetTest, ASheetReleasedWhileFetchingSendsNothing) {
    installAll(true);
    {
        // Lives in its own block: once the slide has ended and the block is left, neither the
        // window nor the test holds the sheet, and its waiting shares go with it.
        auto sheet = open();
        tap("QQ");
        tap("微博");
        sheet->cancelAction();
        advance(ShareActivityView::kSlideDuration);
    }
    const auto before = sentCount();
    // Asserted, because the fetch has to be still pending here; otherwise the result would not
    // arrive after the sheet's release and nothing would be tested.
    ASSERT_TRUE(fetcher->succeed(kPicture, testsupport::pngBytes(64, 64)));
    advance(0.1);
    EXPECT_EQ(sentCount(), before);
    // The events were recorded on the taps, so they remain although no message followed.
    EXPECT_EQ(shareEvents(), (std::vector<std::string>{"QQ", "Weibo"}));
}

TEST_F(ShareSheetTest, RecordComesFromTheActivityItem) {
    // The reply is ready beforehand, so the picture has arrived by the time open() returns.
    fetcher->setReply(kPicture, testsupport::pngBytes(30, 20));
    auto sheet = open();
    EXPECT_EQ(sheet->model.video_title, "化学实验周");
    // The item's fields change names on the way: video_desc becomes video_description and
    // activity_url becomes share_url.
    EXPECT_EQ(sheet->model.video_description, "一起来做实验");
    EXPECT_EQ(sheet->model.video_image, kPicture);
    EXPECT_EQ(sheet->model.share_url, "http://example.com/activity/7");
    ASSERT_NE(sheet->activityImage, nullptr);
    EXPECT_EQ(sheet->activityImage->size().width, 30);
    // One request in total: filling the record and presenting the sheet do not fetch the picture
    // twice.
    EXPECT_EQ(fetcher->requests(), (std::vector<std::string>{kPicture}));
    // The tag equals the index for the six targets, so a tapped button can be told by its tag.
    for (std::int64_t tag = 0; tag < 6; ++tag) EXPECT_EQ(sheet->targetButton(tag).tag(), tag);
    EXPECT_EQ(sheet->targetButton(4).titleEdgeInsets().left, -33);
    EXPECT_EQ(sheet->targetButton(0).frame().origin(), (ui::Point{36, 11}));
}

}  // namespace share_sheet_test
}  // namespace apptest
