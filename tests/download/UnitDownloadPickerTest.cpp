// The batch-caching screen of a unit: which rows can be ticked, the toggle and cache button as
// rows are ticked, the header with the folder's size and the free space, and what "开始缓存"
// queues and starts through the download engine with fake transfers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/DownVideoModel.h"
#include "core/records/UnitDetailModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/UnitDownloadTableViewCell.h"
#include "download/UnitDownloadViewController.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/ScreenHarness.h"
#include "tests/harness/ThreadCpu.h"

namespace unit_download_picker_test {

namespace fs = std::filesystem;
using foundation::Json;
using testsupport::FakeDownloadOperation;

// The script that answers address requests and the helpers that count them share this path, so a
// test that sets its own script under it replaces the fixture's reply.
constexpr char kAddressPath[] = "/video/get_download_url.aspx";
// The cache button's background while no row is ticked; with a tick it turns to the theme yellow.
const ui::Color kGrey = ui::Color::rgb255(153, 153, 153);

// The transfers are fakes, so nothing is fetched from here. The id inside the address lets a test
// tell which video a transfer was made for.
std::string addressOf(const std::string& id) { return "http://127.0.0.1:9/files/" + id + ".mov"; }

// Videos built here differ in id, title and size and share one subject, grade, unit and place. The
// default size is 1024 * 1024 bytes, shown as "1.0M".
VideoListModel listed(const std::string& id, std::int64_t size = 1048576) {
    VideoListModel v;
    v.video_id = id;
    v.video_title = "第" + id + "讲";
    v.video_size = size;
    v.subject_id = "2";
    v.subject_name = "化学";
    v.grade_name = "九年级";
    v.unit_id = "u1";
    v.unit_name = "走进化学实验室";
    v.orderby = 1;
    return v;
}

// One section per list of videos.
UnitDetailModel unit(const std::vector<std::vector<VideoListModel>>& sections) {
    // The same unit id that listed() gives its videos, so the unit and its videos agree unless a
    // test changes one.
    UnitDetailModel u;
    u.unit_id = "u1";
    // The list is optional in the model: it has to exist before the loop pushes into it, and a
    // unit built from no sections still has an empty list rather than none.
    u.knowledge_list.emplace();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        KnowledgeListModel k;
        k.knowledge_name = "知识点" + std::to_string(i + 1);
        k.video_list = sections[i];
        u.knowledge_list->push_back(k);
    }
    return u;
}

// A record with just an id, a title and a state. It has no address, so a test that starts a
// transfer from it sets videoUrl first.
DownVideoModel queued(const std::string& id, std::int32_t state) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = "第" + id + "讲";
    m.DStatus = state;
    return m;
}

