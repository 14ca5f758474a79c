// The command console as the running application uses it: what it prints of texts from the
// service, over-long lines, and quitting while a wait is pending.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/AppConsole.h"
#include "browse/CategoryViewController.h"
#include "browse/ClassifyViewController.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Result.h"
#include "platform/services/WeChatApi.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/Label.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "shell/TutorialViewController.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRDownloadOperations.h"
#include "video/RelatedVideoTableViewCell.h"
#include "video/VePlayerViewController.h"
#include "video/VideoDetailViewController.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace app_console_test {

// Drives a console by text lines and checks both what it writes to `out` and which controller the
// Driver then finds on top. The stream piles up, so the helpers clear it before each command; text
// needed after the next helper call has to be copied first.
class AppConsoleTest : public AppTest {
protected:
    std::ostringstream out;
    // Counts calls of the quit callback. Nothing really exits, so a test can go on after a quit
    // and look at what else ran.
    int quits = 0;
    // Stands after `out` and `quits` because members are built in order and destroyed in reverse:
    // the console writes to the one and its callback raises the other.
    AppConsole console{out, [this] { ++quits; }};

    // What `screen` prints now.
    std::string screen() {
        // Clearing first makes the result this command's listing alone. The listing also stays in
        // `out`, so a failure message that streams out.str() right after a call shows it.
        out.str("");
        EXPECT_TRUE(console.execute("screen"));
        return out.str();
    }
    // The handle ("#7") `screen` gives the control it lists as `what` ("Button [like] \"12\"").
    std::string handleOf(const std::string& what) {
        // The leading space and the " (" that follows bound the match, so a control whose text
        // merely begins like `what` is not taken. With `#7 Button [like] "12" (`, the match starts
        // at the space after 7. The first match wins.
        const std::string text = screen();
        const auto at = text.find(" " + what + " (");
        if (at == std::string::npos) {
            // An ASSERT macro cannot be used in a function that returns a value, so this records
            // the failure and hands back a placeholder handle for the caller to go on with.
            ADD_FAILURE() << "screen lists no " << what << "\n" << text;
            return "#0";
        }
        // Searches backwards from the match, so it finds the nearest '#' before the control, not
        // one belonging to an earlier line; the text between the two is the handle.
        const auto hash = text.rfind('#', at);
        return text.substr(hash, at - hash);
    }
    // Runs a command that must succeed, then lets half a second pass (sheets slide, replies come).
    void run(const std::string& command) {
        // Cleared so that a failure message shows this command's own output and not that of the
        // commands before it.
        out.str("");
        EXPECT_TRUE(console.execute(command)) << command << ": " << out.str();
        advance(0.5);
    }
    // Opens the page of video 1001 (praised 12 times) from the root screen.
    VideoDetailViewController* openVideoPage() {
        // Set before the launch, which is when it counts: the loading-screen test further down
        // leaves it alone and ends up on the tutorial.
        defaults().setBool(IsFirstLaunchKey, false);
        // The reply has to be in place before the `video` command sends its request.
        service().setReply(
            "/video/get_video.aspx",
            {200, "text/html", dataReply({{"video_id", "1001"}, {"video_title", "蜡烛的燃烧"}, {"praise_count", 12}})});
        launchToRoot();
        run("video 1001");
        settle();
        // Null when another controller is on top, so callers check the pointer before they use it.
        return dynamic_cast<VideoDetailViewController*>(ui::Driver::topViewController());
    }
};

