// The video page's cache button with the download engine and fake transfers: stored, signed out,
// queued, address errors, the record handed to the engine's queue and the quick second tap.
#include <filesystem>
#include <fstream>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "shell/ZRAlertView.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/video/VideoPageFixture.h"
#include "video/VideoDetailFunctionTableViewCell.h"

namespace videopage {
namespace video_page_cache_test {

namespace fs = std::filesystem;
using testsupport::FakeDownloadOperation;

// Drives the page's cache button from the tap to what the user and the stores are left with. The
// fixture installs an engine and a maker of fake operations before a page opens, so a transfer
// shows up as an entry in `made`. Starting state is written into UserDefaults or the downloaded
// table; then a test opens the page, usually taps, and moves time on with advance() so that
// replies and toasts arrive. The results are read back from the toast, the alert card, the
// analytics events, the recorded requests and the stored queue. Replies and stored state must be
// set up before the step that uses them.
constexpr char kAddressPath[] = "/video/get_download_url.aspx";

// The size is text, as in the reply, and 3145728 is 3 x 1024 x 1024, which the record test expects
// to see as "3.0M". Another test passes an empty size.
Json address(const Json& size = "3145728") {
    return {{"download_url", "http://127.0.0.1:9/files/v1.mov"},
            {"video_size", size},
            {"subject_id", "s1"},
            {"subject_name", "化学"},
            {"grade_name", "九年级"},
            {"unit_id", "u1"},
            {"unit_name", "空气"},
            {"orderby", 3}};
}

// A minimal record: the id doubles as title and as file name in the address, so queued("v0")
// points at v0.mov and the test of the waiting video can tell by the stem whose transfer began.
DownVideoModel queued(const std::string& id) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = id;
    m.videoUrl = "http://127.0.0.1:9/files/" + id + ".mov";
    return m;
}

class VideoPageCacheTest : public VideoPageTest {
protected:
    // Leaves opening the page to the tests, so that they can change replies, sign-in and stored
    // state first.
    void SetUp() override {
        VideoPageTest::SetUp();
        engine = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        made = FakeDownloadOperation::installMaker();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        // The observer notes how many events had been sent when the tip notification came. If that
        // equals the final count, no event followed the tip, which is how the order is checked. It
        // captures the fixture, so the token is kept as a member beside it.
        hideTips = foundation::NotificationCenter::defaultCenter().addObserver(
            "HideTipPop", [this](const foundation::Notification&) {
                ++tipPops;
                eventsAtTipPop = primaryEvents().size();
            });
        setDetail(detail("v1"));
        service().setReply(kAddressPath, {200, "text/html", dataOf(address())});
    }
    // The harness goes down while the engine is still installed; only then is the engine released.
    void TearDown() override {
        VideoPageTest::TearDown();
        engine.release();
    }

