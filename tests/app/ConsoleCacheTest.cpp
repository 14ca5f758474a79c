// The console's "cache VIDEO" reports what became of the video: queued, finished before it looked,
// already queued or stored with the page's toast, or why not.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppConsole.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Reachability.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/FakeDownloadOperation.h"

namespace apptest {
namespace console_cache_test {

namespace fs = std::filesystem;
using testsupport::FakeDownloadOperation;

class ConsoleCacheTest : public AppTest {
protected:
    std::ostringstream out;
    AppConsole console{out, [] {}};
    foundation::Installation engine;
    std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> made;

    void SetUp() override {
        AppTest::SetUp();
        defaults().setBool(IsFirstLaunchKey, false);
        engine = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        made = FakeDownloadOperation::installMaker();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        service().setReply("/video/get_video.aspx", {200, "text/html", dataReply({{"video_title", "蜡烛的燃烧"}})});
        service().setReply("/video/get_download_url.aspx",
                           {200, "text/html",
                            dataReply({{"download_url", "http://127.0.0.1:9/files/v.mov"},
                                       {"video_size", "3145728"},
                                       {"subject_id", "s1"},
                                       {"subject_name", "化学"},
                                       {"unit_id", "u1"},
                                       {"unit_name", "空气"}})});
        launchToRoot();
        waitForReplies();
    }
    void TearDown() override {
        AppTest::TearDown();
        engine.release();
    }
    static void signIn() { defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "u1"}}); }

    // Runs "cache VIDEO" until the console has answered; `meanwhile` runs at each step.
    std::string cache(const std::string& video, const std::function<void()>& meanwhile = {}) {
        out.str("");
        EXPECT_TRUE(console.execute("cache " + video));
        for (int i = 0; i < 1000 && console.isWaiting(); ++i) {
            advance(0.02);
            if (meanwhile) meanwhile();
        }
        EXPECT_FALSE(console.isWaiting());
        return out.str();
    }
};

TEST_F(ConsoleCacheTest, ReportsWhatBecameOfTheVideo) {
    signIn();
    EXPECT_EQ(cache("v1"), "cache: v1 queued\n");
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(cache("v1"), "cache: v1 already queued: \"该视频已在您的缓存列表中\"\n");
    EXPECT_EQ(made->size(), 1u);

    ASSERT_TRUE(made->at(0)->succeed());
    settle();
    EXPECT_EQ(cache("v1"), "cache: v1 already stored: \"该视频已缓存完成\"\n");

    // The transfer ends as soon as it starts, before the console looks.
    EXPECT_EQ(cache("v2",
                    [&] {
                        if (made->size() == 2 && made->back()->state() == net::DownloadOperation::State::Executing)
                            made->back()->succeed();
                    }),
              "cache: v2 queued and stored\n");

    defaults().removeObjectForKey(UserDefaultLoginInfoKey);
    EXPECT_EQ(cache("v3"), "error: video v3 is not queued: \"缓存功能需要登录后才可使用\"\n");
    EXPECT_EQ(made->size(), 2u);
}

// A store that cannot be written (a full disk, a read-only home): the video is not queued, nothing
// starts, and the page's toast says so.
TEST_F(ConsoleCacheTest, SaysWhenTheQueueCouldNotBeStored) {
    signIn();
    const fs::path folder = foundation::Sandbox::library() / "Preferences";
    ASSERT_TRUE(foundation::UserDefaults::flushStandard());
    fs::remove_all(folder);
    { std::ofstream(folder) << "in the way"; }  // every write of the store fails
    EXPECT_EQ(cache("v1"), "error: video v1 is not queued: \"" + std::string(DownloadEngine::kNotQueued) + "\"\n");
    EXPECT_TRUE(made->empty());

    fs::remove(folder);
    EXPECT_EQ(cache("v2"), "cache: v2 queued\n");
    const Json stored = defaults().arrayForKey(DownloadQueue::kStorageKey);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value("videoId", ""), "v2");
}

}  // namespace console_cache_test
}  // namespace apptest