// Text from the service must not steer the terminal it is printed on. In the name, the literal is
// split after \x9B because a hex escape swallows every hex digit that follows, and the 3 and 1 of
// "31m" would join it.
TEST_F(AppConsoleTest, ControlCharactersFromTheServiceArePrintedEscaped) {
    defaults().setBool(IsFirstLaunchKey, false);
    // Retitles the terminal, rings, clears it and starts a colour with the one-byte CSI (U+009B).
    // The right-to-left override would turn the rest of a printed line around.
    // The Arabic letter mark and the line separator would do the same.
    const std::string name =
        "七年级\x1b]0;owned\x07\x1b[2J\xC2\x9B"
        "31m\u202E\u061C\u2028";
    // The name reaches the console by two ways: as a category title in this reply, and as the
    // title of a stored download set below, which `downloads` lists.
    service().setReply(
        kHomeCategoriesPath,
        {200, "text/html",
         dataReply({{"category_list", Json::array({{{"category_id", "g7"}, {"category_name", name}}})}})});
    launchToRoot();
    // Before the categories are requested there is no service text on the root screen for `screen`
    // and `dump` to print.
    waitForRequests(kHomeCategoriesPath, 1);
    defaults().setObject(DownloadQueue::kStorageKey, Json::array({Json{{"videoId", "v1"}, {"videoTitle", name}}}));

    for (const char* command : {"screen", "dump", "downloads"}) {
        SCOPED_TRACE(command);
        out.str("");
        EXPECT_TRUE(console.execute(command));
        const std::string text = out.str();
        EXPECT_NE(text.find("七年级\\u001b]0;owned\\u0007\\u001b[2J\\u009b31m\\u202e\\u061c\\u2028"), std::string::npos)
            << text;
        // An escaped copy could stand beside a raw one printed elsewhere in the same output, so
        // the raw forms are searched for as well.
        for (const char* raw : {"\u202E", "\u061C", "\u2028"}) EXPECT_EQ(text.find(raw), std::string::npos) << raw;
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        EXPECT_EQ(text.find('\x07'), std::string::npos);
        EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos);
    }
    // The user's own bytes echoed in an error are escaped too.
    out.str("");
    EXPECT_FALSE(console.execute("tap \x1b[2J"));
    EXPECT_EQ(out.str(), "error: nothing tappable shows \"\\u001b[2J\"\n");
    out.str("");
    EXPECT_FALSE(console.execute("tap a\u061Cb\u2028c"));
    EXPECT_EQ(out.str(), "error: nothing tappable shows \"a\\u061cb\\u2028c\"\n");
    // A byte that is not UTF-8 (a lone 8-bit CSI) is echoed as \x9b.
    out.str("");
    // The space ends the command word, so the error quotes x and the stray byte and leaves out
    // "31mA". It also ends the hex escape in the literal.
    EXPECT_FALSE(console.execute("x\x9b 31mA"));
    EXPECT_EQ(out.str(), "error: unknown command \"x\\x9b\" (help lists the commands)\n");
}

// Ties the documentation to the code: a change to the command table fails here until the page is
// updated, and the failure message prints the table to put there.
TEST_F(AppConsoleTest, TheConsoleDocsCommandTableIsTheConsolesOwn) {
    const auto page = foundation::Bundle::resourcesPath().parent_path() / "docs" / "console.md";
    std::ifstream in(page);
    ASSERT_TRUE(in) << page;
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The newline on either side pins the table to the start of a line and makes its last line
    // match to the end.
    EXPECT_NE(text.find("\n" + AppConsole::markdownTable() + "\n"), std::string::npos)
        << "docs/console.md's table of commands differs from the console's; it should read:\n"
        << AppConsole::markdownTable();
}