// Gives each test a fresh download engine, a maker of fake transfers and a scripted address
// service. A test first stores what is downloaded or queued, then opens the picker, ticks rows and
// taps the cache button, and reads the result from the stored queue, the recorded requests and the
// transfers in made.
class UnitDownloadPickerTest : public testsupport::ScreenHarness {
protected:
    void SetUp() override {
        // The harness comes up first, as the script below is set on its service.
        ScreenHarness::SetUp();
        installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        made = FakeDownloadOperation::installMaker();
        service().setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
            // The reply is built from the id in the request, so one script serves any number of
            // videos and a mixed-up id shows as a wrong address. A body without an id gives an
            // empty one instead of throwing.
            const Json body = Json::parse(r.body);
            return testsupport::ServiceReply{
                200, "text/html", Json{{"data", {{"download_url", addressOf(body.value("video_id", ""))}}}}.dump()};
        });
    }
    void TearDown() override {
        // The harness goes down while the engine is still installed; the installation is released
        // after it.
        ScreenHarness::TearDown();
        installation.release();
    }

    // Set up the stored videos and the queue before calling this: which rows can be ticked follows
    // from them. The half second lets the push run its course before a test reads frames or taps.
    std::shared_ptr<UnitDownloadViewController> open(const UnitDetailModel& model) {
        auto screen = showPushed(UnitDownloadViewController::createUnitDownloadViewWithUnitDetailModel(model));
        advance(0.5);
        return screen;
    }
    // Writes the queue straight to the user defaults, past the engine, and replaces what was
    // stored. To add one video to a queue, pass the earlier ones again.
    static void storeQueue(const std::vector<DownVideoModel>& records) {
        Json queue = Json::array();
        for (const auto& r : records) queue.push_back(r.toFullDictionary());
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
    }
    static void storeDownloaded(const std::string& id) {
        DownVideoModel m = queued(id, 0);
        // A failed assertion leaves this helper alone, not the calling test, which goes on with
        // its failure recorded.
        ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(m));
    }
    // Reads the stored queue rather than anything the engine holds in memory, so it tells what was
    // saved, in queue order.
    static std::vector<std::string> queuedIds() {
        std::vector<std::string> out;
        for (const auto& e : DownloadQueue::storedJson()) out.push_back(e.value("videoId", ""));
        return out;
    }
    // Looks the row up on the picker on top, so that screen must still be open and the row
    // scrolled into view.
    UnitDownloadTableViewCell& cell(std::int64_t row, std::int64_t section = 0) {
        auto* screen = topAs<UnitDownloadViewController>();
        auto found = std::dynamic_pointer_cast<UnitDownloadTableViewCell>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)));
        EXPECT_TRUE(found) << "row " << row << " of section " << section << " is not visible";
        // Layout is otherwise put off until the next pass. The cell goes first, as it sets the
        // size of its content view, then the content view places the labels whose frames the tests
        // read.
        found->layoutIfNeeded();
        found->contentView().layoutIfNeeded();
        return *found;
    }
    // Asks the screen whether the row may be edited, which decides if it gets a circle. It needs
    // no visible cell, unlike cell().
    bool circle(std::int64_t row, std::int64_t section = 0) {
        auto* screen = topAs<UnitDownloadViewController>();
        return screen->canEditRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(row, section));
    }
    std::string toggleTitle() { return topAs<UnitDownloadViewController>()->multipleChoiceBtn()->currentTitle(); }
    ui::Color cacheColour() { return *topAs<UnitDownloadViewController>()->downloadButton()->backgroundColor(); }
    std::size_t addressRequests() { return requestsTo(kAddressPath).size(); }
    // Compares whole lines, so the text given has to match the log line exactly, spaces included.
    bool logged(const std::string& line) const {
        for (const auto& l : logLines())
            if (l == line) return true;
        return false;
    }

    // Holds the engine's installation for the length of the test; assigning a new one swaps the
    // engine, as the queue rule's test does for each case.
    foundation::Installation installation;
    // The fake transfers in the order they were made. Its size tells how many downloads were
    // begun, and a test drives one through its element.
    std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> made;
};

TEST_F(UnitDownloadPickerTest, AUnitAllStoredOrQueuedHasNoToolbarNoCirclesAndTitlesAt53) {
    // Three sources rule a row out, one per video here: v1 is in the database, v2 in the queue and
    // v3 in the older list of finished downloads under its own key.
    storeDownloaded("v1");
    storeQueue({queued("v2", 1)});
    foundation::UserDefaults::standard().setObject(downloadFinishedKey, Json::array({{{"videoId", "v3"}}}));
    auto screen = open(unit({{listed("v1"), listed("v2")}, {listed("v3")}}));

    EXPECT_EQ(title(), "批量缓存");
    // The table is in edit mode even though no row can be ticked, so the missing circles come from
    // the rows and not from the table.
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_EQ(screen->canSelectedRowCount(), 0);
    EXPECT_FALSE(screen->toolBar()) << "no toolbar";
    EXPECT_FALSE(shows("开始缓存"));
    for (const auto& [row, section] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}}) {
        SCOPED_TRACE(std::to_string(section) + "." + std::to_string(row));
        EXPECT_FALSE(circle(row, section));
        EXPECT_EQ(cell(row, section).video_title()->frame().x, UnitDownloadTableViewCell::kStoredLeft);
        EXPECT_FALSE(cell(row, section).isUserInteractionEnabled());
    }
    tapRow(0, 1);
    EXPECT_TRUE(screen->tableView()->indexPathsForSelectedRows().empty()) << "the older-format video counts as stored";
}

