// The console's road to the activity page and its share sheet: `open activity`, a tap on the
// share button by its image name, and the sheet listed by `screen`; share clients installed with
// `install`, and what the sheet hands them or opens printed as it happens.
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "app/AppConsole.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImageLoader.h"
#include "support/WebActivityViewController.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/FakeDataFetcher.h"

namespace apptest {
namespace share_console_test {

// Types console commands into a launched application and reads back what the console prints, from
// opening the banner's activity to sharing it. Each test scripts the banner reply before launch
// and waits for that request, because `open activity` takes its page from the banner. The output
// stream gathers everything printed, so the tests empty it just before the command whose output
// they check. Taps start animations and page changes, so time is moved on before the next step
// relies on them.
constexpr char kBannerPath[] = "/video/get_recommend_video.aspx";

// Whether `out` is one line per prefix, each its prefix followed by a positive count and " bytes".
bool handedWithThumbnails(std::string_view out, std::initializer_list<std::string_view> prefixes) {
    // Each round cuts one line off the front of `out`, so the prefixes must match in the order the
    // lines were printed.
    for (std::string_view prefix : prefixes) {
        const std::size_t end = out.find('\n');
        // A last line without its newline is refused as well.
        if (end == std::string_view::npos) return false;
        std::string_view line = out.substr(0, end);
        out.remove_prefix(end + 1);
        constexpr std::string_view kBytes = " bytes";
        if (!line.starts_with(prefix) || !line.ends_with(kBytes)) return false;
        // What is left between prefix and suffix is the count: "… thumbnail 512 bytes" leaves
        // "512". If the number is missing, the prefix's last space is also the suffix's first, the
        // length wraps round and substr returns "bytes", which the digit check refuses.
        const std::string_view count = line.substr(prefix.size(), line.size() - prefix.size() - kBytes.size());
        // Refusing a leading 0 rules out an empty thumbnail, printed as "0 bytes".
        if (count.empty() || count.front() == '0' || count.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
    }
    // Text left over means more was handed on than expected.
    return out.empty();
}

class ShareConsoleTest : public AppTest {
protected:
    // Must stay declared before the console, which is built on this stream; members are
    // constructed in order of declaration.
    std::ostringstream out;
    AppConsole console{out, [] {}};
};

TEST_F(ShareConsoleTest, OpenActivityThenTheShareButtonShowsTheSheet) {
    // Keeps the tutorial from covering the home page.
    defaults().setBool(IsFirstLaunchKey, false);
    // Only the second entry is marked as an activity, so opening the right page shows that the
    // console looks past the ordinary video before it.
    service().setReply(kBannerPath,
                       {200, "text/html",
                        dataReply({{"video_list", Json::array({{{"video_id", "v1"}, {"video_title", "一讲"}},
                                                               {{"video_title", "实验周"},
                                                                {"activity_url", "http://pages.test/a.html"},
                                                                {"is_activity", true}}})}})});
    launchToRoot();
    waitForRequests(kBannerPath, 1);
    settle();

    ASSERT_TRUE(console.execute("open activity"));
    settle();
    auto* page = dynamic_cast<WebActivityViewController*>(ui::Driver::topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->recommendEntity().video_title, "实验周");

    ASSERT_TRUE(console.execute("tap btn_browser_share"));
    settle();
    out.str("");
    ASSERT_TRUE(console.execute("screen"));
    // One string holds the whole line, so the check covers the order of the buttons as well as
    // their names.
    EXPECT_NE(out.str().find(
                  "over the screen: \"QQ\" \"微信\" \"朋友圈\" \"微博\" \"在safari中打开\" \"复制链接\" \"取消\"\n"),
              std::string::npos)
        << out.str();

    ASSERT_TRUE(console.execute("tap 取消"));
    settle();
    out.str("");
    ASSERT_TRUE(console.execute("screen"));
    // With the sheet dismissed, `screen` must not print the overlay line at all.
    EXPECT_EQ(out.str().find("over the screen:"), std::string::npos) << out.str();
}

TEST_F(ShareConsoleTest, AnInstalledClientTakesTheShareAndTheConsolePrintsWhatItWasHanded) {
    auto fetcher = std::make_shared<testsupport::FakeDataFetcher>();
    // Installed before launch, so the pictures the application asks for from its start come from
    // the fake fetcher.
    ui::ImageLoader::install(fetcher);
    fetcher->setReply("http://pages.test/a.png", testsupport::pngBytes(640, 480));
    defaults().setBool(IsFirstLaunchKey, false);
    service().setReply(kBannerPath,
                       {200, "text/html",
                        dataReply({{"video_list", Json::array({{{"video_title", "实验周"},
                                                                {"video_desc", "来做实验"},
                                                                {"video_image", "http://pages.test/a.png"},
                                                                {"activity_url", "http://pages.test/a.html"},
                                                                {"is_activity", true}}})}})});
    launchToRoot();
    waitForRequests(kBannerPath, 1);
    settle();
    // The clients are installed before the sheet is opened.
    for (const char* line : {"install wechat", "install qq", "open activity"})
        ASSERT_TRUE(console.execute(line)) << line;
    settle();
    ASSERT_TRUE(console.execute("tap btn_browser_share"));
    advance(0.6);
    out.str("");

    // A chat on WeChat gets the picture redrawn 320 wide (a PNG), QQ the picture as given (a JPEG).
    ASSERT_TRUE(console.execute("tap 微信"));
    // Follows the first tap with no time passing between them, so the sheet is still there to take
    // it; the lines are then expected in tap order.
    ASSERT_TRUE(console.execute("tap QQ"));
    settle();
    EXPECT_TRUE(handedWithThumbnails(
        out.str(), {"share: wechat-session \"实验周\" \"来做实验\" http://pages.test/a.html thumbnail ",
                    "share: qq \"实验周\" \"来做实验\" http://pages.test/a.html thumbnail "}))
        << out.str();
    EXPECT_FALSE(ui::AlertCenter::shared().top()) << "QQ took it: no error alert";

    // Removed again, the sheet says so and nothing is handed on; the browser opens the page.
    out.str("");
    ASSERT_TRUE(console.execute("uninstall wechat"));
    ASSERT_TRUE(console.execute("tap 微信"));
    ASSERT_TRUE(console.execute("screen"));
    EXPECT_NE(out.str().find("\"您未安装微信\""), std::string::npos) << out.str();
    advance(1.5);
    out.str("");
    ASSERT_TRUE(console.execute("tap 在safari中打开"));
    settle();
    // An exact match: opening the browser prints this one line and no share line beside it.
    EXPECT_EQ(out.str(), "opened: http://pages.test/a.html\n");

    out.str("");
    EXPECT_FALSE(console.execute("install"));
    // Client names are matched by case: qq is accepted, QQ is not. The error repeats the argument,
    // while a bare `install` has none to repeat.
    EXPECT_FALSE(console.execute("uninstall QQ"));
    EXPECT_EQ(out.str(),
              "error: install needs qq, wechat, weibo or app\n"
              "error: uninstall needs qq, wechat, weibo or app: uninstall QQ\n");
}

TEST_F(ShareConsoleTest, OpenActivityWithoutOneFails) {
    defaults().setBool(IsFirstLaunchKey, false);
    // The banner reply succeeds but its list is empty, so the failure comes from the missing
    // activity and not from the request.
    service().setReply(kBannerPath, {200, "text/html", dataReply({{"video_list", Json::array()}})});
    launchToRoot();
    waitForRequests(kBannerPath, 1);
    EXPECT_FALSE(console.execute("open activity"));
    // Nothing was printed earlier in this test, so the stream holds the error alone.
    EXPECT_EQ(out.str(), "error: the banner has no activity\n");
}

}  // namespace share_console_test
}  // namespace apptest