// Covers a missing, an unknown and an incomplete argument, one too many, and a command run
// together with its argument. "openoffline" must not pass as `open offline`, since a command is
// matched as a whole word.
TEST_F(AppConsoleTest, ALineRunsTheCommandItsWordsName) {
    const struct {
        const char* line;
        bool runs;
        const char* printed;
    } cases[] = {
        {"open", false,
         "error: open needs one of: downloading, picker UNIT, units SUBJECT, offline, feedback, activity, videos "
         "CATEGORY, classify [CATEGORY [LEVEL]], webplayer VIDEO, favourites, history, apps"},
        {"open nowhere", false,
         "error: open needs one of: downloading, picker UNIT, units SUBJECT, offline, feedback, activity, videos "
         "CATEGORY, classify [CATEGORY [LEVEL]], webplayer VIDEO, favourites, history, apps"},
        {"open picker", false, "error: open picker needs one unit id"},
        {"openoffline", false, "error: unknown command \"openoffline\" (help lists the commands)"},
        {"back now", false, "error: back takes no argument"},
        {"  # a comment  ", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        out.str("");
        EXPECT_EQ(console.execute(c.line), c.runs);
        // A printed error ends in a newline, while an empty expectation means no output whatever:
        // the comment line succeeds without even a blank line.
        EXPECT_EQ(out.str(), std::string(c.printed) + (*c.printed ? "\n" : ""));
    }
    // Each command's usage and its help come from the one table, which `help` prints at the prompt.
    const std::string help = AppConsole::helpText();
    out.str("");
    EXPECT_TRUE(console.execute("help"));
    EXPECT_EQ(out.str(), help);
    // Each entry must start a line and be followed by two spaces. Without that, a command whose
    // name begins another's could be found in the wrong entry.
    for (const auto& command : AppConsole::commands())
        EXPECT_NE(help.find("\n  " + command.name + (command.arguments.empty() ? "" : " " + command.arguments) + "  "),
                  std::string::npos)
            << command.name;
}

TEST_F(AppConsoleTest, HandlesTapPraiseAndTheShareSheetOverTheWindowTakesTheFinger) {
    // The page opens with 12 praises, so the 13 seen on the button after the tap can come only
    // from this reply.
    service().setReply("/video/praise_video.aspx", {200, "text/html", dataReply({{"praise_count", 13}})});
    auto* page = openVideoPage();
    ASSERT_NE(page, nullptr);

    // The handle is read from a fresh listing before the tap runs. Icon and count together pick
    // out the button in its state before the praise.
    run("tap " + handleOf("Button [like] \"12\""));
    EXPECT_EQ(requestsTo("/video/praise_video.aspx").size(), 1u);
    EXPECT_NE(screen().find(" Button [btn_liked] \"13\" ("), std::string::npos) << out.str();

    // The share sheet lies over the whole window: its targets are listed and tapped by their
    // captions, and the page's own back button under it is out of reach.
    run("tap 分享");
    const std::string sheet = screen();
    EXPECT_NE(sheet.find(" ZRActivityView "), std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("[detail_back]"), std::string::npos) << sheet;
    out.str("");
    // Called directly because `run` expects success. The refusal must also leave the page where it
    // was, which the check on the top controller shows.
    EXPECT_FALSE(console.execute("back"));
    EXPECT_EQ(out.str(), "error: no back button a finger can reach (see screen)\n");
    EXPECT_EQ(ui::Driver::topViewController(), page);
    // WeChat does not count as installed yet, so the target answers with a toast saying so, and
    // still closes the sheet.
    run("tap 微信朋友圈");
    EXPECT_EQ(toast(), "您未安装微信") << "the caption taps the icon over it";
    EXPECT_EQ(screen().find("ZRActivityView"), std::string::npos) << "a target closes the sheet";
    EXPECT_FALSE(console.execute("tap 分享")) << "the toast over the page takes the finger";
    // Lets the toast go away; while it lies over the page, the share button cannot be tapped.
    settle();

    // The API object is shared, so this changes what the application itself sees, and the same
    // road now ends in a sent message.
    services::WeChatApi::shared().setInstalled(true);
    run("tap 分享");
    // The extra blanks around the caption are deliberate: they must not keep it from matching.
    run("tap   微信好友  ");
    // A count of one also shows that the earlier attempt, without WeChat, sent nothing.
    EXPECT_EQ(services::WeChatApi::shared().sentMessages().size(), 1u);

    // A finger where the back button lies, with the sheet over it, closes the sheet; the next one
    // reaches the button.
    run("tap 分享");
    // Turns a spot inside the page's back button into window coordinates, the ones a tap by
    // position works in. The same numbers are used twice below, so the sheet is all that differs
    // between the two taps.
    const ui::Point back = page->view().convertPointTo({26, 46}, nullptr);
    const std::string point = std::to_string(back.x) + " " + std::to_string(back.y);
    run("tap " + point);
    EXPECT_EQ(ui::Driver::topViewController(), page);
    EXPECT_EQ(screen().find("ZRActivityView"), std::string::npos);
    run("tap " + point);
    EXPECT_NE(ui::Driver::topViewController(), page);
}

TEST_F(AppConsoleTest, ARowHandleTapsTheRowScreenListedAfterTheListScrolled) {
    Json categories = Json::array();
    // Thirty rows make the list taller than the window, so that a drag can carry the first row out
    // of sight.
    for (int i = 1; i <= 30; ++i)
        categories.push_back(
            {{"category_id", "c" + std::to_string(i)}, {"category_name", "类别 " + std::to_string(i)}});
    service().setReply("/category/get_category.aspx", {200, "text/html", dataReply({{"category_list", categories}})});
    defaults().setBool(IsFirstLaunchKey, false);
    launchToRoot();
    run("open classify g7 3");
    settle();
    // Taken before the drag: the handle must go on meaning this row and not whatever lies at its
    // old place later.
    const std::string first = handleOf("Row 0.0 \"类别 1\"");
    auto* list = dynamic_cast<ClassifyViewController*>(ui::Driver::topViewController());
    ASSERT_NE(list, nullptr);
    run("drag 0 -600");
    const auto shown = list->classifyTableView().indexPathsForVisibleRows();
    // Without this check the test could pass with the row still visible, which would prove nothing
    // about handles of rows scrolled away.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), ui::IndexPath::forRow(0, 0)), 0) << "out of sight";
    run(std::string("tap ") + first);
    settle();
    auto* tree = dynamic_cast<CategoryViewController*>(ui::Driver::topViewController());
    ASSERT_NE(tree, nullptr);
    // Row 0.0 was built from the id c1, so this tells the listed row from one that had moved into
    // its place.
    EXPECT_EQ(tree->category_id(), "c1");
}

TEST_F(AppConsoleTest, KeyDeletesTypedCharactersAndTapsTheFieldsClearButton) {
    defaults().setBool(IsFirstLaunchKey, false);
    launchToRoot();
    run("tab 2");
    run("tap 点击登录");
    run("tap 邮箱");
    run("type ab@c.d");
    run("key backspace 2");
    EXPECT_NE(screen().find("  0.0 \"ab@c\"\n"), std::string::npos) << screen();
    run("key backspace");
    EXPECT_NE(screen().find("  0.0 \"ab@\"\n"), std::string::npos) << screen();
    // Empties the field, which is why the same command is among the refused ones below: by then
    // there is nothing to clear.
    run("key clear");
    EXPECT_NE(screen().find("  0.0 \"邮箱\"\n"), std::string::npos) << "the placeholder again\n" << screen();
    // Nothing left to clear; and what key does not know.
    for (const char* refused : {"key clear", "key backspace 0", "key backspace two", "key escape"}) {
        out.str("");
        EXPECT_FALSE(console.execute(refused)) << refused;
        EXPECT_NE(out.str().find("error: "), std::string::npos) << refused << ": " << out.str();
    }
}

TEST_F(AppConsoleTest, ShotWritesTheKeyWindowAsPNGAndPrintsWhere) {
    launchToRoot();
    const auto file = home() / "root.png";
    EXPECT_TRUE(console.execute("shot " + file.string()));
    EXPECT_EQ(out.str(), file.string() + "\n");
    std::ifstream in(file, std::ios::binary);
    const auto pixels = ui::ImageCoding::decode(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(pixels.ok());
    // The picture has two pixels for each point of the window, in both directions.
    EXPECT_EQ(pixels.value().width(), static_cast<int>(window()->width() * 2));
    EXPECT_EQ(pixels.value().height(), static_cast<int>(window()->height() * 2));

    // A missing name or an unwritable place is an error and writes nothing.
    const struct {
        std::string line;
        std::string error;
    } bad[] = {
        {"shot", "error: shot needs a file name\n"},
        {"shot " + (home() / "no-such-folder" / "x.png").string(),
         "error: no picture written: cannot open " + (home() / "no-such-folder" / "x.png").string() + " for writing\n"},
    };
    for (const auto& b : bad) {
        out.str("");
        EXPECT_FALSE(console.execute(b.line));
        EXPECT_EQ(out.str(), b.error);
    }
    // The failed write must not have created the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(home() / "no-such-folder"));
}

TEST_F(AppConsoleTest, OverLongLinesAreRefusedWithoutBeingHeldWhole) {
    // Four lines: a short one, one of 1 MiB, another short one to show that reading picks up again
    // after the cut, and a last one ended by the end of input.
    std::istringstream in("screen\n" + std::string(1 << 20, 'x') + "\ntab 9\nlast without newline");
    std::vector<std::string> lines;
    AppConsole::readLines(in, [&](std::string line) { lines.push_back(std::move(line)); });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "screen");
    // One byte over the limit is kept on purpose: at 65537 bytes the line can still be recognised
    // as too long when it is queued, without its other bytes being stored.
    EXPECT_EQ(lines[1].size(), AppConsole::kMaxLineBytes + 1) << "cut, not read whole";
    EXPECT_EQ(lines[3], "last without newline");

    // A line of exactly the limit still runs; one byte more is refused, and the lines after it run.
    console.enqueue("#" + std::string(AppConsole::kMaxLineBytes - 1, 'c'));
    // The '#' and 65536 letters make 65537 bytes. The line before has 65536 in all and is a
    // comment, so that it was accepted shows in its printing nothing.
    console.enqueue("#" + std::string(AppConsole::kMaxLineBytes, 'c'));
    for (const auto& line : lines) console.enqueue(line);
    loop().runUntilIdle();  // one line a turn
    // The first error belongs to the overlong comment; the other four lines answer the ones read
    // above, in order. The application was not launched, hence "no screen" and no tab 9.
    EXPECT_EQ(out.str(),
              "error: line longer than 65536 bytes, not run\n"
              "no screen\n"
              "error: line longer than 65536 bytes, not run\n"
              "error: no tab 9 on show\n"
              "error: unknown command \"last\" (help lists the commands)\n");
}

TEST_F(AppConsoleTest, QuitOnStandardInputEndsAPendingWaitWhileAScriptRunsInOrder) {
    // A script: the quit waits its turn.
    console.enqueue("wait 1");
    console.enqueue("quit");
    // Queueing runs nothing by itself; the wait and then the quit take their turns as the loop
    // advances.
    EXPECT_EQ(quits, 0);
    loop().advance(1.0);
    EXPECT_EQ(quits, 1);

    // Typed: the quit leaves at once, and what waited behind the wait never runs.
    std::ostringstream typedOut;
    int typedQuits = 0;
    AppConsole typed(typedOut, [&] { ++typedQuits; });
    // `receive` is the way in for typed lines, where a quit may overtake a wait; lines given to
    // `enqueue` keep their order.
    typed.receive("wait 1000");
    typed.receive("screen");
    typed.receive("quit");
    // Checked before the loop advances, so the callback must have run inside `receive`.
    EXPECT_EQ(typedQuits, 1);
    // Goes past the end of the dropped wait. Had `screen` survived it would have printed
    // something, and a surviving quit would have raised the count to 2.
    loop().advance(1000.0);
    EXPECT_EQ(typedOut.str(), "");
    EXPECT_EQ(typedQuits, 1);
}

TEST_F(AppConsoleTest, AWaitHoldsTheNextLineForEveryNumberOfSecondsItAccepts) {
    // Four spellings of one second. If one were accepted as a number but held nothing back, the
    // quit would run within the first half second.
    for (const std::string seconds : {"1", "1e0", "0x1", "+1.0"}) {
        SCOPED_TRACE(seconds);
        int left = 0;
        // A new console for each spelling, so that no queue or wait is carried over from the one
        // before.
        AppConsole script(out, [&] { ++left; });
        script.enqueue("wait " + seconds);
        script.enqueue("quit");
        loop().advance(0.5);
        EXPECT_EQ(left, 0);
        // Brings the total to 1.1 seconds, just past the wait, so a wait longer than the one asked
        // for fails too.
        loop().advance(0.6);
        EXPECT_EQ(left, 1);
    }
}

TEST_F(AppConsoleTest, DownloadsNamesEachQueuedState) {
    // The console reads the queue through the download engine, which the application installs.
    const auto engine = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
    nlohmann::json queue = nlohmann::json::array();
    // Besides the three states of an unfinished download there is -1, printed as finished, and 7,
    // which has no name and is printed as its number.
    for (const int state : {0, 1, 2, -1, 7})
        queue.push_back({{"videoId", "v" + std::to_string(state)}, {"videoTitle", "t"}, {"DStatus", state}});
    defaults().setObject(DownloadQueue::kStorageKey, queue);
    out.str("");
    ASSERT_TRUE(console.execute("downloads"));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the text; whatever follows the queue is left open.
    EXPECT_EQ(out.str().rfind("queue: 5\n"
                              "  0 v0 \"t\" downloading 0 bytes\n"
                              "  1 v1 \"t\" waiting 0 bytes\n"
                              "  2 v2 \"t\" paused 0 bytes\n"
                              "  3 v-1 \"t\" finished 0 bytes\n"
                              "  4 v7 \"t\" state 7 0 bytes\n",
                              0),
              0u)
        << out.str();
}

TEST_F(AppConsoleTest, VideoOpensTheVideoPageOfTheGivenVideo) {
    defaults().setBool(IsFirstLaunchKey, false);
    service().setReply("/video/get_video.aspx",
                       {200, "text/html", dataReply({{"video_id", "1001"}, {"video_title", "蜡烛的燃烧"}})});
    launchToRoot();
    // Exactly one id is needed: none and two get the same error.
    for (const char* bad : {"video", "video 1 2"}) {
        out.str("");
        EXPECT_FALSE(console.execute(bad));
        EXPECT_EQ(out.str(), "error: video needs one video id\n");
    }
    EXPECT_TRUE(console.execute("video 1001"));
    waitForRequests("/video/get_video.aspx", 1);
    settle();
    auto* page = dynamic_cast<VideoDetailViewController*>(ui::Driver::topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentVideoEntity().video_id, "1001");
    out.str("");
    EXPECT_TRUE(console.execute("screen"));
    EXPECT_NE(out.str().find("蜡烛的燃烧"), std::string::npos) << out.str();

    // Its rows open it on a tab's stack: not over a presented screen.
    page->presentViewController(
        std::make_shared<ZRBaseNavigationViewController>(std::make_shared<ZRBaseViewController>()), false);
    settle();
    // `cache` goes through the video page as well, so it is refused on the same ground. The error
    // names the controller on show, not the navigation controller around it.
    for (const char* line : {"video 1002", "cache 1002"}) {
        out.str("");
        EXPECT_FALSE(console.execute(line));
        EXPECT_EQ(out.str(), "error: the video page opens on a tab's stack, not over ZRBaseViewController\n");
    }
    // Still the one request from the first `video`: the refusals came before anything was asked of
    // the service.
    EXPECT_EQ(requestsTo("/video/get_video.aspx").size(), 1u);
}

// Rows of a table that ticks several rows in edit mode: "[ ]" or "[x]" after their texts; a row
// that cannot be ticked has no mark.
TEST_F(AppConsoleTest, EditingRowsTellWhetherTheyAreTicked) {
    // A three-row source whose last row cannot be edited, which gives the listing a row without a
    // mark.
    struct Names : ui::TableViewDataSource {
        std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t) override { return 3; }
        ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
            auto cell = std::make_shared<ui::TableViewCell>();
            // Each of these characters takes three bytes in UTF-8, so row 1 gets bytes 3 to 5, the
            // second character.
            cell->textLabel().setText(std::string("甲乙丙").substr(static_cast<std::size_t>(ip.row) * 3, 3));
            return cell;
        }
        bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { return ip.row != 2; }
    };
    defaults().setBool(IsFirstLaunchKey, false);
    launchToRoot();
    auto names = std::make_shared<Names>();
    auto list = std::make_shared<ui::ViewController>();
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 400});
    table->setDataSource(names);
    table->setEditing(true);
    // Rows are ticked when both this and editing are on; the tap below then ticks its row.
    table->setAllowsMultipleSelectionDuringEditing(true);
    list->view().addSubview(table);
    ui::Driver::topViewController()->presentViewController(list, false);
    settle();
    // Section 0, row 1: the listing must show [x] there, [ ] on the row above and nothing on the
    // last.
    table->tapRowAtIndexPath({0, 1});
    const std::string text = screen();
    EXPECT_NE(text.find("rows: 3\n  0.0 \"甲\" [ ]\n  0.1 \"乙\" [x]\n  0.2 \"丙\"\n"), std::string::npos) << text;
}