// A knowledge point's name too long for its section header is cut with "…" 15 points before the
// window's edge.
TEST_F(UnitDownloadPickerTest, ALongKnowledgeNameIsCutBeforeTheEdge) {
    UnitDetailModel model = unit({{listed("v1")}});
    model.knowledge_list->at(0).knowledge_name = "常用仪器人教版上册同步精讲实验探究与课后练习拓展提升";
    open(model);
    // Found by the name's first characters, since the drawn text is cut and no longer equals the
    // whole name.
    const auto shown = drawnLine("常用仪器");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->text.ends_with("…")) << shown->text;
    EXPECT_LE(shown->frame.maxX(), window()->width() - 15 + 0.5);
    EXPECT_EQ(brokenPromises("wide"), "");
}

// A stored or queued row stays out of edit mode, so its title lines up with the titles of the
// rows that moved right for their circles: 53 points from the row's left edge.
TEST_F(UnitDownloadPickerTest, TitlesOfStoredQueuedAndSelectableRowsLineUp) {
    storeDownloaded("v1");
    storeQueue({queued("v3", 1)});
    open(unit({{listed("v1"), listed("v2"), listed("v3"), listed("v4")}}));
    for (std::int64_t row = 0; row < 4; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        auto& shown = cell(row);
        // v2 and v4, at rows 1 and 3, are neither stored nor queued, so they alone take part in
        // edit mode.
        EXPECT_EQ(shown.isEditing(), row == 1 || row == 3);
        const auto& title = *shown.video_title();
        // A label's own frame is measured in the content view, which edit mode shifts to the
        // right. Converted to the cell's coordinates, the titles of shifted and unshifted rows can
        // be compared.
        EXPECT_EQ(title.convertRectTo(title.bounds(), &shown).x, 53);
    }
}

TEST_F(UnitDownloadPickerTest, SizeTextsAndTheQueueEntryOfAVideoWithoutSize) {
    storeDownloaded("v1");
    auto screen = open(unit(
        {{listed("v1"), listed("v0", 0), listed("v2", 1572864), listed("v3", 132439654), listed("v4", 5368709120)}}));
    // Sizes are bytes divided by 1048576 with one decimal: 1572864 gives 1.5 and 132439654 gives
    // 126.3. The unit stays M however large the video, so 5368709120 reads 5120.0M and not 5.0G.
    EXPECT_EQ(cell(0).video_size()->text(), "1.0M");
    EXPECT_EQ(cell(1).video_size()->text(), "") << "no size below 1 byte";
    EXPECT_EQ(cell(2).video_size()->text(), "1.5M");
    EXPECT_EQ(cell(3).video_size()->text(), "126.3M");
    EXPECT_EQ(cell(4).video_size()->text(), "5120.0M");
    // Row 1 is left out because its size label is empty.
    for (const int row : {0, 2, 3, 4}) {
        SCOPED_TRACE(row);
        const auto& size = *cell(row).video_size();
        // The hundredth of a point allows for rounding in the text's measured width.
        EXPECT_GE(size.frame().width + 0.01, size.intrinsicContentSize().width) << "the size text fits its label";
        EXPECT_LE(cell(row).video_title()->frame().maxX(), size.frame().x) << "the title keeps clear of it";
        EXPECT_LE(size.frame().maxX(), cell(row).contentView().width());
    }
    EXPECT_EQ(cell(1).video_title()->frame().x, UnitDownloadTableViewCell::kSelectableLeft);
    EXPECT_EQ(cell(2).video_title()->frame().x, UnitDownloadTableViewCell::kSelectableLeft);

    tapRow(1);
    tap("开始缓存");
    // Read right after the tap, without waiting for the address reply, so the entry is seen as the
    // picker queued it.
    const Json queue = DownloadQueue::storedJson();
    ASSERT_EQ(queue.size(), 1u);
    // The queue entry writes a size of zero out, while the cell leaves its label empty for the
    // same video.
    EXPECT_EQ(queue[0].value("videoSize", ""), "0.0M");
    // The listed video has no image, and the entry stores the text "nil" for it rather than
    // dropping the key.
    EXPECT_EQ(queue[0].value("videoImage", ""), "nil");
    EXPECT_EQ(queue[0].value("subject_name", ""), "化学");
    EXPECT_FALSE(queue[0].contains("videoUrl")) << "queued without an address";
    EXPECT_NE(top(), screen.get()) << "the screen closes";
}