    // Replaces the whole stored queue, in the order given, without going through the engine. It is
    // static so that the captureless lambdas in the case table can call it.
    static void setQueue(const std::vector<DownVideoModel>& records) {
        Json queue = Json::array();
        for (const auto& r : records) queue.push_back(r.toFullDictionary());
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
    }
    // Lays the table out first, so that a reload still pending is carried out before the row is
    // read. Gives null if row 0 of section 1 is absent or of another class.
    std::shared_ptr<VideoDetailFunctionTableViewCell> functionRow() {
        page->videoDetailTableView().layoutIfNeeded();
        return std::dynamic_pointer_cast<VideoDetailFunctionTableViewCell>(
            page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    }
    // Looks the row up anew for each tap, because a reload may have put another cell in its place.
    // A failed ASSERT ends only this helper, not the test that called it.
    void pressCache() {
        auto row = functionRow();
        ASSERT_TRUE(row);
        ASSERT_TRUE(ui::tap(*row->downloadButton()));
    }
    // Searches only the direct subviews of the page. The alpha limit passes over a card that is
    // still in the view tree but mostly faded out. The view tree owns the card, so the pointer is
    // good only while it stays there.
    ZRAlertView* card() const {
        for (const auto& view : page->view().subviews())
            if (auto* alert = dynamic_cast<ZRAlertView*>(view.get()); alert && alert->alpha() > 0.5) return alert;
        return nullptr;
    }
    // Callers take the event count before a tap and pass it here. With 2 events before the tap and
    // 5 after it, the result is the names at indexes 2, 3 and 4; a start at or past the end gives
    // an empty list.
    std::vector<std::string> eventNamesFrom(std::size_t first) const {
        std::vector<std::string> out;
        const auto all = primaryEvents();
        for (std::size_t i = first; i < all.size(); ++i) out.push_back(all[i].name);
        return out;
    }

    foundation::Installation engine;
    // Shared with the installed maker. Its size is the number of transfers made so far, and it is
    // not cleared between the cases of one test.
    std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> made;
    foundation::ObserverToken hideTips;
    int tipPops = 0;
    std::size_t eventsAtTipPop = 0;
    // Declared last and so destroyed first, before the observer token and the engine installation
    // above it.
    std::shared_ptr<VideoDetailViewController> page;
};

// Every outcome that queues nothing: what the user sees and which events go.
TEST_F(VideoPageCacheTest, ATapThatQueuesNothingSaysWhy) {
    // A null toast or alert means that none may appear. The prepare step is a plain function
    // pointer, so its lambdas capture nothing and get the service as an argument.
    struct Case {
        const char* name;
        bool signedIn;
        void (*prepare)(testsupport::InProcessService&);
        const char* toast;
        const char* alert;
        std::size_t addressRequests;
        std::vector<std::string> events;
    };
    // The rows also fix the order of the checks. Stored comes before sign-in, as a signed-out user
    // with a stored video gets the toast; sign-in comes before the queue, as a signed-out user
    // with a queued video gets the card. The address is asked for only after all three, so the
    // request count is 0 until then.
    const Case cases[] = {
        {"stored in the table",
         true,
         [](testsupport::InProcessService&) {
             DownVideoModel stored = queued("v1");
             stored.hasDownLoaded = true;
             ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(stored));
         },
         "该视频已缓存完成",
         nullptr,
         0,
         {"DownloadVideo", "DownloadVideo", "HasDownloaded"}},
        {"stored by an earlier version",
         false,
         [](testsupport::InProcessService&) {
             // Here the stored mark is a list in UserDefaults instead of a table row. The video is
             // the second entry, so a look at the first alone would miss it.
             foundation::UserDefaults::standard().setObject(downloadFinishedKey,
                                                            Json::array({{{"videoId", "v0"}}, {{"videoId", "v1"}}}));
         },
         "该视频已缓存完成",
         nullptr,
         0,
         {"DownloadVideo", "DownloadVideo", "HasDownloaded"}},
        {"signed out",
         false,
         [](testsupport::InProcessService&) {},
         nullptr,
         "缓存功能需要登录后才可使用",
         0,
         {"DownloadVideo", "DownloadVideo"}},
        {"signed out and queued",
         false,
         [](testsupport::InProcessService&) { setQueue({queued("v1")}); },
         nullptr,
         "缓存功能需要登录后才可使用",
         0,
         {"DownloadVideo", "DownloadVideo"}},
        {"queued",
         true,
         [](testsupport::InProcessService&) {
             // The video stands behind another one, so the check has to search past the head of
             // the queue.
             setQueue({queued("v0"), queued("v1")});
         },
         "该视频已在您的缓存列表中",
         nullptr,
         0,
         {"DownloadVideo", "DownloadVideo"}},
        {"address refused",
         true,
         [](testsupport::InProcessService& s) {
             // The HTTP status is 200 and the refusal is in the body; its message is the toast,
             // word for word.
             s.setReply(kAddressPath, {200, "text/html", R"({"error_code":3,"error_message":"视频不可缓存"})"});
         },
         "视频不可缓存",
         nullptr,
         1,
         {"DownloadVideo", "DownloadVideo"}},
        {"no network",
         true,
         [](testsupport::InProcessService& s) {
             // A failing status without a body has no message to pass on, so the page falls back
             // to its general network text.
             s.setReply(kAddressPath, {503, "text/html", ""});
         },
         "网络连接失败,请检查网络连接",
         nullptr,
         1,
         {"DownloadVideo", "DownloadVideo"}},
        // Nothing to download: no transfer of an empty address.
        {"a reply without an address",
         true,
         [](testsupport::InProcessService& s) {
             Json reply = address();
             reply.erase("download_url");
             s.setReply(kAddressPath, {200, "text/html", dataOf(reply)});
         },
         "网络连接失败,请检查网络连接",
         nullptr,
         1,
         {"DownloadVideo", "DownloadVideo"}},
        {"a reply with an empty address",
         true,
         [](testsupport::InProcessService& s) {
             // Separate from the missing key above: here the field is present and parses, so a
             // test for presence alone would let it through.
             Json reply = address();
             reply["download_url"] = "";
             s.setReply(kAddressPath, {200, "text/html", dataOf(reply)});
         },
         "网络连接失败,请检查网络连接",
         nullptr,
         1,
         {"DownloadVideo", "DownloadVideo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture and its stores. Without this reset the stored mark of the
        // first case would answer for the later ones.
        foundation::UserDefaults::standard().removeObjectForKey(downloadFinishedKey);
        foundation::UserDefaults::standard().removeObjectForKey(DownloadQueue::kStorageKey);
        foundation::UserDefaults::standard().removeObjectForKey(UserDefaultLoginInfoKey);
        // Expected to succeed even when the table has no such row, as in the first case.
        EXPECT_TRUE(DownloadedVideoDao().delDataDownloadedVideoWithVideoid("v1"));
        service().setReply(kAddressPath, {200, "text/html", dataOf(address())});
        service().clearRequests();
        if (c.signedIn) signIn();
        // Runs after the default reply is set, so a case can replace it, and before the page
        // opens.
        c.prepare(service());
        page = open();
        // Taken after the case's own preparation: a queue seeded with v0 and v1 must come out of
        // the tap just as it went in.
        const auto queueBefore = DownloadQueue::storedJson();
        const auto events = primaryEvents().size();
        const int pops = tipPops;
        pressCache();
        advance(0.5);
        EXPECT_EQ(requestsTo(kAddressPath).size(), c.addressRequests);
        // The nullopt side demands that no toast shows at all, not merely a different one.
        EXPECT_EQ(toast(), c.toast ? std::optional<std::string>(c.toast) : std::nullopt);
        if (c.alert) {
            ASSERT_NE(card(), nullptr);
            EXPECT_EQ(card()->messageLabel()->text(), c.alert);
        } else {
            EXPECT_EQ(card(), nullptr);
        }
        EXPECT_EQ(eventNamesFrom(events), c.events);
        // The index is the count from before the tap, so it names the tap's first event. That one
        // carries the id and title; the second has the same name but no attributes.
        EXPECT_EQ(primaryEvents().at(events).attributes,
                  (services::AnalyticsAttributes{{"VideoId", "v1"}, {"VideoTitle", "分子"}}));
        EXPECT_TRUE(primaryEvents().at(events + 1).attributes.empty());
        EXPECT_EQ(tipPops, pops + 1);
        EXPECT_EQ(eventsAtTipPop, primaryEvents().size()) << "the tip goes after the action";
        EXPECT_EQ(DownloadQueue::storedJson(), queueBefore);
        EXPECT_TRUE(made->empty());
        // The card is closed before the page is popped, so it does not stand in the way of the
        // next case.
        if (c.alert) tap("以后再说");
        settle();
        pop();
    }
}

// An id that names no file is refused before the address is asked for, and the page says so.
// The page answers for the video it is asked about, not for the one it shows.
TEST_F(VideoPageCacheTest, TheStoredAndQueuedTestsAnswerForTheIdGiven) {
    // Three ids in three states: v1 is on the page and kept nowhere, v2 is only in the table, v3
    // only in the queue. Each question must be answered from its own store and for its own
    // argument.
    DownVideoModel other = queued("v2");
    other.hasDownLoaded = true;
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(other));
    setQueue({queued("v3")});
    page = open();
    EXPECT_TRUE(page->hasDownloadedVideoWithVideoId("v2"));
    EXPECT_FALSE(page->hasDownloadedVideoWithVideoId("v1")) << "the page's own video is not stored";
    EXPECT_FALSE(page->hasDownloadedVideoWithVideoId("v3"));
    EXPECT_TRUE(page->hasDownloadingVideoWithVideoId("v3"));
    EXPECT_FALSE(page->hasDownloadingVideoWithVideoId("v2"));
}

TEST_F(VideoPageCacheTest, AnIdThatNamesNoFileIsRefusedWithAToast) {
    // Signed in, so that the sign-in card cannot be what stops the tap. As a path component ".."
    // means the parent folder, so it cannot serve as the name of a video file.
    signIn();
    setDetail(detail(".."));
    page = open("..");
    pressCache();
    advance(0.5);
    EXPECT_EQ(toast(), DownloadEngine::kCannotCache);
    EXPECT_TRUE(requestsTo(kAddressPath).empty());
    EXPECT_TRUE(DownloadQueue::storedJson().empty());
    EXPECT_TRUE(made->empty());
}

TEST_F(VideoPageCacheTest, IntoAnEmptyQueueTheRecordIsDownloadingAndBegins) {
    signIn();
    page = open();
    pressCache();
    // Checked before time moves, while the address request is still unanswered.
    EXPECT_TRUE(loadingShows());
    advance(0.5);
    EXPECT_FALSE(loadingShows());
    ASSERT_EQ(bodiesTo(kAddressPath).size(), 1u);
    EXPECT_EQ(bodiesTo(kAddressPath)[0]["video_id"], "v1");
    EXPECT_EQ(bodiesTo(kAddressPath)[0]["current_url"], "");

    // The record is put together from the page's video, the detail's picture and the address
    // reply. The whole dictionary is compared, so a field filled by mistake fails the test as well
    // as a missing one.
    DownVideoModel expected;
    expected.videoId = "v1";
    expected.videoTitle = "分子";
    expected.videoImage = "http://127.0.0.1:1/v1.png";  // the entity has none: the detail's
    expected.videoUrl = "http://127.0.0.1:9/files/v1.mov";
    expected.videoSize = "3.0M";
    expected.subject_id = "s1";
    expected.subject_name = "化学";
    expected.grade_name = "九年级";
    expected.unit_id = "u1";
    expected.unit_name = "空气";
    expected.orderby = 3;
    // 0 marks the record that is downloading; the test with a video ahead of it expects 1.
    expected.DStatus = 0;
    EXPECT_EQ(DownloadQueue::storedJson(), Json::array({expected.toFullDictionary()}));
    // The engine's queue in memory and the stored one must agree after the change.
    EXPECT_EQ(DownloadEngine::installed()->queue().toJson(), DownloadQueue::storedJson());
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ((*made)[0]->starts, 1);
    EXPECT_NE(functionRow()->downloadButton()->animationForKey("rotationAnimation"), nullptr)
        << "the row shows the caching state";

    // Stored since: the engine's finish reloads the row as cached, and the next tap says so.
    ASSERT_TRUE((*made)[0]->succeed());
    advance(0.5);
    EXPECT_EQ(functionRow()->cacheStateLabel()->text(), "已缓存");
    pressCache();
    EXPECT_EQ(toast(), "该视频已缓存完成");
}

// The row shows the video caching only once its record is in the queue's file: a process killed at
// that moment keeps the video queued.
TEST_F(VideoPageCacheTest, TheRowShowsTheVideoCachingOnlyOnceItsRecordIsOnDisk) {
    signIn();
    page = open();
    pressCache();
    // Waits for the replies only, not for a fixed half second, so the file is read close to the
    // moment the row changes.
    waitForReplies();
    ASSERT_NE(functionRow()->downloadButton()->animationForKey("rotationAnimation"), nullptr);
    // The file itself, as a process killed now would leave it.
    const Json stored = Json::parse(testsupport::contentsOf(foundation::UserDefaults::standard().file()));
    // A missing key becomes an empty array, so the failure is reported by the size check along
    // with the file's contents.
    const Json queue = stored.value(DownloadQueue::kStorageKey, Json::array());
    ASSERT_EQ(queue.size(), 1u) << stored.dump();
    EXPECT_EQ(queue[0].value("videoId", ""), "v1");
}

// A queue the store's file cannot take (a full disk): the tap queues nothing, starts nothing and
// says so; once the file can be written again the next tap queues the video.
TEST_F(VideoPageCacheTest, AVideoTheQueueCannotKeepOnDiskIsNotQueuedAndThePageSaysSo) {
    signIn();
    page = open();
    const auto folder = foundation::Sandbox::library() / "Preferences";
    // The store's writes so far end first: one still under way would put its file back.
    ASSERT_TRUE(foundation::UserDefaults::standard().writeNow());
    // A plain file takes the folder's name. Nothing can be created beneath a file, so the store
    // cannot write until it is removed.
    fs::remove_all(folder);
    { std::ofstream(folder) << "in the way"; }  // every write of the store fails
    pressCache();
    advance(0.5);
    EXPECT_EQ(toast(), DownloadEngine::kNotQueued);
    EXPECT_FALSE(page->isQueued("v1"));
    EXPECT_TRUE(DownloadEngine::installed()->queue().empty());
    EXPECT_TRUE(made->empty());
    EXPECT_EQ(functionRow()->downloadButton()->animationForKey("rotationAnimation"), nullptr)
        << "the row does not show the video caching";

    // Only the obstacle is removed; the folder is not made again here, so the store has to create
    // it for the second tap to succeed.
    fs::remove(folder);
    advance(2);  // the toast has gone
    pressCache();
    advance(0.5);
    EXPECT_TRUE(page->isQueued("v1"));
    // Exactly one record: the failed attempt left nothing behind that the second could double.
    EXPECT_EQ(DownloadQueue::storedJson().size(), 1u);
    EXPECT_EQ(made->size(), 1u);
}

// The cache third of the function row answers wherever a finger lands on it, as 收藏 and 分享 do:
// the first tap queues the video, each later one says it is queued.
TEST_F(VideoPageCacheTest, TheWholeCacheThirdOfTheRowTakesTheTap) {
    struct Case {
        const char* name;
        double x;  // across the cache third, 0 its left edge and 1 its right
        double y;  // down the row
    };
    const Case cases[] = {
        {"left of the cloud", 0.05, 0.5},
        {"on the word", 0.6, 0.5},
        {"right of the word", 0.95, 0.5},
        {"near the row's top", 0.5, 0.1},
    };
    signIn();
    page = open();
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = functionRow();
        ASSERT_TRUE(row);
        // The cache part is the last of three equal parts. In a row 320 wide a third is about
        // 106.7, so x = 0.05 lands near 218.7, just inside its left edge.
        const double third = row->width() / 3;
        const auto point = row->convertPointTo({2 * third + c.x * third, c.y * row->height()}, nullptr);
        // Taps by position, so whichever view lies under the finger gets it; tapping the button
        // object directly would not show how far its area reaches.
        tapAt(point);
        if (first) {
            advance(0.5);
            EXPECT_EQ(requestsTo(kAddressPath).size(), 1u) << "the video's address was asked for";
            first = false;
        } else {
            EXPECT_EQ(toast(), "该视频已在您的缓存列表中");
        }
        settle();
    }
    // The later taps found the video in the queue and asked for no address.
    EXPECT_EQ(requestsTo(kAddressPath).size(), 1u);
}

TEST_F(VideoPageCacheTest, BehindAQueuedVideoTheRecordWaits) {
    signIn();
    setQueue({queued("v0")});
    // open() builds an entity without a picture, so this page is made by hand. With a picture of
    // its own, the entity's is expected in the record instead of the detail's.
    VideoEntity withPicture = entity("v1");
    withPicture.video_image = "http://127.0.0.1:1/own.png";
    page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(withPicture);
    showPushed(page);
    advance(1.0);
    // Set after the page has loaded but before the tap, which is when the address is requested.
    service().setReply(kAddressPath, {200, "text/html", dataOf(address(""))});
    pressCache();
    advance(0.5);
    const Json queue = DownloadQueue::storedJson();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[1]["videoId"], "v1");
    EXPECT_EQ(queue[1]["DStatus"], 1);
    EXPECT_EQ(queue[1]["videoImage"], "http://127.0.0.1:1/own.png");
    EXPECT_EQ(queue[1]["videoSize"], page->downloadUrlModel()->video_size().value_or(""))
        << "as the reply's record has it";
    ASSERT_EQ(made->size(), 1u) << "no transfer for a waiting video";
    EXPECT_EQ(made->at(0)->targetPath().stem(), "v0") << "the video before it goes first";
}

TEST_F(VideoPageCacheTest, ASecondTapBeforeTheAddressCameQueuesTheVideoOnce) {
    signIn();
    // The reply takes 0.3 seconds and time does not move between the taps, so the second comes
    // while the first is still waiting.
    service().setScript(kAddressPath, [](const testsupport::RecordedRequest&) {
        return testsupport::ServiceReply{200, "text/html", dataOf(address()), 0.3};
    });
    page = open();
    const auto events = primaryEvents().size();
    pressCache();
    page->videoDetailFunctionWithTag(*functionRow()->downloadButton());  // the overlay takes no second tap
    advance(1.0);
    EXPECT_EQ(requestsTo(kAddressPath).size(), 1u);
    EXPECT_EQ(DownloadQueue::storedJson().size(), 1u);
    EXPECT_EQ(made->size(), 1u);
    // Both taps are reported in full, two events each, and both post the tip; only the request,
    // the record and the transfer happen once.
    EXPECT_EQ(eventNamesFrom(events), (std::vector<std::string>(4, "DownloadVideo")));
    EXPECT_EQ(tipPops, 2);
}

}  // namespace video_page_cache_test
}  // namespace videopage
