// The download engine with the real transfer against the fake service's file routes: the video
// page's entry stores the served file; a `file:` address stores nothing; a link in place of the
// download folder is replaced, never followed; the queue of an application killed mid-download
// survives, and the next start resumes its partial file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "core/db/DownloadedVideoDao.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DownloadOperation.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/TestEnv.h"

extern char** environ;

namespace download_engine_transfer_test {

namespace fs = std::filesystem;
using foundation::Json;
using foundation::Sandbox;

class Screen : public ZRBaseViewController {};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DownloadEngineTransferTest : public testsupport::VelloraTest {
protected:
    void SetUp() override {
        VelloraTest::SetUp();
        installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        screen = std::make_shared<Screen>();
        screen->view();
        finished = foundation::NotificationCenter::defaultCenter().addObserver(
            DownloadHasFinishedKey, [this](const foundation::Notification&) { ++notifications; });
    }
    void TearDown() override {
        foundation::RunLoop::main().advance(5.0);
        screen.reset();
        installation.release();
        VelloraTest::TearDown();
    }
    std::string url(const std::string& path) { return service().baseAddress() + path; }
    static DownVideoModel video(const std::string& id, const std::string& address) {
        DownVideoModel m;
        m.videoId = id;
        m.videoTitle = "第" + id + "讲";
        m.videoUrl = address;
        return m;
    }
    static Json queue() { return DownloadQueue::storedJson(); }
    // A playable video of `size` bytes, at `bytesPerSecond` (0: at once).
    static testsupport::FileRoute videoFile(std::uint64_t size, std::uint64_t bytesPerSecond = 0) {
        return {size, bytesPerSecond, true, testsupport::paddedSampleVideoHead(size)};
    }