TEST_F(UnitDownloadPickerTest, TickingByHandTurnsTheToggleAndTheCacheButton) {
    auto screen = open(unit({{listed("a"), listed("b")}, {listed("c")}}));
    EXPECT_TRUE(screen->toolBar());
    EXPECT_EQ(toggleTitle(), "全选");
    EXPECT_EQ(cacheColour(), kGrey);

    struct Step {
        int row, section;
        const char* toggle;
        bool yellow;
    };
    // The steps build on each other. After three taps all three rows are ticked and the toggle
    // offers to clear them; the fourth unticks one, which turns the toggle back while two ticks
    // keep the button yellow; the sixth removes the last tick and the button goes grey.
    const std::vector<Step> steps = {
        {0, 0, "全选", true}, {1, 0, "全选", true},  {0, 1, "取消全选", true},  // every row ticked
        {1, 0, "全选", true},                                                   // one unticked
        {0, 0, "全选", true}, {0, 1, "全选", false},                            // the last unticked
    };
    for (const auto& s : steps) {
        tapRow(s.row, s.section);
        SCOPED_TRACE(std::to_string(s.section) + "." + std::to_string(s.row));
        EXPECT_EQ(toggleTitle(), s.toggle);
        // The button's selected state has to change together with its title. The std::string makes
        // this a comparison of text, not of pointers.
        EXPECT_EQ(screen->multipleChoiceBtn()->isSelected(), std::string(s.toggle) == "取消全选");
        EXPECT_EQ(cacheColour(), s.yellow ? VelloraColor::themeYellowColor() : kGrey);
    }
}

// Scrolled to its end, a unit longer than the screen shows its last row clear of the toolbar,
// where a finger ticks it.
TEST_F(UnitDownloadPickerTest, TheLastRowScrollsClearOfTheToolbar) {
    std::vector<VideoListModel> videos;
    for (int i = 1; i <= 12; ++i) videos.push_back(listed("v" + std::to_string(i)));
    auto screen = open(unit({videos}));
    ASSERT_TRUE(screen->toolBar());
    // Each swipe moves the finger 400 points up and the two seconds let the scrolling come to
    // rest, so the row's place is read from a table at its end.
    for (int i = 0; i < 4; ++i) {
        swipe({160, 450}, {160, 50}, 0.2);
        advance(2);
    }
    auto& table = *screen->tableView();
    // Converting to no view gives window coordinates. The row and the toolbar sit in different
    // views, so their edges compare only once both are converted.
    const ui::Rect last = table.convertRectTo(table.rectForRowAtIndexPath(ui::IndexPath::forRow(11, 0)), nullptr);
    const ui::Rect bar = screen->toolBar()->convertRectTo(screen->toolBar()->bounds(), nullptr);
    EXPECT_LE(last.maxY(), bar.y + 0.5) << "the last row ends above the toolbar";
    tap("第v12讲");
    const auto ticked = screen->tableView()->indexPathsForSelectedRows();
    ASSERT_EQ(ticked.size(), 1u);
    // Rows count from 0, so the twelfth video is row 11.
    EXPECT_EQ(ticked[0].row, 11);
}

TEST_F(UnitDownloadPickerTest, SelectAllTwiceTicksOnlySelectableRowsThenNone) {
    // With b queued, the rows left to tick are a, in the first section, and c, in the second.
    storeQueue({queued("b", 2)});
    auto screen = open(unit({{listed("a"), listed("b")}, {listed("c")}}));
    tap("全选");
    const auto ticked = screen->tableView()->indexPathsForSelectedRows();
    EXPECT_EQ(ticked, (std::vector<ui::IndexPath>{ui::IndexPath::forRow(0, 0), ui::IndexPath::forRow(0, 1)}));
    EXPECT_EQ(toggleTitle(), "取消全选");
    EXPECT_EQ(cacheColour(), VelloraColor::themeYellowColor());
    tap("取消全选");
    EXPECT_TRUE(screen->tableView()->indexPathsForSelectedRows().empty());
    EXPECT_EQ(toggleTitle(), "全选");
    EXPECT_EQ(cacheColour(), kGrey);
    // With nothing ticked the button neither queues a video nor closes the screen, so b stays
    // alone in the queue.
    tap("开始缓存");
    EXPECT_EQ(top(), screen.get()) << "no tick: the screen stays";
    EXPECT_EQ(queuedIds(), std::vector<std::string>{"b"});
}

