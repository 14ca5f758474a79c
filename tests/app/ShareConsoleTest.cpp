// The console's road to the activity page and its share sheet: `open activity`, a tap on the
// share button by its image name, and the sheet listed by `screen`.
#include <sstream>

#include "app/AppConsole.h"
#include "platform/ui/Driver.h"
#include "support/WebActivityViewController.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace share_console_test {

constexpr char kBannerPath[] = "/video/get_recommend_video.aspx";

class ShareConsoleTest : public AppTest {
protected:
    std::ostringstream out;
    AppConsole console{out, [] {}};
};

TEST_F(ShareConsoleTest, OpenActivityThenTheShareButtonShowsTheSheet) {
    defaults().setBool(IsFirstLaunchKey, false);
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
    EXPECT_EQ(page->recommendEntity.video_title, "实验周");

    ASSERT_TRUE(console.execute("tap btn_browser_share"));
    settle();
    out.str("");
    ASSERT_TRUE(console.execute("screen"));
    EXPECT_NE(out.str().find(
                  "over the screen: \"QQ\" \"微信\" \"朋友圈\" \"微博\" \"在safari中打开\" \"复制链接\" \"取消\"\n"),
              std::string::npos)
        << out.str();

    ASSERT_TRUE(console.execute("tap 取消"));
    settle();
    out.str("");
    ASSERT_TRUE(console.execute("screen"));
    EXPECT_EQ(out.str().find("over the screen:"), std::string::npos) << out.str();
}

TEST_F(ShareConsoleTest, OpenActivityWithoutOneFails) {
    defaults().setBool(IsFirstLaunchKey, false);
    service().setReply(kBannerPath, {200, "text/html", dataReply({{"video_list", Json::array()}})});
    launchToRoot();
    waitForRequests(kBannerPath, 1);
    EXPECT_FALSE(console.execute("open activity"));
    EXPECT_EQ(out.str(), "error: the banner has no activity\n");
}

}  // namespace share_console_test
}  // namespace apptest
