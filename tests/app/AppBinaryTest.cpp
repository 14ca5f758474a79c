// The application binary as a child process against the sample service: a script through the
// loading screen prints the root screen with its three tabs; bad commands are reported.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/BinaryFixture.h"
#include "tests/app/DownloadsAgreement.h"
#include "tests/harness/WatchedFifo.h"

namespace app_binary_test {

// Past the tutorial and signed in on the sample service, back on the first tab.
const std::string kSignIn =
    "wait 4\ndrag -400 0\nwait 0.5\ntab 2\ntap 点击登录\ntap 邮箱\ntype student@example.com\ntap 密码\n"
    "type secret1\ntap 登录\nwait 1\ntab 0\n";

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;
using app_binary::sourceDir;

// Adds nothing to the shared fixture, which supplies the scratch folder `dir`, the path of the
// application, the sample service and `runScript`. A typical test starts the service, runs one
// script against a home folder under `dir` and searches the printed text. Where order matters, the
// position of one match is the starting point of the next search. A failed search gives `npos`,
// and a search from `npos` fails too, so one missing screen also fails the checks chained after
// it.
class AppBinaryTest : public app_binary::BinaryTest {};

TEST_F(AppBinaryTest, ScriptThroughTheLoadingScreenPrintsTheRootWithItsTabs) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The script mixes two bad commands with good ones and ends with a `screen` placed after
    // `quit`, so a single run covers error reports, normal navigation and the end of the script.
    const std::string out = runScript(
        "screen\nwait 3.5\nscreen\nsing a song\ntab 7\ndrag -400 0\nwait 0.5\nscreen\ntap 更多\nwait 1\nscreen\n"
        "back\nwait 0.5\npull\nwait 1\nscreen\nquit\nscreen\n",
        address, &status);
    // The status is zero although `sing a song` and `tab 7` were refused: a bad command is
    // reported in the output and the script goes on with the next line.
    EXPECT_EQ(status, 0) << out;

