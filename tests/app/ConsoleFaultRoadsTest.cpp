// The console's roads to faults the service seldom shows: `fault PATH KIND` turns one path's
// replies into an error, a refusal, malformed or empty data, or holds them back; `advance DAYS`
// jumps the clock; `stored` prints what a start keeps; and `check` holds the download folder to
// the downloaded videos (`disk`).
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppConsole.h"
#include "core/db/DownloadedVideoDao.h"
#include "core/db/SearchRecordsDao.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadFiles.h"
#include "download/DownloadEngine.h"
#include "download/ZRDownloadView.h"
#include "platform/net/DownloadOperation.h"
#include "platform/net/HttpClient.h"
#include "tests/app/AppFixture.h"
#include "tests/harness/InProcessService.h"

namespace apptest {
namespace console_fault_roads_test {

namespace fs = std::filesystem;

constexpr char kOtherPath[] = "/video/get_video_detail.aspx";

class ConsoleFaultRoadsTest : public AppTest {
protected:
    // What a console line printed; one console for the whole test.
    std::string run(const std::string& line) {
        const std::size_t from = out_.str().size();
        console_.execute(line);
        return out_.str().substr(from);
    }
    // The reply the app's transport hands over for a request to `path`.
    net::HttpResponse replyTo(const std::string& path) {
        net::HttpRequest request;
        request.url = "http://127.0.0.1:1" + path;
        std::optional<net::HttpResponse> got;
        ZRBaseNetAPIManager::sharedManager().transport()->send(request,
                                                               [&got](const foundation::Result<net::HttpResponse>& r) {
                                                                   if (r.ok()) got = r.value();
                                                               });
        waitForReplies();
        EXPECT_TRUE(got.has_value()) << path;
        return got.value_or(net::HttpResponse{});
    }

private:
    std::ostringstream out_;
    AppConsole console_{out_, [] {}};
};

// Each fault changes the replies to its path alone, and `none` gives the service's replies back.
TEST_F(ConsoleFaultRoadsTest, AFaultTurnsOnePathsRepliesAndNoneEndsIt) {
    const std::string plain = R"({"data":{"list":[{"id":"1"}],"name":"八年级","count":3}})";
    service().setReply(kHomeCategoriesPath, {200, "text/html", plain});
    service().setReply(kOtherPath, {200, "text/html", plain});
    struct Case {
        std::string kind;
        long status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"500", 500, ""},
        {"refusal", 200, R"({"error_code":1,"error_message":"服务器拒绝了请求"})"},
        {"malformed", 200, R"({"data":{"count":"?","list":"?","name":7}})"},
        {"empty", 200, R"({"data":{}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(run(std::string("fault ") + kHomeCategoriesPath + " " + c.kind), "");
        const auto faulted = replyTo(kHomeCategoriesPath);
        EXPECT_EQ(faulted.status, c.status);
        EXPECT_EQ(faulted.body, c.body);
        EXPECT_EQ(replyTo(kOtherPath).body, plain) << "another path keeps its replies";
    }
    ASSERT_EQ(run(std::string("fault ") + kHomeCategoriesPath + " none"), "");
    EXPECT_EQ(replyTo(kHomeCategoriesPath).body, plain);

    // Held back: the reply comes its seconds later, on the app's clock.
    ASSERT_EQ(run(std::string("fault ") + kHomeCategoriesPath + " late 2.5"), "");
    net::HttpRequest request;
    request.url = std::string("http://127.0.0.1:1") + kHomeCategoriesPath + "?x=1";
    std::optional<double> cameAfter;
    const double sent = loop().now();
    ZRBaseNetAPIManager::sharedManager().transport()->send(
        request, [&](const foundation::Result<net::HttpResponse>&) { cameAfter = loop().now() - sent; });
    advance(2.0);
    EXPECT_FALSE(cameAfter);
    advance(1.0);
    ASSERT_TRUE(cameAfter);
    EXPECT_NEAR(*cameAfter, 2.5, 1e-6);

    ASSERT_EQ(run("fault none"), "");
    EXPECT_FALSE(dynamic_cast<testsupport::InProcessService*>(ZRBaseNetAPIManager::sharedManager().transport().get()) ==
                 nullptr)
        << "with no fault and no latency the plain transport is back";

    for (const char* wrong :
         {"fault", "fault video 500", "fault /a 404", "fault /a late", "fault /a late 61", "fault /a empty now"})
        EXPECT_EQ(run(wrong).rfind("error: fault needs a PATH from / and 500", 0), 0u) << wrong;
}

// On a screen: a refusal's message is what the student reads, and offline stays offline.
TEST_F(ConsoleFaultRoadsTest, ARefusedReloadShowsTheServicesMessage) {
    defaults().setBool(IsFirstLaunchKey, false);
    launchToRoot();
    waitForRequests(kHomeCategoriesPath, 1);
    settle();
    ASSERT_EQ(run(std::string("fault ") + kHomeCategoriesPath + " refusal"), "");
    ASSERT_EQ(run("pull"), "");
    advance(0.5);
    EXPECT_EQ(toast(), "服务器拒绝了请求");
    advance(2.0);
    ASSERT_EQ(run("network none"), "");
    ASSERT_EQ(run("pull"), "");
    advance(0.5);
    EXPECT_EQ(toast(), "网络连接失败,请检查网络连接");
}

// `advance DAYS` moves every clock at once; two days on, the next foreground signs the student out
// by the two-day rule.
TEST_F(ConsoleFaultRoadsTest, TwoDaysAheadTheNextForegroundSignsOut) {
    service().setReply(kLaunchPath, {200, "text/html", dataReply(Json::object())});
    launchToRoot();
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U1"}, {"nickname", "Li"}});
    ui::Application::shared().enterBackground();
    ui::Application::shared().enterForeground();
    waitForReplies();
    const double wall = loop().wallNow();
    ASSERT_EQ(run("advance 1"), "");
    EXPECT_NEAR(loop().wallNow() - wall, 86400, 1);
    ui::Application::shared().enterBackground();
    ui::Application::shared().enterForeground();
    waitForReplies();
    ASSERT_EQ(run("stored").substr(0, 17), "stored user: U1\ns") << "a day on, still signed in";

    ASSERT_EQ(run("advance 2.5"), "");
    ui::Application::shared().enterBackground();
    ui::Application::shared().enterForeground();
    waitForReplies();
    EXPECT_EQ(run("stored").substr(0, 19), "stored user: none\ns");

    for (const char* wrong : {"advance", "advance -1", "advance 31", "advance 1 2"})
        EXPECT_EQ(run(wrong).rfind("error: advance needs DAYS from 0 to 30", 0), 0u) << wrong;
}

// `stored` tells the user, the queue, the downloads, the histories and the settings, one line each.
TEST_F(ConsoleFaultRoadsTest, StoredTellsWhatAStartKeeps) {
    launchToRoot();
    defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "U7"}, {"nickname", "Li"}});
    defaults().setBool(IsHideTipKey, false);
    DownVideoModel queued;
    queued.videoId = "1001";
    queued.setState(DownloadState::Paused);
    DownloadEngine::installed()->internalState().addRecord(queued);
    ASSERT_TRUE(SearchRecordsDao().insertDataForSearchRecordsTable("燃烧"));
    const std::string out = run("stored");
    EXPECT_NE(out.find("stored user: U7\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stored queue: 1001(paused)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("stored searches: \"燃烧\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" IsHideTip=false"), std::string::npos) << out;
}

// The download folder agrees with the downloaded videos: each one's file at the size it recorded,
// no file of a video nobody downloaded or queued.
TEST_F(ConsoleFaultRoadsTest, CheckHoldsTheDownloadFolderToTheDownloadedVideos) {
    launchToRoot();
    settle();
    ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
    const auto write = [](const std::string& id, std::size_t bytes) {
        std::ofstream(*DownloadFiles::videoFilePath(id), std::ios::binary) << std::string(bytes, 'v');
    };
    const auto disk = [this] {
        std::istringstream in(run("check"));
        std::string out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("error: check disk: ", 0) == 0) out += line.substr(19) + "\n";
        return out;
    };
    DownVideoModel row;
    row.videoId = "2001";
    row.hasDownLoaded = true;
    row.downloadSize = 5000;
    write("2001", 5000);
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(row));
    EXPECT_EQ(disk(), "");

    write("2001", 4000);
    write("2002", 10);
    EXPECT_EQ(disk(),
              "video 2001 is downloaded at 5000 bytes, but its file holds 4000\n"
              "the file 2002.mov belongs to no downloaded or queued video\n");
    DownVideoModel queued;
    queued.videoId = "2002";
    DownloadEngine::installed()->internalState().addRecord(queued);
    fs::remove(*DownloadFiles::videoFilePath("2001"));
    EXPECT_EQ(disk(), "video 2001 is downloaded, but its file is missing\n");
    ASSERT_TRUE(DownloadedVideoDao().delDataDownloadedVideoWithVideoid("2001"));

    // A paused video's record tells what its partial file holds.
    const fs::path partial = net::DownloadOperation::temporaryPathFor(*DownloadFiles::videoFilePath("2002"));
    fs::create_directories(partial.parent_path());
    queued.setState(DownloadState::Paused);
    const struct {
        float recorded;
        std::optional<std::size_t> held;
        const char* expected;
    } cases[] = {
        {300, 300, ""},
        {0, std::nullopt, ""},
        {300, 500, "video 2002 is paused at 300 bytes, but its partial file holds 500\n"},
        {300, std::nullopt, "video 2002 is paused at 300 bytes, but its partial file holds 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        queued.downloadSize = c.recorded;
        ASSERT_TRUE(DownloadEngine::installed()->internalState().putRecord(queued));
        fs::remove(partial);
        if (c.held) std::ofstream(partial, std::ios::binary) << std::string(*c.held, 'v');
        EXPECT_EQ(disk(), c.expected);
    }
}

}  // namespace console_fault_roads_test
}  // namespace apptest