    foundation::Installation installation;
    std::shared_ptr<Screen> screen;
    foundation::ObserverToken finished;
    int notifications = 0;
};

TEST_F(DownloadEngineTransferTest, VideoPageEntryStoresTheServedFileAndAFileAddressNothing) {
    const std::size_t N = 300 * 1024 + 17;
    service().setFile("/files/v1.mov", videoFile(N));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", url("/files/v1.mov"))));
    ASSERT_TRUE(runUntil([&] { return notifications > 0; }, 20));
    runUntil([] { return false; }, 0.1);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(readFile(DownloadFiles::downloadFolder() / "v1.mov") ==
                testsupport::fileRouteBytes(videoFile(N), 0, N));
    const auto rows = DownloadedVideoDao().getDownloadedVideos();
    ASSERT_TRUE(rows && rows->size() == 1u);
    EXPECT_EQ(rows->at(0).downloadSize, static_cast<float>(N));
    EXPECT_TRUE(queue().empty());

    // An address that is not http(s) fails like any transfer: paused, no file.
    fs::create_directories(home() / "secret");
    std::ofstream(home() / "secret" / "f") << "not for the download folder";
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v2", "file://" + (home() / "secret" / "f").string())));
    ASSERT_TRUE(runUntil([] { return !queue().empty() && queue()[0].value("DStatus", 0) == 2; }, 20));
    EXPECT_FALSE(fs::exists(DownloadFiles::downloadFolder() / "v2.mov"));
    EXPECT_EQ(notifications, 1);
}

// A complete reply that is not a video (a page, random bytes, a container cut short): the transfer
// fails, the row shows the video paused as 文件无效 holding nothing, and nothing is stored.
TEST_F(DownloadEngineTransferTest, AReplyThatIsNotAVideoIsAFailedTransfer) {
    const std::string page = "<html><head><title>Error</title></head><body>Service unavailable</body></html>\n";
    const struct {
        const char* what;
        testsupport::FakeReply reply;
    } cases[] = {
        {"html page", {200, "text/html; charset=utf-8", page, 0}},
        {"json", {200, "application/json", R"({"code":500,"msg":"busy"})", 0}},
        {"a page said to be a video", {200, "video/quicktime", page, 0}},
        {"bytes said to be a video", {200, "video/mp4", testsupport::patternBytes(0, 64 * 1024), 0}},
        {"a video cut short", {200, "video/quicktime", readFile(testsupport::sampleVideoPath()).substr(0, 3000), 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadEngine().dropQueue();
        service().setReply("/files/v1.mov", c.reply);
        ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", url("/files/v1.mov"))));
        ASSERT_TRUE(runUntil([] { return !queue().empty() && queue()[0].value("DStatus", 0) == 2; }, 20));
        EXPECT_EQ(queue()[0].value("downloadSize", -1.0), 0.0);
        EXPECT_EQ(DownloadEngine::installed()->reasonOf("v1"), DownloadEngine::kRefusedFile);
        EXPECT_FALSE(fs::exists(DownloadFiles::downloadFolder() / "v1.mov"));
        EXPECT_FALSE(fs::exists(net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov")));
        const auto rows = DownloadedVideoDao().getDownloadedVideos();
        EXPECT_TRUE(rows && rows->empty());
        EXPECT_EQ(notifications, 0);
    }
}

// The download folder as a symbolic link to a folder outside the home: the transfer replaces the
// link by a folder of the app's own before it starts and stores the served file there; what the
// link pointed to keeps its names, modes and contents.
TEST_F(DownloadEngineTransferTest, ALinkInPlaceOfTheDownloadFolderIsReplacedNotFollowed) {
    Sandbox::setHome(home() / "app");
    const fs::path outside = home() / "outside";
    fs::create_directories(outside / "older");
    std::ofstream(outside / "v1.mov") << "their file of the same name";
    std::ofstream(outside / "older" / "v0.mov") << "theirs too";
    ::chmod(outside.c_str(), 0755);
    ::chmod((outside / "v1.mov").c_str(), 0644);
    const auto before = testsupport::folderSnapshot(outside);
    const fs::path folder = DownloadFiles::downloadFolder();
    ASSERT_EQ(folder.parent_path(), Sandbox::documents());
    fs::create_directory_symlink(outside, folder);

    const std::size_t N = 200 * 1024 + 3;
    service().setFile("/files/v1.mov", videoFile(N));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", url("/files/v1.mov"))));
    ASSERT_TRUE(runUntil([&] { return notifications > 0; }, 20));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
    EXPECT_EQ(testsupport::modeOf(folder), 0700u);
    EXPECT_TRUE(Sandbox::isInsideHome(folder / "v1.mov"));
    EXPECT_TRUE(readFile(folder / "v1.mov") == testsupport::fileRouteBytes(videoFile(N), 0, N));
    EXPECT_EQ(testsupport::folderSnapshot(outside), before);
}

// A disk with room for so many more bytes, then full (ENOSPC) once: a negative room is unbounded,
// as after the student freed space.
std::atomic<std::int64_t> diskRoom{0};
ssize_t smallDisk(int fd, const void* data, std::size_t size) {
    if (diskRoom.load() < 0) return ::write(fd, data, size);
    const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(size), diskRoom.load());
    if (n == 0) {
        diskRoom = -1;
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = ::write(fd, data, static_cast<std::size_t>(n));
    if (written > 0) diskRoom -= written;
    return written;
}

// The disk fills part way: the video stands paused with 空间不足, its partial file keeps every
// byte the disk took and the queue says as much; nothing is stored and the next video goes.
TEST_F(DownloadEngineTransferTest, AFullDiskPausesTheVideoWithItsReasonAndKeepsWhatWasWritten) {
    const std::size_t N = 3 << 20;
    const std::int64_t room = (1 << 20) + 100;
    service().setFile("/files/v1.mov", videoFile(N));
    service().setFile("/files/v2.mov", videoFile(N));
    service().setReply("/video/get_download_url.aspx",
                       {200, "text/html", Json{{"data", {{"download_url", url("/files/v2.mov")}}}}.dump()});
    diskRoom = room;
    net::setFileWriter(&smallDisk);
    struct Restore {
        ~Restore() { net::setFileWriter(nullptr); }
    } restore;
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", url("/files/v1.mov"))));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v2", url("/files/v2.mov"))));
    ASSERT_TRUE(runUntil([] { return !queue().empty() && queue()[0].value("DStatus", 0) == 2; }, 20));
    net::setFileWriter(nullptr);

    const auto engine = DownloadEngine::installed();
    EXPECT_EQ(engine->reasonOf("v1"), DownloadEngine::kNoSpace);
    const fs::path partial = net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov");
    ASSERT_TRUE(fs::exists(partial));
    const auto held = static_cast<std::size_t>(fs::file_size(partial));
    EXPECT_LE(held, static_cast<std::size_t>(room));
    EXPECT_GT(held, static_cast<std::size_t>(room) - 4096) << "the room less what lies beside the partial file";
    EXPECT_TRUE(readFile(partial) == testsupport::fileRouteBytes(videoFile(N), 0, held));
    EXPECT_EQ(queue()[0].value("downloadSize", -1.0), static_cast<double>(held));
    EXPECT_FALSE(fs::exists(DownloadFiles::downloadFolder() / "v1.mov"));
    EXPECT_FALSE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));

    // The next video took its turn on the disk with room again.
    ASSERT_TRUE(runUntil([&] { return notifications > 0; }, 20));
    EXPECT_TRUE(readFile(DownloadFiles::downloadFolder() / "v2.mov") ==
                testsupport::fileRouteBytes(videoFile(N), 0, N));
    EXPECT_EQ(engine->reasonOf("v1"), DownloadEngine::kNoSpace);
}