    // Before the hand-over: the loading screen.
    EXPECT_EQ(out.find("root: LoadingViewController\nscreen: LoadingViewController\n"), 0u) << out;
    // After it: the root and its three tabs, the tutorial on top at the first launch.
    EXPECT_NE(out.find("root: ViewController\ntabs: 0:\"推荐\"* 1:\"分类\" 2:\"我的\" (tab bar hidden)\n"
                       "screen: TutorialViewController\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("error: unknown command \"sing\" (help lists the commands)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("error: no tab 7 on show\n"), std::string::npos) << out;
    // Past the tutorial, the home page with the sample service's banner, subscribe row and
    // categories with their videos.
    const std::string homePage =
        "screen: RecommendViewController\n"
        "bar buttons: [btn_search]\n"
        "table header: \"化学是一门以实验为基础的科学\"\n"
        "rows: 3\n"
        "  0.0 \"发现更适合你的内容\"\n"
        "  0.1 \"七年级化学\" \"更多\" \"物质的变化和性质 第1讲\" \"化学\" \"走进化学实验室 第1讲\" \"化学\"";
    // The expected text stops inside row 0.1 with no line end, so it fixes the two leading videos
    // of that row and leaves open what follows them, the third row included.
    const auto home = out.find(homePage);
    EXPECT_NE(home, std::string::npos) << out;
    // "更多" opens the more-videos list of its row, ten videos to begin with.
    const auto more =
        out.find("screen: MoreVideosViewController\ntitle: \"八年级化学\"\nbar buttons: \"返回\"\nrows: ", home);
    EXPECT_NE(more, std::string::npos) << out;
    // Back on the home page, a pull reloads it; nothing runs after quit.
    const auto again = out.find(homePage, more);
    // The search starts at the more-videos screen, so the print of the home page made before that
    // screen cannot satisfy it. Only a print made after `back` and `pull` can.
    EXPECT_NE(again, std::string::npos) << out;
    // A screen print begins with its `root:` line, which stands before the `screen:` line that
    // `again` points to. A `root:` found after that point would therefore belong to a further
    // print, the one asked for after `quit`. Had `again` been `npos`, adding one would wrap to 0
    // and the search would find the very first print, so this check would fail as well.
    EXPECT_EQ(out.find("root:", again + 1), std::string::npos) << "the line after quit does not run";
}

// The media libraries load with the first video, not at launch: at the root screen the process
// maps none of them (nor what they pull in, nor ICU, which only a check of a character beyond
// ASCII opens), and once the player plays they are there. The drawing libraries load on a thread
// while the loading screen shows, so they are there from the root on, and serve the first picture;
// the system's font configuration (its caches mapped) is never read, only the packaged fonts.
// `--help` maps what the launch maps before its first command, so it loads no media library either.
TEST_F(AppBinaryTest, TheMediaAndDrawingLibrariesLoadWhenFirstUsedNotAtLaunch) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    // Commands come through a pipe, a step at a time: the process idles at each screen until its
    // maps are read.
    const fs::path commands = dir / "commands";
    ASSERT_EQ(mkfifo(commands.c_str(), 0600), 0);
    // Opening a FIFO for both reading and writing does not block on Linux. Keeping this descriptor
    // open also means the child sees no end of input between two calls of `send`.
    const int writer = ::open(commands.c_str(), O_RDWR);  // so that the child's read end opens at once
    ASSERT_GE(writer, 0);
    // A scope guard: the deleter closes the descriptor instead of freeing memory, so the pipe is
    // closed on the early returns of the `ASSERT_` macros too. It points at the local `writer`,
    // which is declared before it and so outlives it.
    const std::unique_ptr<const int, void (*)(const int*)> closeWriter(&writer, [](const int* fd) { ::close(*fd); });
    // An `ASSERT_` inside a lambda returns from the lambda only. A short write marks the test as
    // failed, but the body carries on to the next step, where the wait for the output has its own
    // time limit.
    const auto send = [&](const std::string& lines) {
        ASSERT_EQ(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    };
    const fs::path out = dir / "app.out";
    // No `--script` here: the commands are read from the FIFO given as the child's input, which
    // lets the test look at the process between two commands while it is still running.
    Child child({app.string(), "--skip-idle"},
                {"VELLORA_SERVICE=" + address, "VELLORA_HOME=" + (dir / "home").string()}, out, commands);
    ASSERT_GT(child.pid, 0);
    const fs::path maps = "/proc/" + std::to_string(child.pid) + "/maps";
    // The process's maps once its output holds `text`.
    auto mapsOnceShown = [&](const std::string& text) -> std::string {
        // The whole output is read again every 10 ms for at most 60 seconds. The text may match
        // anywhere in it, so a caller has to wait for something that no earlier step has printed,
        // or the maps would be read too soon.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (readFile(out).find(text) != std::string::npos) return readFile(maps);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "never shown: " << text << "\n" << readFile(out);
        // The empty string stands for maps that were never read. It contains no library name, so a
        // check that a library is absent would pass on it. The failure added above is what marks
        // the test as failed.
        return {};
    };
    // These names carry no `.so` ending because they are used to prove absence: the shorter the
    // text, the more file names it rules out. The checks for presence further down spell out
    // `.so`.
    const char* const media[] = {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample",
                                 "libx264",     "libx265",    "libaom",    "libdav1d",   "libvpx"};
    send("wait 4\nscreen\n");
    const std::string atRoot = mapsOnceShown("tabs: 0:\"推荐\"");
    // This has to come before the checks for absence. Empty or unreadable maps would satisfy all
    // of them, so the application's own file must be found in the maps first.
    ASSERT_NE(atRoot.find("/vellora"), std::string::npos) << "the maps of the application";
    for (const char* library : media) EXPECT_EQ(atRoot.find(library), std::string::npos) << library << " at the root";
    EXPECT_EQ(atRoot.find("libicuuc"), std::string::npos) << "ICU at the root";
    EXPECT_EQ(atRoot.find("libSDL2"), std::string::npos) << "SDL in a run without the window";
    EXPECT_EQ(atRoot.find("libwebkit2gtk"), std::string::npos) << "the web engine in a run without the window";
    for (const char* library : {"libpango-1.0.so", "libfontconfig.so"})
        EXPECT_NE(atRoot.find(library), std::string::npos) << library << " measures the root's text";
    send("drag -400 0\nwait 0.5\nplayer u101\nwait 1\nscreen\n");
    // The player's name is first printed by the `screen` sent one second after the video was
    // opened, so the maps are read with playback already under way.
    const std::string playing = mapsOnceShown("screen: VePlayerViewController");
    for (const char* library : {"libavformat.so", "libavcodec.so", "libswscale.so"})
        EXPECT_NE(playing.find(library), std::string::npos) << library << " once a video plays";
    // The picture's path, followed by a line end, shows up in the output once the command has been
    // answered. No earlier step prints this path, so it serves as the signal to read the maps
    // again.
    send("shot " + (dir / "player.png").string() + "\n");
    const std::string pictured = mapsOnceShown((dir / "player.png").string() + "\n");
    for (const char* library : {"libcairo.so", "libpango-1.0.so", "libpangocairo-1.0.so"})
        EXPECT_NE(pictured.find(library), std::string::npos) << library << " once a picture is taken";
    EXPECT_EQ(pictured.find("cache/fontconfig"), std::string::npos) << "the system's font configuration";
    // The writing end of the pipe is still open here, so the child cannot leave because its input
    // ended. The exit status 0 within 30 seconds comes from `quit` itself.
    send("quit\n");
    EXPECT_EQ(child.wait(30), 0) << readFile(out);
}

TEST_F(AppBinaryTest, TheSampleUnitsVideosPlayTheServedSampleWithTheClockMovingUntilTheChromeHides) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The three prints fall about 2, 4 and 7.5 seconds after the player opens. The first two catch
    // the clock moving while the panels show, and the last comes after they have gone, still
    // inside the eight seconds of the video.
    const std::string out = runScript(
        "wait 4\ndrag -400 0\nwait 0.5\nplayer u101\nwait 2\nscreen\nwait 2\nscreen\nwait 3.5\nscreen\nquit\n", address,
        &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> screens;
    // Cuts the output into one piece for each print of the player, from its `screen:` line to the
    // next `root:` line. After the last print no `root:` follows, so the length is computed from
    // `npos` and comes out far too large; `substr` cuts it down to the end of the text.
    for (auto at = out.find("screen: VePlayerViewController\n"); at != std::string::npos;
         at = out.find("screen: VePlayerViewController\n", at + 1)) {
        screens.push_back(out.substr(at, out.find("\nroot:", at + 1) - at));
    }
    // Stops the test here, because the code below indexes the first three pieces directly.
    ASSERT_EQ(screens.size(), 3u) << out;
    // At 2 s and 4 s: the title, the total "/00:08" and the current time.
    std::vector<int> seconds;
    // Both quotes are part of the pattern, which keeps the total out: in "/00:08" a slash stands
    // between the quote and the digits. One captured digit is enough for a video of eight seconds.
    const std::regex current("\"00:0([0-8])\"");
    for (const auto& texts : {screens[0], screens[1]}) {
        EXPECT_NE(texts.find("\"化学是一门以实验为基础的科学\""), std::string::npos) << out;
        EXPECT_NE(texts.find("\"/00:08\""), std::string::npos) << out;
        std::smatch match;
        ASSERT_TRUE(std::regex_search(texts, match, current)) << out;
        seconds.push_back(std::stoi(match[1].str()));
    }
    // The prints are two seconds of waiting apart, but the clock shows whole seconds and the
    // machine may lag, so one second of progress is accepted: 00:02 followed by 00:03 passes,
    // while a clock standing at 00:02 gives 0 and fails.
    EXPECT_GE(seconds[1] - seconds[0], 1) << out;
    EXPECT_LE(seconds[1], 8) << out;
    // At 7.5 s, untouched: the panels have faded out, and their texts with them.
    EXPECT_EQ(screens[2].find("化学是一门以实验为基础的科学"), std::string::npos) << out;
    EXPECT_EQ(screens[2].find("/00:08"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, SignsInFromThePersonalCentreWithEmailAndAsAGuest) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    // Both sign-ins share this way in: past the tutorial, to the third tab, and onto the login
    // page by the row that is shown to someone not signed in.
    const std::string start = "wait 3.5\ndrag -400 0\nwait 0.5\ntab 2\ntap 点击登录\n";
    int status = 0;
    std::string out = runScript(start +
                                    "tap 邮箱\ntype student@example.com\ntap 密码\ntype secret1\nscreen\ntap 登录\n"
                                    "wait 1\nscreen\nquit\n",
                                address, &status);
    EXPECT_EQ(status, 0) << out;
    // Seven dots for the seven characters of `secret1`. The print is made before the login button
    // is tapped, while the field still holds the password.
    EXPECT_NE(out.find("  0.1 \"•••••••\"\n"), std::string::npos) << "the password shows as dots\n" << out;
    // Searches the whole output, so it would also catch the password in an echoed command or in an
    // error message, not just in the field.
    EXPECT_EQ(out.find("secret1"), std::string::npos) << out;
    EXPECT_NE(out.find("screen: UserCenterViewController\nrows: 8\n  0.0 \"小维同学\"\n  0.1 \"我关注的课程\"\n"),
              std::string::npos)
        << out;

    // The second run begins with the same steps, which need the tutorial and the signed-out row
    // again. Emptying the home folder removes what the first run stored there, so the guest
    // sign-in starts like a first launch.
    fs::remove_all(dir / "home");
    fs::create_directories(dir / "home");
    out = runScript(start + "tap 游客登录\ntap 同意以游客身份登录\nwait 1\nscreen\nquit\n", address, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("screen: UserCenterViewController\nrows: 8\n  0.0 \"游客90001\" \"绑定账号\"\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, ThePersonalCentreListsTheFollowedCoursesOnceSignedIn) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The followed courses are tapped twice. Signed out, the tap brings up a card, and the script
    // signs in through that card's own button; signed in, the same row opens the list.
    const std::string out = runScript(
        "wait 3.5\ndrag -400 0\nwait 0.5\ntab 2\nscreen\ntap 我关注的课程\nscreen\ntap 登录/注册\ntap 邮箱\n"
        "type student@example.com\ntap 密码\ntype secret1\ntap 登录\nwait 1\ntap 我关注的课程\nwait 1\nscreen\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    // The eight rows are the sum of the sections: two in the first, three in the second and three
    // in the third. The whole list is spelled out, so adding, removing or moving a row changes
    // this text.
    EXPECT_NE(out.find("screen: UserCenterViewController\nrows: 8\n  0.0 \"点击登录\" \"登录后享受更多功能\"\n"
                       "  0.1 \"我关注的课程\"\n  1.0 \"意见反馈\"\n  1.1 \"设置\"\n  1.2 \"精品推荐\"\n"
                       "  2.0 \"离线缓存\"\n  2.1 \"我的收藏\"\n  2.2 \"学习记录\"\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("card: \"关注功能需要登录后才可使用\" \"登录/注册\" \"以后再说\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("screen: UserAttentionViewController\ntitle: \"我关注的课程\"\nbar buttons: \"返回\"\nrows: 2\n"
                       "  0.0 \"走进化学实验室\"\n  0.1 \"空气的成分\"\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, TheProfilePageTakesANewAvatarFromTheAlbum) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    const fs::path album = dir / "home" / "Media" / "PhotoAlbum";
    fs::create_directories(album);
    // The picture has to be in the album before the picker lists it. Its file name matters as
    // well, since the script chooses the picture by tapping the text `IMG_0001.png`.
    fs::copy_file(sourceDir() / "resources" / "sample-service" / "images" / "banner1.png", album / "IMG_0001.png");
    int status = 0;
    const std::string out = runScript(
        "wait 3.5\ndrag -400 0\nwait 0.5\ntab 2\ntap 点击登录\ntap 邮箱\ntype student@example.com\ntap 密码\n"
        "type secret1\ntap 登录\nwait 1\ntap 小维同学\nwait 1\ntap 头像\nscreen\ntap 从相册选择\nwait 1\nscreen\n"
        "tap IMG_0001.png\nwait 1\nscreen\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ActionSheet title=\"选择图像\""), std::string::npos) << out;
    const auto picker = out.find("screen: ImagePickerController\n");
    ASSERT_NE(picker, std::string::npos) << out;
    // Searched from the picker onwards, like the success message below, so the name must be shown
    // by the picker itself and the message must come after it.
    EXPECT_NE(out.find("\"IMG_0001.png\"", picker), std::string::npos) << out;
    EXPECT_NE(out.find("\"头像修改成功\"", picker), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, SignedInTheSubscribeRowOpensTheEditorThatSavesOnLeaving) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // `back` is used with a change not yet saved, which raises the question instead of leaving.
    // The second `screen` prints the editor with the question over it, and the tap on 保存 then
    // saves and leaves.
    const std::string out = runScript(
        "wait 3.5\ndrag -400 0\nwait 0.5\ntab 2\ntap 点击登录\ntap 邮箱\ntype student@example.com\ntap 密码\n"
        "type secret1\ntap 登录\nwait 1\ntab 0\ntap 发现更适合你的内容\nwait 1\nscreen\ntap 九年级\nback\nscreen\n"
        "tap 保存\nwait 1\nscreen\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    const auto editor =
        out.find("screen: SubscriptionVideoViewController\ntitle: \"管理订阅\"\nbar buttons: \"返回\" \"保存\"\n");
    ASSERT_NE(editor, std::string::npos) << out;
    // The grade's follow mark, then ticked by the tap.
    const auto unticked = out.find("  0.2 \"九年级\" [btn_select_normal]\n", editor);
    ASSERT_NE(unticked, std::string::npos) << out;
    // The search starts at the unticked row, so the ticked one must come from a later print: the
    // one made after the tap, while the question is already on show.
    EXPECT_NE(out.find("  0.2 \"九年级\" [btn_select_press]\n", unticked), std::string::npos) << out;
    const auto question = out.find("message=\"你尚未保存你的订阅是否要保存?\"", editor);
    ASSERT_NE(question, std::string::npos) << out;
    // The home page must appear after the question. The script opened the editor from the home
    // page, so an earlier print of that page would not prove that saving leads back to it.
    EXPECT_NE(out.find("screen: RecommendViewController\n", question), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, CacheDownloadsTheSampleVideoIntoTheDownloadFolder) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // `cache ../x` names no video of the service. It must be answered with an error while the rest
    // of the script runs on, and the valid download queued before it must still finish.
    const std::string out = runScript(
        kSignIn + "cache 1001\ncache ../x\ndownloads\nawait downloads 60\ndownloads\nquit\n", address, &status);
    EXPECT_EQ(status, 0) << out;
    // The served sample comes at 2048 bytes a second: under way at first, done in about three seconds.
    const std::string title = "\"化学是一门以实验为基础的科学\"";
    const auto first =
        out.find("queue: 1\n  0 1001 " + title + " downloading 0 bytes\ntransfers: 1\n  1001 executing ");
    EXPECT_NE(first, std::string::npos) << out;
    // Searched from the first listing, so the finished state has to come after the state under
    // way. The 6174 bytes are the full size of the served sample.
    EXPECT_NE(out.find("queue: 0\ntransfers: 0\nfinished: 1\n  1001 " + title + " 6174 bytes\n", first),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("error: video ../x is not queued"), std::string::npos) << out;
    const fs::path file = dir / "home" / "Documents" / "DownloadFolder" / "1001.mov";
    // Compares the two files inside `EXPECT_TRUE`, so a mismatch reports just `false` and does not
    // pour the bytes of two video files into the log.
    EXPECT_TRUE(readFile(file) == readFile(sourceDir() / "resources" / "sample-service" / "media" / "sample.mov"));

    // The emptied queue outlives the quit: a new start neither lists nor fetches the video again.
    std::error_code ec;
    // The overload with an error code does not throw if the file is missing, so such a failure
    // stays an ordinary failed check and the rest of the test still runs.
    const auto written = fs::last_write_time(file, ec);
    const std::string again = runScript("downloads\nwait 1\ndownloads\nquit\n", address, &status);
    EXPECT_EQ(status, 0) << again;
    const std::string idle = "queue: 0\ntransfers: 0\nfinished: 1\n  1001 " + title + " 6174 bytes\n";
    const auto before = again.find(idle);
    EXPECT_NE(before, std::string::npos) << again;
    // Starting one past the first match demands a second, identical listing after the one-second
    // wait. Together with the unchanged write time below, it shows that no transfer was started
    // again in the meantime.
    EXPECT_NE(again.find(idle, before + 1), std::string::npos) << again;
    EXPECT_EQ(fs::last_write_time(file, ec), written);
}

// On the held clock, which jumps over a transfer's real time, awaiting the downloads keeps real
// pace until they end.
// Quit while the video comes at 512 bytes a second (twelve seconds in all), after a few seconds of
// it: the bytes received, less than one write's gathering, are in the partial file, and the queue's
// record holds as many.
TEST_F(AppBinaryTest, QuittingDuringATransferWritesWhatItHoldsAndTheRowAgrees) {
    const std::string address = startService(512);
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The three seconds given to `await` run out long before the transfer ends. That is not
    // counted as a failure: the script goes on to `quit` and the status is still 0.
    const std::string out = runScript(kSignIn + "cache 1001\nawait downloads 3\nquit\n", address, &status);
    EXPECT_EQ(status, 0) << out;
    std::vector<fs::path> partials;
    // The name of the partial file is not fixed by this test, so files are picked by their
    // extension. The size check that follows proves there is exactly one and makes `partials[0]`
    // valid.
    for (const auto& entry : fs::directory_iterator(dir / "home" / "Library" / "PartialDownloads"))
        if (entry.path().extension() == ".partial") partials.push_back(entry.path());
    ASSERT_EQ(partials.size(), 1u) << out;
    const auto held = fs::file_size(partials[0]);
    EXPECT_GT(held, 0u) << "the bytes received are written";
    EXPECT_LT(held, 6174u);
    // With `false` as its last argument the parser does not throw on bad text but returns a
    // discarded value, which is not an object, so the assertion below reports a damaged or missing
    // file in the usual way.
    const auto defaults =
        nlohmann::json::parse(readFile(dir / "home" / "Library" / "Preferences" / "defaults.json"), nullptr, false);
    ASSERT_TRUE(defaults.is_object()) << out;
    // A missing key yields an empty array instead of an exception, so a lost queue shows up as
    // size 0 in the next check, with the whole record printed.
    const auto queue = defaults.value("readyDownloadModelKey", nlohmann::json::array());
    ASSERT_EQ(queue.size(), 1u) << defaults.dump();
    // The default of -1 can never equal a file size, so a record without the field fails here. The
    // size in the queue must match the bytes on disk exactly, not just roughly.
    EXPECT_EQ(queue[0].value("downloadSize", -1.0), static_cast<double>(held));
    EXPECT_EQ(queue[0].value("DStatus", -1), 1) << "waiting for the next start";
}

TEST_F(AppBinaryTest, AwaitingDownloadsOnTheHeldClockLetsTheTransfersEnd) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    // Replaces the fixture's clock option, which goes to the application on its command line, so
    // it has to be set before `runScript` starts the process.
    clock = "--held-clock";
    int status = 0;
    const std::string out = runScript(kSignIn + "cache 1001\nawait downloads 60\ndownloads\nquit\n", address, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("queue: 0\ntransfers: 0\nfinished: 1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

// The video takes six seconds, and the pause comes as soon as the screen is in: the transfer is
// still running however busy the machine.
TEST_F(AppBinaryTest, DownloadingScreenPausesAndResumesTheSampleDownloadUntilItsRowLeaves) {
    const std::string address = startService(1024);
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The text that shows the state is also what the finger taps: 缓存中 pauses the running transfer
    // and 暂停 resumes it. The `downloads` after each `screen` lists the transfers at the same step
    // for comparison.
    const std::string out = runScript(kSignIn +
                                          "cache 1001\nopen downloading\nscreen\ndownloads\ntap 缓存中\nscreen\n"
                                          "downloads\n"
                                          "tap 暂停\nawait downloads 60\nwait 0.5\nscreen\ndownloads\nquit\n",
                                      address, &status);
    EXPECT_EQ(status, 0) << out;
    const std::string row =
        "screen: DownloadingViewController\ntitle: \"正在缓存\"\nbar buttons: \"返回\"\nrows: 1\n"
        "  0.0 \"化学是一门以实验为基础的科学\" ";
    // Both sizes read 0.0M because the sample is only 6174 bytes, about 0.006 megabytes, which
    // rounds to zero. The state text is therefore what tells the two prints apart.
    const auto running = out.find(row + "\"缓存中\" \"0.0M/0.0M\"\n");
    EXPECT_NE(running, std::string::npos) << out;
    const auto paused = out.find(row + "\"暂停\" \"0.0M/0.0M\"\n", running);
    EXPECT_NE(paused, std::string::npos) << out;
    EXPECT_NE(out.find("paused ", paused), std::string::npos) << out;
    // The row must leave the screen by itself: nothing reopens the screen between the resume and
    // this print, just the wait for the download and another half second.
    const auto left = out.find("rows: 0\n", paused);
    EXPECT_NE(left, std::string::npos) << out;
    EXPECT_NE(out.find("queue: 0\ntransfers: 0\nfinished: 1\n", left), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    // The script holds three pairs of `screen` and `downloads` with this screen on show. Checking
    // the count keeps the comparison from passing merely because it found nothing to compare.
    EXPECT_EQ(downloads_agreement::expectAgreement(out), 3) << out;
}

// Videos queued from the picker pushed over the downloading screen get their rows when it shows
// again, and the screen and the downloads agree throughout.
TEST_F(AppBinaryTest, VideosQueuedWhileTheDownloadingScreenIsCoveredGetItsRowsWhenItShowsAgain) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    const std::string out = runScript(
        kSignIn +
            "cache 1001\ntap [detail_back]\nwait 0.5\nopen downloading\nscreen\ndownloads\nopen picker u201\n"
            "wait 1\ntap 全选\ntap 开始缓存\nwait 1\nscreen\ndownloads\nawait downloads 60\nwait 0.5\nscreen\n"
            "downloads\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    const auto returned = out.find("screen: DownloadingViewController\ntitle: \"正在缓存\"\nbar buttons: \"返回\"\n");
    ASSERT_NE(returned, std::string::npos) << out;
    // The first print was made before the picker opened, so the search starts one character after
    // it. The second match shows that the picker went back to this screen once caching was
    // started.
    const auto again = out.find("screen: DownloadingViewController\n", returned + 1);
    ASSERT_NE(again, std::string::npos) << "the picker pops back to the downloading screen\n" << out;
    EXPECT_NE(out.find("\"纯净物和混合物\"", again), std::string::npos) << out;
    EXPECT_NE(out.find("rows: 0\n", again), std::string::npos) << out;
    // Four finished videos are the one queued at the start and the three of unit u201 chosen in
    // the picker.
    EXPECT_NE(out.find("queue: 0\ntransfers: 0\nfinished: 4\n", again), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    EXPECT_EQ(downloads_agreement::expectAgreement(out), 3) << out;
}

// What the app shows as queued is on disk: killed as soon as the picker has gone back with the
// unit's videos queued, the next start lists them all in the queue.
TEST_F(AppBinaryTest, VideosShownAsQueuedOutliveAKillRightAfter) {
    const std::string address = startService(256);  // the first video is still under way at the kill
    ASSERT_FALSE(address.empty());
    const fs::path script = dir / "script.txt";
    // The temporary stream is flushed and closed at the end of this statement, so the script is
    // complete before the child reads it. The long wait at its end keeps the application running
    // until it is killed, with no orderly exit that could save the queue.
    std::ofstream(script) << kSignIn + "open picker u201\nwait 1\ntap 全选\ntap 开始缓存\nscreen\nwait 600\n";
    const fs::path out = dir / "app.out";
    // Started directly instead of through `runScript`, because the test needs the process id while
    // the application is still running.
    Child child({app.string(), "--script", script.string(), clock},
                {"VELLORA_SERVICE=" + address, "VELLORA_HOME=" + (dir / "home").string()}, out);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The script asks for one `screen` only, so the first match in the output is the print made
    // after the picker has gone back.
    const std::string left = "\nscreen: ";  // the screen the picker went back to
    std::string text;
    // The output is read every 2 ms, which keeps the time between the print and the kill short. A
    // queue written only some time later would be lost, and that is what the test has to notice.
    // `text` keeps the last output read for the checks below.
    while (std::chrono::steady_clock::now() < deadline && (text = readFile(out)).find(left) == std::string::npos) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child.pid, SIGKILL);
    // Checked after the kill and not before it, so a run that never showed the screen does not
    // leave its child waiting for ten minutes.
    ASSERT_NE(text.find(left), std::string::npos) << text;
    // Death by a signal is reported in the manner of a shell, as 128 plus the signal's number: 137
    // for SIGKILL. Any other value would mean that the application had ended on its own.
    EXPECT_EQ(child.wait(60), 128 + SIGKILL) << text;

    int status = 0;
    const std::string again = runScript("downloads\nquit\n", address, &status);
    EXPECT_EQ(status, 0) << again;
    // All three videos of the unit are still queued, the one under way at the kill included, since
    // at 256 bytes a second the 6174 bytes of the sample need about 24 seconds.
    EXPECT_NE(again.find("queue: 3\n"), std::string::npos) << text << "\n---\n" << again;
}

TEST_F(AppBinaryTest, DownloadedUnitsAndVideosOfTheSampleAndTheUnitPickerQueueingEachVideoOnce) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The first half downloads one video and walks down to it: the list of units, the unit's
    // videos, then the player. Each level is searched after the level above it.
    const std::string out =
        runScript(kSignIn + "cache 1001\ntap [detail_back]\nawait downloads 60\nopen units s1\nwait 1\nscreen\n" +
                      "tap 物质的变化和性质\nwait 1\nscreen\ntap 化学是一门以实验为基础的科学\nwait 1\nscreen\nquit\n",
                  address, &status);
    EXPECT_EQ(status, 0) << out;
    const auto units = out.find(
        "screen: DownloadedUnitViewController\nbar buttons: \"返回\" \"编辑\"\nrows: 1\n"
        "  0.0 \"物质的变化和性质\" \"七年级\"\n");
    EXPECT_NE(units, std::string::npos) << out;
    const auto videos = out.find(
        "screen: DownloadedVideoViewController\ntitle: \"物质的变化和性质\"\n"
        "bar buttons: \"返回\" \"编辑\"\nrows: 1\n  0.0 \"化学是一门以实验为基础的科学\" \"0.0M\"\n",
        units);
    EXPECT_NE(videos, std::string::npos) << out;
    // The player plays the tapped video: its title is among the texts it shows.
    const auto player = out.find("screen: VePlayerViewController\ntexts: ", videos);
    ASSERT_NE(player, std::string::npos) << out;
    // Cuts out the player's `texts:` line alone. The search for the line end starts at `texts: `,
    // because one starting at `player` would stop at the end of the `screen:` line. The title must
    // then stand among the player's texts and not somewhere later in the output.
    const std::string playerTexts = out.substr(player, out.find('\n', out.find("texts: ", player)) - player);
    EXPECT_NE(playerTexts.find("\"化学是一门以实验为基础的科学\""), std::string::npos) << out;

    // A fresh home for the picker, and a service whose video takes minutes: the first transfer is
    // under way when the queue is listed.
    fs::rename(dir / "home", dir / "first-home");
    // The first service is let go before the slow one is started. The script below has to use the
    // new address, since the old one belongs to the service just released.
    service.reset();
    const std::string slow = startService(128);
    ASSERT_FALSE(slow.empty());
    const std::string picked = runScript(
        "wait 4\ndrag -400 0\nopen picker 1\nwait 1\nscreen\ntap 全选\ntap 开始缓存\nwait 1\ndownloads\nquit\n", slow,
        &status);
    EXPECT_EQ(status, 0) << picked;
    EXPECT_NE(picked.find(" section 1: \"基本操作\"\n  1.0 \"药品的取用\" \"2.5M\" [ ]\n  1.1 \"物质的加热\" [ ]\n"
                          "toolbar: \"全选\" \"开始缓存\"\n"),
              std::string::npos)
        << picked;
    // Selecting all queues the three videos in the order of the picker, and a single transfer runs
    // while the other two wait. The listing ends at `executing` because the number of bytes after
    // it depends on timing.
    EXPECT_NE(
        picked.find("queue: 3\n  0 2001 \"认识常用仪器\" downloading 0 bytes\n  1 2002 \"药品的取用\" waiting 0 bytes\n"
                    "  2 2003 \"物质的加热\" waiting 0 bytes\ntransfers: 1\n  2001 executing "),
        std::string::npos)
        << picked;
    EXPECT_EQ(picked.find("error:"), std::string::npos) << picked;
}

TEST_F(AppBinaryTest, OfflineOverviewOfTheSampleHomeMigratesItsOlderDownloads) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    // The sample home must be in place before the launch, as it holds the older downloads that the
    // offline page offers to sort into categories.
    fs::copy(sourceDir() / "resources" / "sample-home", dir / "home", fs::copy_options::recursive);
    int status = 0;
    const std::string out = runScript(
        "wait 4\ncache 1001\nawait downloads 60\nopen offline\nwait 1\nscreen\ntap 以后再说\nscreen\n"
        "tap 更新\ntap 立即更新\nwait 2\nscreen\ntap 立即体验\nwait 1\nscreen\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    const std::string head =
        "screen: OfflineDownloadViewController\ntitle: \"离线缓存\"\nbar buttons: \"返回\" \"编辑\"\n";
    const std::string prompt = "table header: \"是否更新缓存分类,让课程更有序?\" \"更新\"\n";
    const std::string listed = "rows: 3\n  0.0 \"化学\"\n  0.1 \"原子的结构\" \"0.0M\"\n  0.2 \"元素\" \"0.0M\"\n";
    // The alert follows straight after the rows, so on opening the page shows the offer twice: as
    // the table's header and as an alert over it.
    const auto offer = out.find(prompt + listed + "Alert title=\"更新分类\"");
    EXPECT_NE(offer, std::string::npos) << out;
    const auto later = out.find(head + "texts: \"剩余", offer);
    EXPECT_NE(later, std::string::npos) << out;
    // Here `controls:` comes where the alert stood in the first print. Putting the offer off
    // closes the alert but leaves the header, and that header is what the script taps next to
    // start the update.
    EXPECT_NE(out.find(prompt + listed + "controls:", later), std::string::npos) << out;
    const auto finished = out.find("card: \"更新分类完成\" \"立即体验\"\n", later);
    EXPECT_NE(finished, std::string::npos) << out;
    // The three rows have become one: the two older videos no longer stand beside the category 化学
    // as rows of their own.
    const auto after = out.find("rows: 1\n  0.0 \"化学\"\n", finished);
    EXPECT_NE(after, std::string::npos) << out;
    EXPECT_EQ(out.find("table header:", finished), std::string::npos) << "no prompt after the migration\n" << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, QuitOnStandardInputLeavesDuringAWaitAndOverLongLinesAreRefused) {
    const fs::path input = dir / "input.txt";
    // The first line is about three times the 65536 bytes allowed. `wait 1000` is far longer than
    // the 60 seconds the test gives the child, so a timely exit proves that `quit` is noticed
    // while the wait is still running.
    std::ofstream(input) << std::string(200000, 'x') << "\nwait 1000\nscreen\nquit\n";
    const fs::path out = dir / "app.out";
    // Nothing listens at the service's address: the launch request simply fails.
    Child child({app.string()}, {"VELLORA_SERVICE=http://127.0.0.1:9", "VELLORA_HOME=" + (dir / "home").string()}, out,
                input);
    EXPECT_EQ(child.wait(60), 0) << "still waiting after quit";
    // The whole output must equal this one line. The rest of the long line is therefore not taken
    // for further commands, and the `screen` between the wait and `quit` prints nothing.
    EXPECT_EQ(readFile(out), "error: line longer than 65536 bytes, not run\n");
}

// A FIFO (or a link to one) where the app keeps a file is never opened: opening it would wait
// for a writer for good, deaf to quit and to signals. The launch goes on without it, and it stays.
TEST_F(AppBinaryTest, FIFOsInThePlacesOfItsStoredFilesNeitherHoldTheLaunchNorAreTouched) {
    const fs::path library = dir / "home" / "Library";
    fs::create_directories(library / "Preferences");
    const testsupport::WatchedFifo defaults(library / "Preferences" / "defaults.json");
    const testsupport::WatchedFifo credentials(library / "credentials.json");
    // This FIFO stands outside the library folder, and two of the stored files are links to it.
    // That covers a link to a FIFO as well as a FIFO lying directly in a file's place.
    const testsupport::WatchedFifo linked(dir / "pipe");
    // Without the FIFOs in place the launch would meet ordinary missing files and the test would
    // prove nothing, so it stops here if one could not be made.
    ASSERT_TRUE(defaults.made() && credentials.made() && linked.made());
    for (const char* name : {"device-identifier", "services.json"}) fs::create_symlink(dir / "pipe", library / name);

    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "wait 3.5\nscreen\nquit\n";
    const fs::path out = dir / "app.out";
    Child child({app.string(), "--script", script.string(), "--skip-idle"},
                {"VELLORA_SERVICE=http://127.0.0.1:9", "VELLORA_HOME=" + (dir / "home").string()}, out);
    // A negative result means the child was still running after 30 seconds, as it would be if it
    // hung on opening a FIFO. It is then killed so that it does not outlive the test, and the
    // status check below reports the failure.
    const int status = child.wait(30);
    if (status < 0) ::kill(child.pid, SIGKILL);
    EXPECT_EQ(status, 0) << readFile(out);
    // A clean exit alone is not enough: the print of the root with its tabs shows that the launch
    // got past reading its stored files.
    EXPECT_NE(readFile(out).find("root: ViewController\ntabs: "), std::string::npos) << readFile(out);
    for (const auto* fifo : {&defaults, &credentials, &linked})
        EXPECT_FALSE(fifo->readerWaited()) << fifo->path() << " was opened and waited on";
    // `symlink_status` looks at the entry itself without following links. A FIFO replaced by a
    // regular file is noticed here, and so is a link replaced by a file in the loop below, where
    // `status` would report the link's target.
    EXPECT_EQ(fs::symlink_status(defaults.path()).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(credentials.path()).type(), fs::file_type::fifo);
    for (const char* name : {"device-identifier", "services.json"})
        EXPECT_EQ(fs::symlink_status(library / name).type(), fs::file_type::symlink) << name;
}

TEST_F(AppBinaryTest, AScriptMustBeARegularFile) {
    fs::create_directories(dir / "folder");
    const std::string folder = (dir / "folder").string();
    const std::string absent = (dir / "absent.txt").string();
    // A folder, a device that never ends and a missing file. `/dev/zero` matters most: reading it
    // to its end would never finish, so it has to be refused by its type before its contents are
    // read.
    const std::pair<std::string, std::string> cases[] = {
        {folder, "vellora: the script " + folder + " is not a regular file\n"},
        {"/dev/zero", "vellora: the script /dev/zero is not a regular file\n"},
        {absent, "vellora: no script at " + absent + "\n"},
    };
    for (const auto& [script, message] : cases) {
        SCOPED_TRACE(script);
        const fs::path out = dir / "app.out";
        const fs::path errors = dir / "app.err";
        Child child({app.string(), "--script", script}, {"VELLORA_HOME=" + (dir / "home").string()}, out, "/dev/null",
                    errors);
        // A script that cannot be used ends the program with status 2 and one line on the error
        // output. Standard output stays empty, so no command has been run.
        EXPECT_EQ(child.wait(60), 2);
        EXPECT_EQ(readFile(errors), message);
        EXPECT_EQ(readFile(out), "");
    }
}

TEST_F(AppBinaryTest, TheNetworkAtTheStartDecidesWhatTheHomePageLoadsUntilItIsSwitched) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // Offline from the start: the home page's two placeholders, and a pull fails as offline.
    const std::string out = runScript(
        "wait 4\ndrag -400 0\nwait 0.5\nscreen\npull\nwait 0.5\nscreen\nwait 1\nnetwork wifi\ntap "
        "[icon_nointernet_down]\n"
        "wait 1\nscreen\nquit\n",
        address, &status, 30, {"VELLORA_NETWORK=none"});
    EXPECT_EQ(status, 0) << out;
    // The placeholders are compared with their exact position and size, so moving either button
    // changes this text. `rows: 0` shows that nothing was loaded while the network was off.
    const std::string offline =
        "screen: RecommendViewController\nbar buttons: [btn_search]\nrows: 0\ncontrols:\n"
        "  #1 Screen RecommendViewController (0,64 320×504)\n  #2 Button [icon_nointernet] (110,114 100×80)\n"
        "  #3 Button [icon_nointernet_down] (110,344 100×80)\n";
    const auto first = out.find(offline);
    EXPECT_NE(first, std::string::npos) << out;
    // The message must come after the first offline print, so it is the answer to the pull and not
    // something shown at launch.
    const auto pulled = out.find("\"网络连接失败,请检查网络连接\"", first);
    EXPECT_NE(pulled, std::string::npos) << out;
    // The network back, the rows' retry loads the categories.
    EXPECT_NE(out.find("rows: 3\n  0.0 \"发现更适合你的内容\"\n  0.1 \"七年级化学\"", pulled), std::string::npos)
        << out;

    // A network the phone does not have is refused before anything starts.
    const fs::path errors = dir / "app.err";
    // No script is given: the value `3g` has to be refused while starting, with status 2 and a
    // message naming the accepted values.
    Child child({app.string()}, {"VELLORA_HOME=" + (dir / "home").string(), "VELLORA_NETWORK=3g"}, dir / "app.out",
                "/dev/null", errors);
    EXPECT_EQ(child.wait(60), 2);
    EXPECT_EQ(readFile(errors), "vellora: VELLORA_NETWORK must be none, wifi or cellular, not \"3g\"\n");
}

TEST_F(AppBinaryTest, AnInstalledMainApplicationIsOfferedForCachingAndTheAddressItOpensIsPrinted) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    const std::string out =
        runScript(kSignIn +
                      "install app\ntap 物质的变化和性质 第1讲\nwait 1\ntap [btn_download]\nwait 0.3\n"
                      "screen\ntap 打开维洛拉\nuninstall app\ntap [btn_download]\nwait 0.3\nscreen\n"
                      "install maps\nquit\n",
                  address, &status);
    EXPECT_EQ(status, 0) << out;
    const auto offered = out.find("card: \"维洛拉\" \"本课程的缓存功能仅在「维洛拉」开放使用\" \"打开维洛拉\"");
    EXPECT_NE(offered, std::string::npos) << out;
    // The address is compared up to `unitId=` and the unit's own number is left open. It must be
    // printed after the card, as the result of tapping the card's button.
    const auto opened = out.find("\nopened: vellora-main://unit?unitId=", offered);
    EXPECT_NE(opened, std::string::npos) << out;
    EXPECT_NE(out.find("\"未安装应用,去下载\"", opened), std::string::npos) << out;
    EXPECT_NE(out.find("error: install needs qq, wechat, weibo or app: install maps\n"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, HomeTilesOpenTheirUnitPagesWithCatalogueMarksAndToolbar) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    // Past the tutorial already, with a finished download of an earlier version.
    fs::create_directories(dir / "home" / "Library" / "Preferences");
    // Written before the launch, this takes the place of an earlier run. With the first-launch
    // flag off there is no tutorial, so the script has no drag, and the finished download `v2` is
    // what puts the phone mark on row 0.1 of the catalogue below.
    std::ofstream(dir / "home" / "Library" / "Preferences" / "defaults.json")
        << R"({"IsFirstLaunch_v1_0": false, "downloadFinishedKey": [{"videoId": "v2"}]})";
    int status = 0;
    const std::string out = runScript(
        "wait 3.5\ntap 物质的变化和性质 第1讲\nwait 1\nscreen\ntap [btn_praise]\nwait 1\ntap [btn_attention]\n"
        "wait 0.3\nscreen\ntap 以后再说\nwait 0.5\nback\nwait 0.5\ntap 走进化学实验室 第1讲\nwait 1\nscreen\n"
        "tap [btn_nothing]\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    // Four rows are two in each of the first two sections; the third has a heading and no rows.
    // The durations cover three forms: minutes and seconds, hours as in 1:02:05, and none at all
    // for a video that has no length to show.
    const auto first = out.find(
        "screen: UnitDetailViewController\ntitle: \"单元详情\"\nbar buttons: \"返回\" \"批量缓存\"\n"
        "texts: \"物质的变化和性质\"\n"
        "buttons: \"课程简介\" \"课程目录\"\nrows: 4\n section 0: \"物理变化和化学变化\"\n"
        "  0.0 \"化学是一门以实验为基础的科学\" \"05:00\"\n  0.1 \"物理变化和化学变化\" \"07:00\" [ico_phone]\n"
        " section 1: \"物质的性质\"\n  1.0 \"物理性质和化学性质\" \"1:02:05\"\n  1.1 \"性质和用途的关系\"\n"
        " section 2: \"单元小结\"\n"
        "toolbar: [btn_praise] \"12\" [btn_attention] [btn_download]\n");
    EXPECT_NE(first, std::string::npos) << out;
    // Praised (the service's new count), and following asks for a sign-in.
    const auto praised = out.find(
        "toolbar: [btn_praised] \"13\" [btn_attention] [btn_download]\n"
        "card: \"关注功能需要登录后才可使用\" \"登录/注册\"",
        first);
    EXPECT_NE(praised, std::string::npos) << out;
    // Another tile, another unit of the sample service.
    EXPECT_NE(
        out.find("texts: \"走进化学实验室\"\nbuttons: \"课程简介\" \"课程目录\"\nrows: 5\n section 0: \"常用仪器\"\n",
                 praised),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("error: no button a finger can reach shows the image \"[btn_nothing]\"\n"), std::string::npos)
        << out;
    // The search is narrower than `error:` because the missing button above has already printed an
    // expected error. It still catches a script line whose tap found nothing.
    EXPECT_EQ(out.find("error: nothing"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, TheCategoryTabLeadsToUnitsAndTheSearchListsHistoryAndResults) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    fs::create_directories(dir / "home" / "Library" / "Preferences");
    std::ofstream(dir / "home" / "Library" / "Preferences" / "defaults.json") << R"({"IsFirstLaunch_v1_0": false})";
    int status = 0;
    const std::string out = runScript(
        "wait 3.5\ntab 1\nwait 1\ntap 七年级化学\nwait 0.5\nscreen\ntap 七年级化学\nwait 0.5\ntap 八年级化学\n"
        "wait 0.5\nscreen\ntap 我们周围的空气\nwait 1\nscreen\ntap 氧气的性质\nwait 1\nscreen\n"
        "back\nwait 0.5\ntab 0\nwait 0.5\ntap [btn_search]\nwait 1\nscreen\ntap 搜索一个课题、单元、知识点\ntype "
        "燃烧\nreturn\n"
        "wait 1\nscreen\ntap 查看全部4条结果〉\nwait 1\nscreen\nback\nwait 0.5\ntap 燃烧\ntap 取消\nwait 0.5\nscreen\n"
        "quit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    // The grades as sections; a tap opens one, another closes it.
    const auto open = out.find(
        "screen: CategoryViewController\nbar buttons: \"全部分类\"\ntable header: \"搜索维洛拉初中化学\"\nrows: 2\n"
        " section 0: \"七年级化学\"\n"
        "  0.0 \"走进化学世界\"\n  0.1 \"化学实验室之旅\"\n section 1: \"八年级化学\"\n section 2: \"九年级化学\"\n");
    EXPECT_NE(open, std::string::npos) << out;
    // Still two rows, but now under section 1: opening 八年级化学 in the same print leaves section 0
    // with its heading alone. The script had closed that section by its second tap.
    const auto other = out.find(
        "rows: 2\n section 0: \"七年级化学\"\n section 1: \"八年级化学\"\n  1.0 \"我们周围的空气\"\n"
        "  1.1 \"物质构成的奥秘\"\n section 2: \"九年级化学\"\n",
        open);
    EXPECT_NE(other, std::string::npos) << out;
    // A node's unit list keeps the tab bar; a unit opens its page.
    const auto units = out.find(
        "tabs: 0:\"推荐\" 1:\"分类\"* 2:\"我的\"\nscreen: UnitListViewController\n"
        "title: \"我们周围的空气\"\nbar buttons: \"返回\" \"全部视频\"\ntable header: \"搜索我们周围的空气\"\nrows: 2\n"
        "  0.0 \"空气的成分\"\n  0.1 \"氧气的性质\"\n",
        other);
    EXPECT_NE(units, std::string::npos) << out;
    // The back button carries the title of the list the page was opened from, where the list
    // itself had the plain 返回.
    const auto page = out.find(
        "screen: UnitDetailViewController\ntitle: \"单元详情\"\nbar buttons: \"我们周围的空气\" \"批量缓存\"\n"
        "texts: \"氧气的性质\"\n",
        units);
    EXPECT_NE(page, std::string::npos) << out;
    // The home page's search: an empty history, then the sample subjects.
    const auto empty = out.find(
        "screen: SearchVideoViewController\nbar buttons: \"返回\"\n"
        "bar fields: \"搜索一个课题、单元、知识点\"\n"
        "message: \"没有搜索记录\\n快来开启你的搜索之旅吧～\"\nrows: 0\n",
        page);
    EXPECT_NE(empty, std::string::npos) << out;
    // The subject's heading row announces four results, but just two of them are listed before the
    // next subject starts. The heading is what the script taps to see the rest.
    const auto results = out.find(
        "bar fields: \"燃烧\"\nrows: 6\n  0.0 \"七年级化学\" \"查看全部4条结果〉\"\n"
        "  0.1 \"物质的变化和性质 第1讲\"\n  0.2 \"走进化学实验室 第1讲\"\n  1.0 \"八年级化学\"\n",
        empty);
    EXPECT_NE(results, std::string::npos) << out;
    // Five rows are the subject's heading and the four results announced on the page before.
    const auto all = out.find(
        "screen: SearchResultsViewController\nbar buttons: \"返回\"\nbar fields: \"在结果中搜索\"\n"
        "rows: 5\n  0.0 \"七年级化学\"\n",
        results);
    EXPECT_NE(all, std::string::npos) << out;
    // Back on the search page, cancelling the field brings up the history: a heading row and the
    // single search made in this run. The same page had `rows: 0` before that search.
    EXPECT_NE(
        out.find("bar fields: \"搜索一个课题、单元、知识点\"\nrows: 2\n  0.0 \"历史记录\"\n  0.1 \"燃烧\"\n", all),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    // The search key is the console's return command.
    const fs::path help = dir / "help.out";
    Child child({app.string(), "--help"}, {}, help);
    EXPECT_EQ(child.wait(60), 0);
    EXPECT_NE(readFile(help).find("\n  return "), std::string::npos);
}

TEST_F(AppBinaryTest, AFingerSendsAFeedbackWithItsTypeAndRepliesInItsThread) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The type field's text begins with two spaces; the thread's reply field shows no text at all
    // and is reached by its handle.
    const std::string out = runScript(
        "wait 4\ndrag -400 0\nwait 0.5\ntab 2\ntap 意见反馈\nwait 1\ntap 新建反馈\nwait 0.5\ntap 请选择问题反馈类型\n"
        "wait 0.5\ntap 课程需求\nwait 0.5\ntap 请告诉维洛拉您具体遇到的问题或想反馈的意见等\ntype 希望增加实验视频\n"
        "tap 提交反馈\nwait 1\nscreen\nwait 2\ntap 课程需求:希望增加九年级酸碱盐的实验视频\nwait 1\nscreen\ntap #5\n"
        "type 谢谢\ntap 回复\nwait 1\nscreen\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    const auto sent = out.find(
        "screen: FeedbackTableViewController\ntitle: \"意见反馈\"\nbar buttons: \"返回\"\n"
        "texts: \"提交反馈成功！\"\n");
    EXPECT_NE(sent, std::string::npos) << out;
    // The script reaches the reply field as `#5`, so this check ties that number to a text view.
    // If the controls of the thread are numbered differently, it fails here and explains why the
    // typed reply went elsewhere.
    const auto thread = out.find("  #5 ZRTextView (", sent);
    EXPECT_NE(thread, std::string::npos) << out;
    EXPECT_NE(out.find("screen: DetailOpinionsViewController\ntitle: \"反馈详情\"\nbar buttons: \"意见反馈\"\n"
                       "texts: \"回复成功\"\n",
                       thread),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

// The video takes minutes: its row is still downloading when the finger deletes it.
TEST_F(AppBinaryTest, AFingerSwipesARowToDeleteItAndOpensZoomsAndLeavesACommentsPicture) {
    const std::string address = startService(128);
    ASSERT_FALSE(address.empty());
    int status = 0;
    // The swipe goes from x 250 to x 100 at the same height, 150 points to the left across the
    // first row, and uncovers the delete button without removing the row. The second half opens a
    // comment's picture, pinches it and goes back.
    const std::string out = runScript(
        kSignIn +
            "cache 1001\ntap [detail_back]\nwait 0.5\nopen downloading\nswipe 250 100 100 100\nscreen\ndownloads\n"
            "tap 删除\nwait 1\nscreen\ndownloads\nback\nvideo 1001\nwait 1.5\ndrag 0 -900\nwait 0.5\n"
            "tap 查看所有讨论\nwait 1.5\nscreen\ntap #6\nwait 1\nscreen\npinch 160 284 1.5\ndump\nback\nwait 1\n"
            "screen\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    const auto swiped = out.find("rows: 1\n  0.0 \"化学是一门以实验为基础的科学\" \"缓存中\" ");
    EXPECT_NE(swiped, std::string::npos) << out;
    const auto deleted = out.find("rows: 0\n", swiped);
    EXPECT_NE(deleted, std::string::npos) << out;
    // Nothing is queued, running or finished, so the row left because the download was deleted and
    // not because it had completed in the meantime.
    EXPECT_NE(out.find("queue: 0\ntransfers: 0\nfinished: 0\n", deleted), std::string::npos) << out;
    // Two pairs of `screen` and `downloads` show the downloading screen, one before the deletion
    // and one after it. The later prints belong to the comments and are not counted.
    EXPECT_EQ(downloads_agreement::expectAgreement(out), 2) << out;
    // As with the reply field, the number tapped by the script is tied to an image view here, so a
    // change in the numbering is noticed at this point.
    const auto comments = out.find("  #6 ImageView (", deleted);
    EXPECT_NE(comments, std::string::npos) << out;
    const auto viewer = out.find("screen: ShowCommentImageViewController\n", comments);
    EXPECT_NE(viewer, std::string::npos) << out;
    // The scale equals the factor given to `pinch`, so the picture stood at its natural scale
    // before. It is read from `dump`, which runs before the script leaves the viewer.
    const auto zoomed = out.find(" scale=1.5x1.5", viewer);
    EXPECT_NE(zoomed, std::string::npos) << "the pinch zooms the picture\n" << out;
    EXPECT_NE(out.find("screen: AllCommentViewController\n", zoomed), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

TEST_F(AppBinaryTest, TheHomePagesPicturesAreKeptOnDiskUntilTheSettingsClearThem) {
    const std::string address = startService();
    ASSERT_FALSE(address.empty());
    int status = 0;
    const std::string out = runScript(
        "wait 4\ndrag -400 0\nwait 1\ntab 2\ntap 设置\nwait 0.5\nscreen\ntap 清除缓存\nwait 0.5\nscreen\nquit\n",
        address, &status);
    EXPECT_EQ(status, 0) << out;
    // The size reads 0.0M because the cached pictures are small, yet its being shown at all tells
    // this row from the cleared one below, where the title is followed directly by the line end.
    const auto measured = out.find("  2.0 \"清除缓存\" \"0.0M\"\n");
    EXPECT_NE(measured, std::string::npos) << out;
    EXPECT_NE(out.find("  2.0 \"清除缓存\"\n", measured), std::string::npos) << "cleared:\n" << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    const fs::path pictures = dir / "home" / "Library" / "Caches" / "RemoteImages";
    // Clearing may remove the folder or only its contents, and both count. The folder is asked for
    // first because `is_empty` throws if the path does not exist.
    EXPECT_TRUE(!fs::exists(pictures) || fs::is_empty(pictures));
}

TEST_F(AppBinaryTest, HelpListsTheCommandsAndWhatTheProgramTalksTo) {
    const fs::path out = dir / "help.out";
    // The address has a path and a closing slash, and the home is a folder that need not exist.
    // Both must come back in the help text exactly as given, and the program must still end with
    // status 0.
    Child child({app.string(), "--help"}, {"VELLORA_SERVICE=http://127.0.0.1:9/x/", "VELLORA_HOME=/nowhere/home"}, out);
    EXPECT_EQ(child.wait(60), 0);
    const std::string text = readFile(out);
    for (const char* command :
         {"wait SECONDS", "screen", "tap TEXT", "tab N", "back", "type TEXT", "player UNIT", "cache VIDEO", "downloads",
          "await downloads SECONDS", "open downloading", "open feedback", "open picker UNIT", "open units SUBJECT",
          "open offline", "background", "foreground", "quit", "--script FILE"})
        EXPECT_NE(text.find(command), std::string::npos) << command;
    // The defaults, and what this environment names in their place.
    for (const char* named :
         {"$VELLORA_SERVICE (else http://127.0.0.1:8080; now http://127.0.0.1:9/x/)",
          "$VELLORA_HOME (else $XDG_DATA_HOME/vellora, else ~/.local/share/vellora; now /nowhere/home)"})
        EXPECT_NE(text.find(named), std::string::npos) << named << "\n" << text;
}

}  // namespace app_binary_test