TEST_F(UnitDownloadPickerTest, HeaderTellsTheFolderSizeAndFreeSpaceOnlyWhenTheFolderExists) {
    std::error_code ec;
    // The error code keeps a failed removal from throwing; a folder that is not there is no error.
    fs::remove_all(DownloadFiles::downloadFolder(), ec);
    auto none = open(unit({{listed("a")}}));
    EXPECT_FALSE(none->tableView()->tableHeaderView());

    ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
    fs::create_directories(DownloadFiles::downloadFolder() / "old");
    // One file of 1048576 bytes lies in the folder and one in a subfolder. The 2.0M in the header
    // therefore shows that subfolders are counted too.
    for (const auto& path :
         {DownloadFiles::downloadFolder() / "x.mov", DownloadFiles::downloadFolder() / "old" / "y.mov"})
        std::ofstream(path, std::ios::binary) << std::string(1048576, 'x');
    // One and a half times 1024^3 bytes, shown as 1.50G. The 64-bit type matters: 3 * 1024^3 does
    // not fit a 32-bit int.
    foundation::Sandbox::setFreeSpaceOverride(std::uint64_t{3} * 1024 * 1024 * 1024 / 2);
    auto screen = open(unit({{listed("a")}}));
    ASSERT_TRUE(screen->tableView()->tableHeaderView());
    EXPECT_EQ(screen->tableView()->tableHeaderView()->frame().height, 19);
    EXPECT_EQ(screen->cacheLabel()->text(), "已缓存2.0M,剩余1.50G可用");
}

// The rule the cases spell out: while a transfer executes, the tap starts nothing; otherwise the
// first waiting video in the queue has its address asked for, and paused ones ahead of it are
// passed over.
TEST_F(UnitDownloadPickerTest, CacheKicksTheQueueByItsRule) {
    struct Case {
        std::string name;
        std::vector<DownVideoModel> before;
        std::string transfer;  // "", "executing" or "paused"
        bool queuedMeanwhile;  // the ticked video is queued by others before the tap
        // The video whose address is asked for, or nothing when no request may go out.
        std::optional<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"no transfer, a paused head waits for a tap", {queued("h", 2)}, "", false, "n"},
        {"a transfer executes: nothing", {queued("h", 0)}, "executing", false, std::nullopt},
        {"none waiting: nothing", {queued("h", 2)}, "paused", true, std::nullopt},
        {"the first waiting behind a paused head", {queued("h", 2)}, "paused", false, "n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine, a new list of transfers, cleared requests and a rewritten queue for each
        // case, so a transfer or request of the case before cannot count in this one.
        installation = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        made = FakeDownloadOperation::installMaker();
        service().clearRequests();
        storeQueue(c.before);
        if (!c.transfer.empty()) {
            DownVideoModel head = queued("h", 0);
            head.videoUrl = addressOf("h");
            // Made through the engine, so the engine knows of the running or paused transfer when
            // the button is tapped. Its address is already set, so the head adds no address
            // request to the count.
            auto t = DownloadEngine::installed()->internalState().downLoadVideoWithVideoModel(head);
            t->start();
            if (c.transfer == "paused") t->pause();
        }
        open(unit({{listed("n")}}));
        tapRow(0);
        // Comes after the tick, since a video already queued when the picker opens could not be
        // ticked. It stores n as paused, which leaves nothing waiting.
        if (c.queuedMeanwhile) storeQueue({queued("h", 2), queued("n", 2)});
        tap("开始缓存");
        // Also needed where no request is expected: a count of zero means something only after a
        // late request has had time to go out.
        waitForReplies();
        advance(0.3);
        if (c.asked) {
            ASSERT_EQ(addressRequests(), 1u);
            EXPECT_EQ(bodiesTo(kAddressPath)[0].at("video_id"), *c.asked);
        } else {
            EXPECT_EQ(addressRequests(), 0u);
        }
        // The same in each case: n stands once, behind h, whether the tap added it or it was
        // queued meanwhile.
        EXPECT_EQ(queuedIds(), (std::vector<std::string>{"h", "n"}));
    }
}