// The background stops the transfer and empties the temporary folder; the partial file lives
// elsewhere, outside backups, and the foreground resumes it from the bytes it holds.
TEST_F(DownloadEngineTransferTest, TheBackgroundKeepsThePartialFileAndTheForegroundResumesIt) {
    const std::size_t N = 4 << 20;
    service().setFile("/files/v1.mov", videoFile(N, 512 * 1024));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", url("/files/v1.mov"))));
    const fs::path partial = net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov");
    std::error_code ec;
    ASSERT_TRUE(runUntil([&] { return fs::file_size(partial, ec) >= (256u << 10) && !ec; }, 30));

    ZRDownloadOperations::installed()->stopTransfers();
    Sandbox::clearTmp();
    foundation::NotificationCenter::defaultCenter().post(AppDidEnterBackgroundKey);
    runUntil([] { return false; }, 0.3);  // the stopped transfer writes what it holds
    ASSERT_TRUE(fs::exists(partial));
    EXPECT_TRUE(Sandbox::isExcludedFromBackup(partial.parent_path()));
    EXPECT_FALSE(partial.string().starts_with(Sandbox::tmp().string()));
    const auto held = fs::file_size(partial);
    ASSERT_EQ(queue()[0].value("DStatus", -1), 1) << "waiting for the foreground";

    service().setFile("/files/v1.mov", videoFile(N));
    service().setReply("/video/get_download_url.aspx",
                       {200, "text/html", Json{{"data", {{"download_url", url("/files/v1.mov")}}}}.dump()});
    service().clearRequests();
    foundation::NotificationCenter::defaultCenter().post(AppWillEnterForegroundKey);
    ASSERT_TRUE(runUntil([&] { return notifications > 0; }, 30));
    const auto gets = service().requestsTo("/files/v1.mov");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].header("Range"), "bytes=" + std::to_string(held) + "-");
    EXPECT_TRUE(readFile(DownloadFiles::downloadFolder() / "v1.mov") ==
                testsupport::fileRouteBytes(videoFile(N), 0, N));
    EXPECT_TRUE(queue().empty());
}

// A pause in the middle of a transfer stores the record with every byte the partial file holds and
// keeps the length the reply announced.
TEST_F(DownloadEngineTransferTest, APauseStoresEveryByteThePartialFileHolds) {
    const std::size_t N = 4 << 20;
    service().setFile("/files/v1.mov", videoFile(N, 768 * 1024));
    DownVideoModel unsized = video("v1", url("/files/v1.mov"));
    unsized.videoSize = "0";  // as the picker queues a video the service gives no size
    ASSERT_TRUE(screen->enqueueDownVideoModel(unsized));
    std::int64_t reported = 0;
    const auto watch = foundation::NotificationCenter::defaultCenter().addObserver(
        DownloadProgressKey, [&](const foundation::Notification& n) { reported = n.userInfo->value("bytes", 0); });
    ASSERT_TRUE(runUntil([&] { return reported >= (1 << 20) + (100 << 10); }, 30));

    const auto engine = DownloadEngine::installed();
    engine->pauseVideo("v1");
    runUntil([] { return false; }, 0.3);  // whatever the stopped transfer still writes
    const fs::path partial = net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov");
    const auto held = static_cast<std::int64_t>(fs::file_size(partial));
    EXPECT_GE(held, reported);
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0].value("DStatus", -1), 2);
    EXPECT_EQ(queue()[0].value("downloadSize", std::int64_t{0}), held);
    EXPECT_EQ(engine->lengthOf("v1"), static_cast<std::int64_t>(N));
}

// The network lost in the middle of a transfer: the waiting record holds every byte the partial
// file holds once the stopped transfer has written them.
TEST_F(DownloadEngineTransferTest, TheNetworksLossStoresEveryByteThePartialFileHolds) {
    const std::size_t N = 4 << 20;
    service().setFile("/files/v1.mov", videoFile(N, 768 * 1024));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", url("/files/v1.mov"))));
    std::int64_t reported = 0;
    const auto watch = foundation::NotificationCenter::defaultCenter().addObserver(
        DownloadProgressKey, [&](const foundation::Notification& n) { reported = n.userInfo->value("bytes", 0); });
    ASSERT_TRUE(runUntil([&] { return reported >= (1 << 20) + (100 << 10); }, 30));

    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    runUntil([] { return false; }, 0.3);  // whatever the stopped transfer still writes
    const fs::path partial = net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov");
    const auto held = static_cast<std::int64_t>(fs::file_size(partial));
    EXPECT_GE(held, reported);
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0].value("DStatus", -1), 1);
    EXPECT_EQ(queue()[0].value("downloadSize", std::int64_t{0}), held);
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
}