TEST_F(AppConsoleTest, AScreenPresentedOverTheRootIsListedOnceAndASheetOverItApart) {
    defaults().setBool(IsFirstLaunchKey, false);
    launchToRoot();
    auto presented = std::make_shared<ui::ViewController>();
    auto label = std::make_shared<ui::Label>(ui::Rect{20, 100, 200, 30});
    label->setText("弹出的屏幕");
    presented->view().addSubview(label);
    ui::Driver::topViewController()->presentViewController(presented, false);
    settle();
    std::string text = screen();
    // The first and last places are equal when the text occurs once, but also when it is absent;
    // the next check rules that out.
    EXPECT_EQ(text.find("弹出的屏幕"), text.rfind("弹出的屏幕")) << text;
    EXPECT_NE(text.find("texts: \"弹出的屏幕\""), std::string::npos) << text;

    auto sheet = std::make_shared<ui::Label>(ui::Rect{0, 400, 320, 40});
    sheet->setText("盖在上面");
    // Added to the window and not to the presented view, so it belongs to no controller's screen
    // and is listed under its own heading.
    ui::Driver::keyWindow()->addSubview(sheet);
    text = screen();
    EXPECT_NE(text.find("over the screen: \"盖在上面\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("弹出的屏幕"), text.rfind("弹出的屏幕")) << text;
}

// A player opened from the console over the loading screen goes with it when the root screens
// take its place: it stops playing, and the tutorial that comes first stands in portrait.
struct OverTheLoadingScreen {
    const char* line;
    const char* path;  // the request whose reply opens the player
    Json reply;
};
// GoogleTest finds this by the parameter's type and prints the command line as its name in
// messages. It has to stay in the same namespace as the struct.
void PrintTo(const OverTheLoadingScreen& road, std::ostream* out) { *out << road.line; }

class PlayerOverTheLoadingScreen : public AppConsoleTest, public ::testing::WithParamInterface<OverTheLoadingScreen> {};

TEST_P(PlayerOverTheLoadingScreen, EndsWithItAndTheTutorialStandsInPortrait) {
    const auto& road = GetParam();
    service().setReply(road.path, {200, "text/html", dataReply(road.reply)});
    // Stops at the loading screen, where `launchToRoot` would go past it, so the player opens
    // while the root screens are still to come.
    launch();
    EXPECT_TRUE(console.execute(road.line));
    waitForRequests(road.path, 1);
    advance(0.5);
    // Holds the player beyond its removal from the screen, so that its state can still be examined
    // at the end.
    const auto player = top()->shared_from_this();
    // The player has turned the window to landscape; without this the portrait check later would
    // prove nothing.
    EXPECT_GT(window()->frame().width, window()->frame().height) << screen();

    settle();
    auto* tutorial = topAs<TutorialViewController>();
    ASSERT_NE(tutorial, nullptr) << screen();
    EXPECT_LT(window()->frame().width, window()->frame().height);
    // It loaded in the orientation it shows in: its pictures span the portrait window.
    EXPECT_EQ(tutorial->scrollView()->frame().width, window()->frame().width);
    // Two pictures side by side. Had the tutorial been laid out while the window was landscape,
    // these widths would be those of the longer side.
    EXPECT_EQ(tutorial->scrollView()->contentSize().width, 2 * window()->frame().width);
    // The cast is null for a road that opens another kind of player, and the checks on the lesson
    // are then passed over.
    if (const auto lessons = std::dynamic_pointer_cast<VePlayerViewController>(player)) {
        EXPECT_TRUE(lessons->isClosed());
        EXPECT_FALSE(lessons->player()) << "the lesson goes on playing out of sight";
    }
}

// The first road asks for a unit and finds its video nested under a knowledge entry; the second
// asks for a single video, whose reply carries the id the web player needs.
INSTANTIATE_TEST_SUITE_P(
    Roads, PlayerOverTheLoadingScreen,
    ::testing::Values(
        OverTheLoadingScreen{
            "player u1", "/category/get_unit_detail.aspx",
            Json{{"unit_id", "u1"},
                 {"knowledge_list",
                  Json::array({{{"knowledge_id", "k1"},
                                {"video_list", Json::array({{{"video_id", "v1"}, {"video_title", "第1讲"}}})}}})}}},
        OverTheLoadingScreen{"open webplayer v1", "/video/get_video.aspx",
                             Json{{"video_id", "v1"}, {"video_title", "第1讲"}, {"youku_id", "XM1"}}}));

TEST_F(AppConsoleTest, AnUpwardDragMovesThePageNotItsSidewaysStrip) {
    defaults().setBool(IsFirstLaunchKey, false);
    nlohmann::json related = nlohmann::json::array(), comments = nlohmann::json::array();
    // Four related videos make the strip wider than the screen, and six comments make the page
    // taller, so that each can scroll in its own direction.
    for (int i = 0; i < 4; ++i) related.push_back({{"video_id", "r" + std::to_string(i)}, {"video_title", "相关"}});
    for (int i = 0; i < 6; ++i) comments.push_back({{"comment_id", "c" + std::to_string(i)}, {"content", "评论"}});
    service().setReply(
        "/video/get_video.aspx",
        {200, "text/html",
         dataReply(
             {{"video_id", "1001"}, {"related_video", related}, {"total_comment", 6}, {"comment_list", comments}})});
    launchToRoot();
    ASSERT_TRUE(console.execute("video 1001"));
    waitForRequests("/video/get_video.aspx", 1);
    settle();
    auto* page = dynamic_cast<VideoDetailViewController*>(ui::Driver::topViewController());
    ASSERT_NE(page, nullptr);
    // The strip is row 4 of the first section. The cast gives null if the table has no such cell
    // there, which the assertion catches.
    auto strip = std::dynamic_pointer_cast<RelatedVideoTableViewCell>(
        page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 4)));
    ASSERT_TRUE(strip);
    // A strip that fitted its width could not scroll, and the sideways half of the test would fail
    // for the wrong reason.
    ASSERT_GT(strip->relateVideoScrollView()->contentSize().width, strip->relateVideoScrollView()->width());

    // The strip may lie under the finger, yet an upward drag must pass to the table: the table's
    // offset grows and the strip's stays at 0.
    EXPECT_TRUE(console.execute("drag 0 -300"));
    settle();
    EXPECT_GT(page->videoDetailTableView().contentOffset().y, 0);
    EXPECT_EQ(strip->relateVideoScrollView()->contentOffset().y, 0);
    EXPECT_TRUE(console.execute("drag -200 0"));  // sideways: the strip, the front-most that scrolls so
    settle();
    EXPECT_GT(strip->relateVideoScrollView()->contentOffset().x, 0);
}

}  // namespace app_console_test
}  // namespace apptest