TEST_F(UnitDownloadPickerTest, AVideoInTwoSectionsTickedTwiceIsQueuedOnceAndStarts) {
    auto screen = open(unit({{listed("a"), listed("s")}, {listed("s"), listed("b")}}));
    tap("全选");
    EXPECT_EQ(screen->tableView()->indexPathsForSelectedRows().size(), 4u);
    tap("开始缓存");
    waitForReplies();
    advance(0.3);
    // Four ticks give three entries: s keeps the place of its first appearance, between a and b,
    // and its second tick is dropped.
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"a", "s", "b"}));
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(made->at(0)->request().url, addressOf("a"));
    EXPECT_TRUE(made->at(0)->isExecuting());
    // The second s is noted in the log by title and id instead of being queued again.
    EXPECT_TRUE(logged("正在缓存的视频标题: 第s讲 , s"));
}

// A list that names no subject or grade: each video takes what its record lacks from its address
// reply before it is recorded, and keeps what it has (a subject's name and a grade only where the
// reply speaks of the same subject and unit).
// Caching a whole unit of 10^4 videos adds them as one batch, saved once: well under a second of
// the main thread, also onto a queue that already holds 10^4 (a cost per video that grew with the
// queue took seconds; bench_download_flow times it).
TEST_F(UnitDownloadPickerTest, TwoUnitsOfTenThousandVideosAreCachedWithoutFreezing) {
    constexpr int kVideos = 10000;
    const double bound = 1.0 * testsupport::kCpuBoundScale;
    // The queue is not emptied between the passes, so the second unit is added onto the 10000
    // entries of the first.
    for (const std::string prefix : {"a", "b"}) {
        SCOPED_TRACE(prefix);
        std::vector<VideoListModel> videos;
        for (int i = 0; i < kVideos; ++i) videos.push_back(listed(prefix + std::to_string(i)));
        auto screen = open(unit({videos}));
        tap("全选");
        // The thread's CPU time rather than the clock, so a busy machine does not fail the test.
        // Opening the screen and ticking the rows stay outside the measured part.
        const double before = testsupport::threadCpuSeconds();
        tap("开始缓存");
        const double cpu = testsupport::threadCpuSeconds() - before;
        EXPECT_LT(cpu, bound) << "seconds of CPU";
        advance(0.5);
        EXPECT_NE(top(), screen.get()) << "the screen went back";
    }
    waitForReplies();
    const auto ids = queuedIds();
    ASSERT_EQ(ids.size(), 2u * kVideos);
    EXPECT_EQ(ids.front(), "a0");
    // Index 10000 is the first entry of the second unit: the batches follow each other and keep
    // their own order.
    EXPECT_EQ(ids[kVideos], "b0");
    EXPECT_EQ(ids.back(), "b" + std::to_string(kVideos - 1));
    EXPECT_EQ(made->size(), 1u) << "one video runs";
}