// The process ends after the last byte and before the move: the next start checks the whole
// partial file and stores it without asking the server again.
TEST_F(DownloadEngineTransferTest, AWholePartialFileIsFinishedAtTheNextStartWithoutTheServer) {
    const std::size_t N = 2 << 20;
    service().setFile("/files/v1.mov", videoFile(N, 256 * 1024));
    ASSERT_TRUE(screen->enqueueDownVideoModel(video("v1", url("/files/v1.mov"))));
    const fs::path partial = net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov");
    ASSERT_TRUE(runUntil(
        [&] { return foundation::UserDefaults::standard().objectForKey(DownloadEngine::kLengthsKey).has_value(); },
        30));

    // The process ends part way; its partial file is then made whole, as when the end came
    // between the last byte and the move.
    installation.release();  // the engine goes, and its transfers with it
    runUntil([] { return false; }, 0.3);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << testsupport::fileRouteBytes(videoFile(N), 0, N);
    }
    foundation::UserDefaults::resetStandard();
    installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
    service().clearRequests();
    ZRDownloadOperations::installed()->resumeAtLaunch();
    ASSERT_TRUE(runUntil([&] { return notifications > 0; }, 20));
    EXPECT_TRUE(service().requestsTo("/files/v1.mov").empty());
    EXPECT_TRUE(readFile(DownloadFiles::downloadFolder() / "v1.mov") ==
                testsupport::fileRouteBytes(videoFile(N), 0, N));
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_TRUE(queue().empty());
    EXPECT_TRUE(DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"));
}

TEST_F(DownloadEngineTransferTest, QueueOfAKilledApplicationIsKeptAndItsDownloadResumed) {
    // Sixteen seconds of transfer, killed once its first half megabyte is written (a second in):
    // a busy machine has time to spare.
    const std::size_t N = 8 << 20;
    service().setFile("/files/v1.mov", videoFile(N, 512 * 1024));
    service().setReply("/video/get_video.aspx",
                       {200, "text/html", Json{{"data", {{"video_id", "v1"}, {"video_title", "第1讲"}}}}.dump()});
    service().setReply(
        "/video/get_download_url.aspx",
        {200, "text/html",
         Json{{"data", {{"download_url", url("/files/v1.mov")}, {"video_size", std::to_string(N)}}}}.dump()});

    // A signed-in user caches the video from the page the cache command opens, and the
    // application is killed part way.
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setObject(UserDefaultLoginInfoKey, Json{{"user_id", "u1"}});
    defaults.setObject(S_Request_Time, static_cast<std::int64_t>(std::time(nullptr)));  // no 2-day sign-out
    ASSERT_TRUE(defaults.flush()) << "the file the application reads holds the sign-in";
    const std::string app = (child_process::binaryDir() / "vellora").string();
    const fs::path script = home() / "script.txt";
    std::ofstream(script) << "wait 4\ndrag -400 0\ncache v1\nwait 60\n";
    std::vector<std::string> args = {app, "--script", script.string(), "--skip-idle"};
    std::vector<std::string> env = {"VELLORA_SERVICE=" + service().baseAddress(), "VELLORA_HOME=" + home().string()};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, app.c_str(), &actions, nullptr, argv.data(), envp.data()), 0) << app;
    posix_spawn_file_actions_destroy(&actions);

    const fs::path partial = net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline && !(fs::file_size(partial, ec) >= (256u << 10) && !ec)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the application ended before it was killed";
    const auto held = fs::file_size(partial);
    ASSERT_GE(held, 256u << 10);
    ASSERT_LT(held, N);

    // The restart: the queue kept its state and address, and nothing runs until a start.
    foundation::UserDefaults::resetStandard();
    installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0].at("DStatus"), 0);
    EXPECT_EQ(queue()[0].at("videoUrl"), url("/files/v1.mov"));
    EXPECT_TRUE(DownloadEngine::installed()->internalState().downOperateionArray().empty());

    service().setFile("/files/v1.mov", videoFile(N));
    service().clearRequests();
    screen->beginWaitingDownload();
    ASSERT_TRUE(runUntil([&] { return notifications > 0; }, 20));
    const auto gets = service().requestsTo("/files/v1.mov");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].header("Range"), "bytes=" + std::to_string(held) + "-");
    EXPECT_TRUE(readFile(DownloadFiles::downloadFolder() / "v1.mov") ==
                testsupport::fileRouteBytes(videoFile(N), 0, N));
    const auto rows = DownloadedVideoDao().getDownloadedVideos();
    ASSERT_TRUE(rows && rows->size() == 1u);
    EXPECT_EQ(rows->at(0).downloadSize, static_cast<float>(N)) << "the whole file, not the resumed part";
    EXPECT_TRUE(queue().empty());
}

}  // namespace download_engine_transfer_test