TEST_F(UnitDownloadPickerTest, VideosListedWithoutTheirCatalogueAreRecordedWithTheAddressRepliesFields) {
    // Takes the place of the fixture's script. The catalogue fields are the same for any id, so
    // what differs between the stored rows comes from the videos themselves.
    service().setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
        const std::string id = Json::parse(r.body).value("video_id", "");
        return testsupport::ServiceReply{200, "text/html",
                                         Json{{"data",
                                               {{"download_url", addressOf(id)},
                                                {"subject_id", "2"},
                                                {"subject_name", "化学"},
                                                {"grade_name", "九年级"},
                                                {"unit_id", "u1"},
                                                {"unit_name", "走进化学实验室"},
                                                {"orderby", 7}}}}
                                             .dump()};
    });
    VideoListModel bare = listed("a");  // the unit alone, no place in it
    bare.subject_id = bare.subject_name = bare.grade_name = bare.unit_name = std::nullopt;
    // Zero counts as having no place, so the reply's 7 is taken.
    bare.orderby = 0;
    VideoListModel graded = listed("b");  // its own grade and place, no subject
    graded.subject_id = std::nullopt;
    // An empty name counts as lacking, the same as an absent one.
    graded.subject_name = "";
    graded.grade_name = "八年级";
    graded.orderby = 2;
    // The reply speaks of subject 2 and unit u1, this video of 3 and u5. Its missing names and
    // grade must stay empty, or it would be filed under another subject's name.
    VideoListModel elsewhere = listed("c");  // another subject's and unit's, without names or grade
    elsewhere.subject_id = "3";
    elsewhere.subject_name = elsewhere.grade_name = elsewhere.unit_name = std::nullopt;
    elsewhere.unit_id = "u5";
    open(unit({{bare, graded, elsewhere}}));
    tap("全选");
    tap("开始缓存");
    // One transfer runs at a time, so each round finishes the current one to let the next video
    // ask for its address. Waiting for that reply has to come before the count: in round i there
    // are i + 1 transfers.
    for (std::size_t i = 0; i < 3; ++i) {
        waitForReplies();
        advance(0.3);
        ASSERT_EQ(made->size(), i + 1);
        ASSERT_TRUE(made->at(i)->succeed());
        advance(0.3);
    }
    EXPECT_TRUE(queuedIds().empty());

    const auto rows = DownloadedVideoDao().getDownloadedVideos();
    ASSERT_TRUE(rows);
    using Catalogue = std::vector<std::optional<std::string>>;
    // Catalogue fields paired with the place in the unit, so one comparison covers the whole row
    // and an absent field stays distinct from an empty one.
    std::vector<std::pair<Catalogue, std::int64_t>> stored;
    for (const auto& v : *rows)
        stored.push_back({{v.videoId, v.subject_id, v.subject_name, v.grade_name, v.unit_id, v.unit_name}, v.orderby});
    const std::vector<std::pair<Catalogue, std::int64_t>> expected = {
        {{"a", "2", "化学", "九年级", "u1", "走进化学实验室"}, 7},
        {{"b", "2", "化学", "八年级", "u1", "走进化学实验室"}, 2},
        {{"c", "3", std::nullopt, std::nullopt, "u5", std::nullopt}, 1},
    };
    EXPECT_EQ(stored, expected);
}

// An id with a dot is queued like any other; one that names no file is refused and the picker
// stays, saying so.
TEST_F(UnitDownloadPickerTest, AnIdThatNamesNoFileIsRefusedWithAToastAndTheRestQueued) {
    // The slash in the second id would make it a path into another folder instead of a file name.
    auto screen = open(unit({{listed("v1.5"), listed("a/b")}}));
    tap("全选");
    tap("开始缓存");
    waitForReplies();
    advance(0.3);
    EXPECT_EQ(queuedIds(), (std::vector<std::string>{"v1.5"}));
    ASSERT_EQ(made->size(), 1u);
    // The extension is added after the whole id; replacing what follows the dot would give v1.mov.
    EXPECT_EQ(made->at(0)->targetPath(), DownloadFiles::downloadFolder() / "v1.5.mov");
    EXPECT_EQ(toast(), DownloadEngine::kCannotCache);
    // The refused video keeps the picker open even though the other one was queued and started.
    EXPECT_EQ(topAs<UnitDownloadViewController>(), screen.get());
}

// A bar left white (as the video page leaves it) reads as an untinted one: grey items, dark title.
TEST_F(UnitDownloadPickerTest, BarItemsAreGreyOnAPlainOrWhiteBarAndWhiteOnATintedOne) {
    struct Case {
        std::optional<ui::Color> barTint;
        ui::Color items, title;
    };
    const Case cases[] = {
        {std::nullopt, ui::Color::rgb255(146, 146, 146), VelloraColor::LabelTitleColor()},
        {ui::Color::whiteColor(), ui::Color::rgb255(146, 146, 146), VelloraColor::LabelTitleColor()},
        {ui::Color::rgb255(255, 136, 0), ui::Color::whiteColor(), ui::Color::whiteColor()},
    };
    for (const auto& c : cases) {
        // A plain screen goes under the picker so that the bar can be given its tint before the
        // picker appears and chooses its colours by it.
        showPushed(std::make_shared<ui::ViewController>());
        navigation()->navigationBar().setBarTintColor(c.barTint);
        navigation()->pushViewController(
            UnitDownloadViewController::createUnitDownloadViewWithUnitDetailModel(unit({{listed("a")}})), false);
        advance(0.5);
        const auto& bar = navigation()->navigationBar();
        EXPECT_EQ(bar.tintColor(), c.items);
        EXPECT_EQ(bar.titleTextAttributes().color, c.title);
        EXPECT_EQ(bar.barTintColor(), c.barTint) << "the screen keeps the bar's own tint";
    }
}

}  // namespace unit_download_picker_test
