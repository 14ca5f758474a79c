// The unit page: its catalogue and marks, the tabs and pager, playing the unit, the toolbar's
// praise, follow and hand-over to the main application, and its failures.
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>

#include "account/LoginViewController.h"
#include "browse/KnowledgeListTableViewCell.h"
#include "browse/UnitDetailViewController.h"
#include "core/db/DownloadedVideoDao.h"
#include "core/db/UnitDetailDao.h"
#include "core/records/VideoEntity.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Reachability.h"
#include "platform/services/AdService.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/Settings.h"
#include "platform/services/StoreService.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Driver.h"
#include "shell/VelloraColor.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRDownloadOperations.h"
#include "shell/ZRNoNetWorkView.h"
#include "tests/app/AppFixture.h"
#include "video/VePlayerViewController.h"
#include "video/WebPlayerViewController.h"

namespace apptest {
namespace unit_page_test {

// The tests push a unit page on canned service replies and then act as a user would, through taps,
// swipes and the toolbar. The page builds its views when the unit's reply arrives, so the helpers
// that read the catalogue or toolbar need open() first. What the page shows also depends on shared
// state: the login info and download lists in the defaults, the local database and the network
// status. These have to be set before the step that reads them. A reply may carry a delay, which
// lets a test look at the page while a request is still on its way.
constexpr char kUnitPath[] = "/category/get_unit_detail.aspx";
constexpr char kPraisePath[] = "/category/praise_category.aspx";
constexpr char kCollectPath[] = "/user/collect_category.aspx";
constexpr char kUnCollectPath[] = "/user/uncollect_category.aspx";

// A unit "u1" whose knowledge point i holds counts[i] videos "v<i>-<j>" of 75 s.
Json unitJson(const std::vector<int>& counts) {
    // The ids carry their place, so order can be checked from them: counts {3, 0} gives v0-0, v0-1
    // and v0-2, then a point with an empty video list.
    Json points = Json::array();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        Json videos = Json::array();
        for (int j = 0; j < counts[i]; ++j) {
            const std::string id = "v" + std::to_string(i) + "-" + std::to_string(j);
            // The length is sent as text, in seconds.
            videos.push_back({{"video_id", id}, {"video_title", "视频 " + id}, {"video_length", "75"}});
        }
        points.push_back({{"knowledge_name", "知识点 " + std::to_string(i)}, {"video_list", videos}});
    }
    // Praise and follow start as false with a count of 12; tests change single fields of the
    // result before setting it as the reply.
    return {{"unit_id", "u1"},         {"unit_name", "燃烧和灭火"}, {"unit_description", "认识燃烧的条件"},
            {"praise_count", 12},      {"IsPraise", false},         {"IsAttention", false},
            {"knowledge_list", points}};
}

// A delay of 0 answers without waiting; a longer one leaves time to check the state between tap
// and reply.
testsupport::ServiceReply ok(const Json& data, double delay = 0) { return {200, "text/html", dataReply(data), delay}; }
// The failure is in the body: the HTTP status stays 200, and message is the text the page is
// expected to show as a toast.
testsupport::ServiceReply refusal(const std::string& message, double delay = 0) {
    return {200, "text/html", Json{{"error_code", 9}, {"error_message", message}}.dump(), delay};
}

// Keeps hold of the page under test. Calling open() again replaces page, so the catalogue(), row()
// and card() helpers then refer to the newest one.
class UnitPageTest : public AppTest {
protected:
    // The network status is a shared object that a test may change, so it is set here for each
    // test along with a unit of three videos and one empty point.
    void SetUp() override {
        AppTest::SetUp();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        setUnit(unitJson({3, 0}));
    }

    // Affects the next request; a page already filled is not changed by it.
    void setUnit(const Json& unit) { service().setReply(kUnitPath, ok(unit)); }
    // Writes the login info straight into the defaults, without the login screen. The publish flag
    // decides whether the toolbar offers the cache button.
    static void signIn(bool publish = false) {
        defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "20001"}, {"is_publish", publish}});
    }

    // Pushes the page of unit u1 and lets its reply arrive.
    UnitDetailViewController& open() {
        // Counted first so that a second opening in the same test waits for its own request and
        // not for the earlier one.
        const auto asked = requestsTo(kUnitPath).size();
        // The second argument does not reach the title, which the tests expect to be 单元详情.
        page = showPushed(UnitDetailViewController::createUnitDetailViewWithCategory_id("u1", "ignored"));
        waitForRequests(kUnitPath, asked + 1);
        advance(0.5);
        return *page;
    }
    ui::TableView& catalogue() const { return *page->unitListTableView(); }
    // Takes the section first, while IndexPath::forRow takes the row first. Null if there is no
    // such cell or it is of another class.
    std::shared_ptr<KnowledgeListTableViewCell> row(std::int64_t section, std::int64_t r) const {
        return std::dynamic_pointer_cast<KnowledgeListTableViewCell>(
            catalogue().cellForRowAtIndexPath(ui::IndexPath::forRow(r, section)));
    }
    // Taps a toolbar button where the user would, through the bar.
    static void press(ui::Button& button) {
        // The tap goes through hit testing, so a button that is covered, hidden or disabled fails
        // the check, where calling its action directly would pass.
        ui::View* hit = ui::tap(button);
        EXPECT_TRUE(hit && hit->isDescendantOf(button)) << "the toolbar button takes no tap";
        foundation::RunLoop::main().runUntilIdle();
    }
    // The card alert on show over the page, if any.
    ZRAlertView* card() const {
        // Looks at the page's direct subviews only. A card that is fading out can still be among
        // them, so one at half opacity or less does not count.
        for (const auto& view : page->view().subviews())
            if (auto* alert = dynamic_cast<ZRAlertView*>(view.get()); alert && alert->alpha() > 0.5) return alert;
        return nullptr;
    }

    // Shared ownership: the page lives on after it leaves the navigation stack until this is
    // replaced or reset.
    std::shared_ptr<UnitDetailViewController> page;
};

// --- Catalogue ---

TEST_F(UnitPageTest, TheReplyFillsBandTabsCatalogueAndToolbar) {
    // The unit is the one from SetUp: point 0 with three videos and point 1 with none.
    auto& unit = open();
    EXPECT_EQ(title(), "单元详情");
    EXPECT_EQ(bodiesTo(kUnitPath).at(0)["category_id"], "u1");
    EXPECT_EQ(unit.nameLabel()->text(), "燃烧和灭火");
    EXPECT_EQ(unit.introductionTestView()->text(), "认识燃烧的条件");

    // Knowledge points are sections, their videos rows; a point without videos has none.
    ASSERT_EQ(catalogue().numberOfSections(), 2);
    EXPECT_EQ(catalogue().numberOfRowsInSection(0), 3);
    EXPECT_EQ(catalogue().numberOfRowsInSection(1), 0);
    EXPECT_EQ(ui::Driver::visibleTexts(*catalogue().headerViewForSection(0)), std::vector<std::string>{"知识点 0"});
    // The section still has its header when its rows are counted; the height is fixed and does not
    // depend on the name.
    EXPECT_EQ(catalogue().rectForHeaderInSection(0).height, 34);
    EXPECT_EQ(row(0, 2)->video_title()->text(), "视频 v0-2");
    // 75 seconds are one minute and 15 seconds, padded to two digits each.
    EXPECT_EQ(row(0, 2)->video_length()->text(), "01:15");
    EXPECT_EQ(catalogue().rectForRowAtIndexPath(ui::IndexPath::forRow(2, 0)).height, 64);

    // The catalogue tab is current, the bar under it, the pager on the catalogue.
    EXPECT_TRUE(unit.catalogueButton()->isSelected());
    EXPECT_FALSE(unit.introductionButton()->isSelected());
    // The tag is the pager's page number: 0 for the introduction at offset 0, 1 for the catalogue
    // one screen width to the right. The bar under the tabs is half as wide a step, so it stands
    // at half the width.
    EXPECT_EQ(unit.oldTag(), 1);
    EXPECT_EQ(unit.unitScrollView()->contentOffset().x, unit.view().width());
    EXPECT_EQ(unit.sliderView()->left(), unit.viewWidth() / 2);

    // Signed out, without the publish switch: praise (with its count) and follow only.
    EXPECT_EQ(unit.badgeLabel()->text(), "12");
    EXPECT_TRUE(unit.downloadButton()->isHidden());
    // The count includes more than the two buttons; with the cache button shown it is 7.
    EXPECT_EQ(unit.toolBar()->items().size(), 5u);
    EXPECT_FALSE(loadingShows());
}

// A unit without knowledge points is a valid reply, not a failure: the page is built with an empty
// table beside the introduction.
TEST_F(UnitPageTest, EmptyCatalogueStillShowsTheIntroduction) {
    auto unit = unitJson({});
    // On loading, 0 leaves the badge blank, while a 0 that comes back from a praise request is
    // shown as "0".
    unit["praise_count"] = 0;
    setUnit(unit);
    auto& page = open();
    EXPECT_EQ(catalogue().numberOfSections(), 0);
    EXPECT_EQ(page.introductionTestView()->text(), "认识燃烧的条件");
    EXPECT_EQ(page.badgeLabel()->text(), "") << "a count of 0 shows nothing";
}

// A knowledge point's name longer than the screen is cut with "…" before the edge.
TEST_F(UnitPageTest, ALongKnowledgePointNameIsCutBeforeTheEdge) {
    // The name is far wider than the screen at the header's font, so it has to be cut.
    const std::string name = "化学实验室中常用仪器的名称用途和使用时的注意事项";
    setUnit({{"unit_id", "u1"}, {"knowledge_list", {{{"knowledge_name", name}, {"video_list", Json::array()}}}}});
    open();
    ui::ViewRenderer renderer;
    // The text is cut when it is drawn, so the label's own text would not show it; the renderer
    // records what was really drawn and where.
    renderer.renderKeyWindow();
    const auto& texts = renderer.stats().drawnTexts;
    // Matched by its beginning, since the cut text no longer equals the name.
    const auto drawn = std::find_if(texts.begin(), texts.end(), [](const ui::ViewRenderer::DrawnText& t) {
        return t.text.rfind("化学实验室中", 0) == 0;
    });
    ASSERT_NE(drawn, texts.end());
    EXPECT_NE(drawn->text.find("…"), std::string::npos) << drawn->text;
    // The right margin of 15 must stay free even with the ellipsis drawn.
    EXPECT_LE(drawn->frame.maxX(), window()->width() - 15);
}

// A length counts only when it is a positive plain decimal number. Anything else gives no text and
// the lower row, and the same table of cases is run once through the catalogue and once through a
// single reused cell.
TEST_F(UnitPageTest, RowsShowDurationsAndNoneForBadLengths) {
    struct Case {
        const char* length;
        const char* text;  // "" with the title centred
        double rowHeight;
    };
    // Fractions are dropped and hours appear from 3600 on, without padding: 5025.7 becomes 5025 =
    // 1 × 3600 + 23 × 60 + 45, shown as 1:23:45. Zero, negative, hexadecimal, "nan" and other
    // unreadable lengths have no text.
    const Case cases[] = {
        {"59", "00:59", 64},
        {"600", "10:00", 64},
        {"3599", "59:59", 64},
        {"3600", "1:00:00", 64},
        {"5025.7", "1:23:45", 64},
        {"46800", "13:00:00", 64},
        {"0", "", 44},
        {"", "", 44},
        {"abc", "", 44},
        {"-5", "", 44},
        {"0x40", "", 44},
        {"nan", "", 44},
    };
    // The cases become the videos of one point in their order, so the index of a case is its row.
    Json videos = Json::array();
    for (const auto& c : cases) videos.push_back({{"video_id", "d"}, {"video_title", "t"}, {"video_length", c.length}});
    setUnit({{"unit_id", "u1"}, {"knowledge_list", {{{"knowledge_name", "k"}, {"video_list", videos}}}}});
    open();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(catalogue().rectForRowAtIndexPath(ui::IndexPath::forRow(static_cast<std::int64_t>(i), 0)).height,
                  cases[i].rowHeight)
            << cases[i].length;

    // One row filled again and again, as reuse does: a video without a length clears the last
    // text and centres the title.
    auto cell = std::make_shared<KnowledgeListTableViewCell>();
    // The frame stays at 44 for the whole loop, whichever height the table would give the row.
    cell->setFrame({0, 0, 320, 44});
    // The order of cases matters here: "0" follows "13:00:00", so a text left over from the
    // previous video would be seen.
    for (const auto& c : cases) {
        VideoListModel video;
        video.video_title = "t";
        video.video_length = c.length;
        cell->reloadKnowLedgeListCellWithVideoListModel(video, false, true, true);
        cell->layoutIfNeeded();
        const bool centred = std::string(c.text).empty();
        EXPECT_EQ(cell->video_length()->text(), c.text) << c.length;
        EXPECT_EQ(cell->titleCentred(), centred) << c.length;
        if (centred) {
            // The middle of the 44 high cell.
            EXPECT_DOUBLE_EQ(cell->video_title()->frame().center().y, 22) << c.length;
        } else {
            // With a duration the title moves up to leave room for it.
            EXPECT_EQ(cell->video_title()->top(), 8) << c.length;
        }
    }
}

// A cached mark has two sources, the database table and the finished list in the defaults, and
// either is enough. The queue is a separate question, answered by hasDownloadingVideoWithVideoId,
// and gives no mark.
TEST_F(UnitPageTest, CachedMarksComeFromTheTableAndOldDownloadsButNotTheQueue) {
    const auto engine = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());  // as the application
    DownVideoModel stored;
    stored.videoId = "v0-0";
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(stored));
    // The string entry and the one whose videoId is a number must be passed over without losing
    // v0-1 beside them.
    defaults().setObject(downloadFinishedKey, Json::array({Json{{"videoId", "v0-1"}}, "junk", Json{{"videoId", 3}}}));
    defaults().setObject(DownloadQueue::kStorageKey, Json::array({Json{{"videoId", "v0-2"}, {"DStatus", 1}}}));
    auto& unit = open();

    // Fetches the cell again on each call, since the table may have filled other cells after a
    // reload.
    const auto mark = [&](int r) { return row(0, r)->accessoryView(); };
    EXPECT_EQ(mark(0), row(0, 0)->downloadedImage()) << "in the downloaded-videos table";
    EXPECT_EQ(mark(1), row(0, 1)->downloadedImage()) << "a finished download of an earlier version";
    EXPECT_EQ(mark(2), nullptr) << "queued videos show no mark";
    EXPECT_TRUE(unit.hasDownloadingVideoWithVideoId("v0-2"));
    // v0-0 is finished and not in the queue; the two lookups must not be mixed up.
    EXPECT_FALSE(unit.hasDownloadingVideoWithVideoId("v0-0"));

    // Lists of another type count as empty.
    defaults().setObject(downloadFinishedKey, "v0-1");
    // An object stands where the list should be, though it holds a matching videoId.
    defaults().setObject(DownloadQueue::kStorageKey, Json{{"videoId", "v0-2"}});
    EXPECT_FALSE(unit.hasDownloadedVideoWithVideoId("v0-1"));
    EXPECT_FALSE(unit.hasDownloadingVideoWithVideoId("v0-2"));

    // A video cached while the page is covered shows its mark when the page shows again.
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    // Written while another screen covers the page, so the mark can only come from the page
    // reading the table again when it reappears.
    stored.videoId = "v0-2";
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(stored));
    back();
    advance(1.0);
    EXPECT_EQ(mark(2), row(0, 2)->downloadedImage());
    // v0-1 was marked through the finished list alone, and that list was overwritten with a string
    // above.
    EXPECT_EQ(mark(1), nullptr) << "a reused row loses the mark of its last video";
}

// --- Tabs, pager, playing ---

TEST_F(UnitPageTest, TabsMoveThePagerAndTheBarAndAppearanceBringsTheCatalogueBack) {
    auto& unit = open();
    // One page of the pager is as wide as the screen, and the bar travels half of that for a full
    // page.
    const double W = unit.viewWidth();
    tap("课程简介");
    advance(0.5);
    EXPECT_EQ(unit.unitScrollView()->contentOffset().x, 0);
    EXPECT_EQ(unit.sliderView()->left(), 0);
    EXPECT_TRUE(unit.introductionButton()->isSelected());
    EXPECT_FALSE(unit.catalogueButton()->isSelected());
    tap("课程简介");
    // Checked right after the tap, without advancing time, because an animation that had started
    // would otherwise be over.
    EXPECT_FALSE(unit.unitScrollView()->isScrollAnimating()) << "the current tab does nothing";

    // A tap into the introduction brings up no keyboard.
    ui::tap(*unit.introductionTestView());
    // The introduction is a text view, which could become first responder and raise the keyboard.
    EXPECT_FALSE(unit.introductionTestView()->isFirstResponder());

    // A swipe that ends on the catalogue selects its tab; one that falls back changes nothing.
    unit.unitScrollView()->beginDragging();
    // The pager stands at 0, so dragging left by 0.3 W brings the offset to 0.3 W and the bar to
    // half of that, 0.15 W.
    unit.unitScrollView()->dragBy({-W * 0.3, 0});
    EXPECT_DOUBLE_EQ(unit.sliderView()->left(), W * 0.15) << "the bar follows the pager";
    unit.unitScrollView()->endDragging();
    advance(1.0);
    // 0.3 of a page is less than half, so the pager falls back, and the tag must not have changed
    // on the way.
    EXPECT_EQ(unit.unitScrollView()->contentOffset().x, 0);
    EXPECT_EQ(unit.oldTag(), 0);
    unit.unitScrollView()->beginDragging();
    // 0.7 of a page is past the middle, so the pager goes on to the catalogue. The tab, the tag
    // and the bar have to follow just as after a tap on the tab.
    unit.unitScrollView()->dragBy({-W * 0.7, 0});
    unit.unitScrollView()->endDragging();
    advance(1.0);
    EXPECT_EQ(unit.unitScrollView()->contentOffset().x, W);
    EXPECT_EQ(unit.sliderView()->left(), W / 2);
    EXPECT_EQ(unit.oldTag(), 1);
    EXPECT_TRUE(unit.catalogueButton()->isSelected());
    EXPECT_FALSE(unit.introductionButton()->isSelected());

    // Back from a screen above, the page shows the catalogue whatever was on show.
    tap("课程简介");
    advance(0.5);
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    back();
    advance(1.0);
    // The offset, the selected button and the tag are reset together. If the tag stayed at 0, the
    // tap below would count as one on the current tab and do nothing.
    EXPECT_EQ(unit.unitScrollView()->contentOffset().x, W);
    EXPECT_TRUE(unit.catalogueButton()->isSelected());
    EXPECT_EQ(unit.oldTag(), 1);
    tap("课程简介");
    advance(0.5);
    EXPECT_EQ(unit.unitScrollView()->contentOffset().x, 0);
}

// The player gets the videos of the whole unit as one flat list, so a row's section and number
// have to be turned into one index. The page stays the player's delegate, and the closing ad is
// then shown from it.
TEST_F(UnitPageTest, ARowPlaysTheWholeUnitFromThatVideoAndTheClosedPlayersAdShowsOverThePage) {
    struct Case {
        std::vector<int> counts;
        std::int64_t section, row, index;
    };
    // The index is the videos of the sections before plus the row: in {4, 3, 2}, section 2 row 1
    // is 4 + 3 + 1 = 8; in {2, 1, 3}, section 1 row 0 is 2.
    const Case cases[] = {{{4, 3, 2}, 2, 1, 8}, {{2, 1, 3}, 1, 0, 2}, {{2}, 0, 0, 0}};
    for (const auto& c : cases) {
        setUnit(unitJson(c.counts));
        auto& unit = open();
        // tapRow takes the row before the section, the other way round from row().
        tapRow(c.row, c.section);
        advance(1.0);
        auto* player = topAs<VePlayerViewController>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->currentIndex(), c.index);
        std::vector<std::string> ids;
        for (const auto& entry : player->entityArray())
            ids.push_back(std::get<VideoListModel>(entry).video_id.value_or(""));
        std::vector<std::string> expected;
        // The expected list goes through the points in order and through the videos within each
        // point.
        for (std::size_t i = 0; i < c.counts.size(); ++i)
            for (int j = 0; j < c.counts[i]; ++j) expected.push_back("v" + std::to_string(i) + "-" + std::to_string(j));
        EXPECT_EQ(ids, expected);
        EXPECT_FALSE(player->isLocalVideos());
        // The delegate is held weakly, so the player does not keep the page alive.
        EXPECT_EQ(player->delegate().lock().get(), static_cast<VePlayerViewDelegate*>(&unit));
        player->dismissViewControllerAnimated(false);
        advance(7.0);
    }

    // The ad has to be loaded before it can be presented, so its load is completed by hand first.
    auto ad = services::InterstitialAd::create("key", "place");
    ad->loadAd();
    ASSERT_TRUE(ad->completeLoad());
    page->showGDT_ADActionWithGDTMobInterstitial(ad);
    EXPECT_EQ(ad->state(), services::InterstitialAd::State::Presented);
    // The page meant here is the last one opened in the loop.
    EXPECT_EQ(ad->presentedFrom().lock(), page);
}

// The reply arriving while a landscape screen is presented over the page (the web player): once it
// closes, the page stands as it does when the reply comes in portrait.
TEST_F(UnitPageTest, AReplyUnderALandscapeScreenLaysThePageOutForThePortraitWindow) {
    defaults().setBool(IsFirstLaunchKey, false);  // no tutorial
    launchToRoot();                               // the application's delegate allows landscape while a player is open
    // Every view on show of the page: its class and where it stands in the window.
    const auto views = [&] {
        // Writes one line for each view, so two layouts can be compared as plain text. A hidden or
        // fully transparent view is left out together with what it contains.
        std::string out;
        // A std::function, because the lambda calls itself and has to be reachable by name inside
        // its own body.
        const std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
            if (view.isHidden() || view.alpha() <= 0) return;
            // Window coordinates, so a shift of a parent shows up in the lines of its children as
            // well.
            out += view.className() + " " + ui::dump::rect(view.convertRectTo(view.bounds(), nullptr)) + "\n";
            for (const auto& sub : view.subviews()) walk(*sub);
        };
        walk(page->view());
        return out;
    };
    // Opens the page and lets the reply arrive, with or without the player over it. Both ways end
    // with the page on top in portrait, so the dumps taken afterwards can be compared.
    const auto openUnder = [&](bool landscape) {
        // The reply takes a second and the player is presented after half of it, so the page gets
        // its data while it is covered.
        service().setReply(kUnitPath, ok(unitJson({3, 2}), 1.0));
        page = UnitDetailViewController::createUnitDetailViewWithCategory_id("u1", "ignored");
        navigation()->pushViewController(page, true);
        advance(0.5);
        if (landscape) {
            VideoEntity entity;
            entity.video_id = "1001";
            entity.youku_id = "XMTAwMQ";
            page->presentViewController(WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity), true);
            advance(0.5);
            // Without this the comparison could pass although the window never turned.
            ASSERT_NE(ui::Application::shared().interfaceOrientation(), ui::InterfaceOrientation::Portrait);
        }
        advance(1.5);  // the reply
        if (landscape) {
            auto* player = topAs<WebPlayerViewController>();
            ASSERT_TRUE(player);
            player->playerView()->startLoad();
            player->playerView()->finishLoad();
            advance(0.5);
            tap("返回");
            advance(1.0);
        }
        // An assertion that fails in here ends only the lambda, which is why the calls below are
        // wrapped in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(top(), page.get());
    };
    ASSERT_NO_FATAL_FAILURE(openUnder(false));
    const auto portrait = views();
    // Makes sure the reference holds catalogue rows; two empty pages would also be equal.
    ASSERT_NE(portrait.find("KnowledgeListTableViewCell"), std::string::npos) << portrait;
    // The first page has to be gone before the second is pushed, so both start from the same
    // stack.
    navigation()->popViewControllerAnimated(false);
    settle();
    ASSERT_NO_FATAL_FAILURE(openUnder(true));
    EXPECT_EQ(views(), portrait);
}

// --- Praise ---

TEST_F(UnitPageTest, PraiseSignedInShowsTheRepliedCountOnceAndLeavesNoMark) {
    struct Case {
        std::int64_t replied;
        const char* shown;
    };
    // The replied count replaces the old 12, whatever it is. It is not the old count plus one, and
    // a replied 0 is shown as "0".
    for (const auto& c : {Case{13, "13"}, Case{0, "0"}}) {
        signIn();
        service().setReply(kPraisePath, ok({{"praise_count", c.replied}}));
        auto& unit = open();
        EXPECT_FALSE(unit.praiseButton()->isSelected());
        // Requests add up over the two rounds, so each round is measured from here.
        const auto before = requestsTo(kPraisePath).size();
        press(*unit.praiseButton());
        advance(0.5);
        EXPECT_EQ(bodiesTo(kPraisePath).back()["category_id"], "u1");
        EXPECT_EQ(unit.badgeLabel()->text(), c.shown);
        EXPECT_TRUE(unit.praiseButton()->isSelected());
        EXPECT_FALSE(unit.praiseButton()->isUserInteractionEnabled());
        // Calls the action directly, past the disabled button, so the action itself must refuse a
        // second praise.
        unit.toolbarActions(*unit.praiseButton());  // even a tap that got through
        advance(0.5);
        EXPECT_EQ(requestsTo(kPraisePath).size(), before + 1);
        // The local mark is for signed-out users; signed in, the service remembers the praise.
        EXPECT_FALSE(UnitDetailDao().UnitHasPraiseWithUnitId("u1"));
    }
}

// The reply and the local mark are made to disagree in turn, so each check shows which one was
// read. Signed in, the mark is there but the reply says no; signed out, it is the other way round.
TEST_F(UnitPageTest, PraiseStateComesFromTheReplySignedInAndFromTheMarkSignedOut) {
    UnitDetailModel marked;
    marked.unit_id = "u1";
    marked.IsPraise = true;
    ASSERT_TRUE(UnitDetailDao().localUnitPraiseWithUnitDetailModel(marked));
    signIn();
    EXPECT_FALSE(open().praiseButton()->isSelected()) << "signed in, local marks are not read";

    auto unit = unitJson({1});
    unit["IsPraise"] = true;
    setUnit(unit);
    EXPECT_TRUE(open().praiseButton()->isSelected());

    defaults().removeObjectForKey(UserDefaultLoginInfoKey);
    // IsPraise is false again in this reply, so the selected button below can come only from the
    // mark.
    setUnit(unitJson({1}));
    auto& signedOut = open();
    EXPECT_TRUE(signedOut.praiseButton()->isSelected());
    EXPECT_FALSE(signedOut.praiseButton()->isUserInteractionEnabled());
}

// Signed out, the mark in the database is the only memory of a praise. It is written before the
// request, so a failure must undo it along with the button, the count and the model, or the unit
// could not be praised again.
TEST_F(UnitPageTest, PraiseSignedOutMarksFirstAndTakesTheMarkBackWhenTheRequestFails) {
    // The delay keeps the request open long enough to see the mark and to tap a second time.
    service().setReply(kPraisePath, refusal("点赞失败", 0.2));
    auto& unit = open();
    press(*unit.praiseButton());
    EXPECT_TRUE(UnitDetailDao().UnitHasPraiseWithUnitId("u1")) << "marked before the request";
    EXPECT_TRUE(loadingShows());
    press(*unit.praiseButton());  // ignored while the first one is on its way
    advance(0.5);
    EXPECT_EQ(requestsTo(kPraisePath).size(), 1u);
    EXPECT_EQ(toast(), "点赞失败");
    EXPECT_FALSE(UnitDetailDao().UnitHasPraiseWithUnitId("u1"));
    EXPECT_FALSE(unit.praiseButton()->isSelected());
    // The button has to take taps again, since the second half of the test praises once more.
    EXPECT_TRUE(unit.praiseButton()->isUserInteractionEnabled());
    EXPECT_EQ(unit.badgeLabel()->text(), "12");
    EXPECT_FALSE(unit.unitDetailModel().IsPraise);

    // Tried again and taken: the mark stays and a later opening shows it without a request.
    settle();
    service().setReply(kPraisePath, ok({{"praise_count", 13}}));
    press(*unit.praiseButton());
    advance(0.5);
    EXPECT_EQ(unit.badgeLabel()->text(), "13");
    EXPECT_TRUE(unit.praiseButton()->isSelected());
    EXPECT_TRUE(UnitDetailDao().UnitHasPraiseWithUnitId("u1"));
    EXPECT_TRUE(open().praiseButton()->isSelected());
    // One request that failed and one that succeeded; opening the page again sent none.
    EXPECT_EQ(requestsTo(kPraisePath).size(), 2u);
}

// The rollback must not depend on the page still being there. If it were dropped with the page,
// the unit would show as praised on this device although the service refused it.
TEST_F(UnitPageTest, APraiseThatFailsAfterThePageHasGoneStillTakesTheMarkBack) {
    service().setReply(kPraisePath, refusal("点赞失败", 0.3));
    auto& unit = open();
    press(*unit.praiseButton());
    ASSERT_TRUE(UnitDetailDao().UnitHasPraiseWithUnitId("u1"));
    back();
    // Gives up the fixture's hold on the page, after going back has taken it off the stack.
    page.reset();
    // Runs past the delay of 0.3, so the refusal arrives with the page gone.
    advance(1.0);
    EXPECT_FALSE(UnitDetailDao().UnitHasPraiseWithUnitId("u1"));
}

// --- Follow ---

TEST_F(UnitPageTest, FollowSignedOutOffersLoginInACard) {
    auto& unit = open();
    press(*unit.collectButton());
    // The card comes instead of a request, as the last check confirms.
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->messageLabel()->text(), "关注功能需要登录后才可使用");
    tap("登录/注册");
    advance(1.0);
    EXPECT_NE(topAs<LoginViewController>(), nullptr);
    // The login screen is wrapped in a navigation controller of its own, presented from the unit
    // page and not pushed.
    EXPECT_NE(dynamic_cast<ZRBaseNavigationViewController*>(unit.presentedViewController()), nullptr);
    EXPECT_TRUE(requestsTo(kCollectPath).empty());
}

// The button shows what the service confirmed and is not switched ahead of the reply. The steps
// build on one another: the followed state left by one decides whether the next tap follows or
// unfollows.
TEST_F(UnitPageTest, FollowAndUnfollowSignedInChangeOnlyOnSuccess) {
    signIn();
    struct Step {
        const char* path;
        testsupport::ServiceReply reply;
        bool followedAfter;
        const char* toast;
    };
    // is_success must be exactly 1: the 2 in the second step leaves the unit followed. The refusal
    // keeps it followed and shows the service's message, the next step unfollows it, and the HTTP
    // error in the last leaves it unfollowed with the general network message.
    const Step steps[] = {
        {kCollectPath, ok({{"is_success", 1}}), true, nullptr},
        {kUnCollectPath, ok({{"is_success", 2}}), true, nullptr},
        {kUnCollectPath, refusal("取消失败"), true, "取消失败"},
        {kUnCollectPath, ok({{"is_success", 1}}), false, nullptr},
        {kCollectPath, testsupport::ServiceReply{500, "", "", 0}, false, "网络连接失败,请检查网络连接"},
    };
    auto& unit = open();
    for (const auto& step : steps) {
        service().setReply(step.path, step.reply);
        const auto before = requestsTo(step.path).size();
        press(*unit.collectButton());
        advance(0.5);
        // Counted for the path expected in this step, so a tap that sent the opposite request
        // fails here.
        ASSERT_EQ(requestsTo(step.path).size(), before + 1) << step.path;
        EXPECT_EQ(bodiesTo(step.path).back()["category_id"], "u1");
        EXPECT_EQ(unit.collectButton()->isSelected(), step.followedAfter) << step.path;
        // A null toast means that none is checked, not that none may appear.
        if (step.toast) {
            EXPECT_EQ(toast(), step.toast);
        }
        settle();
    }

    // A second tap while the request is on its way is ignored.
    service().setReply(kCollectPath, ok({{"is_success", 1}}, 0.3));
    press(*unit.collectButton());
    press(*unit.collectButton());
    advance(1.0);
    // The first step, the last step and this pair of taps, which counts as one.
    EXPECT_EQ(requestsTo(kCollectPath).size(), 3u);
    EXPECT_TRUE(unit.collectButton()->isSelected());
}

// --- Hand-over to the main application ---

TEST_F(UnitPageTest, CacheButtonOpensTheMainApplicationOrItsStoreSheet) {
    auto settings = services::Settings::current();
    // The scheme and host make up the address that opens the main application, and the store id is
    // used when it is not installed.
    settings.mainAppScheme = "chem-main";
    settings.mainAppHost = "course";
    settings.mainAppStoreId = "123456789";
    services::Settings::setCurrent(settings);
    // The publish switch brings in the cache button, which is hidden in the signed-out test above.
    signIn(true);
    auto unit = unitJson({1});
    // The space, the ampersand and the equals sign would break the query if they went into the
    // address as they are.
    unit["unit_id"] = "u 1&x=2";
    setUnit(unit);
    auto& page = open();
    EXPECT_FALSE(page.downloadButton()->isHidden());
    EXPECT_EQ(page.toolBar()->items().size(), 7u);

    // Installed: the card offers to open it, and its button opens the unit there.
    services::URLOpener::shared().addInstalledScheme("chem-main");
    press(*page.downloadButton());
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->titleLabel()->text(), "维洛拉");
    EXPECT_EQ(card()->messageLabel()->text(), "本课程的缓存功能仅在「维洛拉」开放使用");
    tap("打开维洛拉");
    ASSERT_EQ(services::URLOpener::shared().openedURLs().size(), 1u);
    // The id is percent-encoded: the space becomes %20, & becomes %26 and = becomes %3D, so the
    // receiver reads a single unitId.
    EXPECT_EQ(services::URLOpener::shared().openedURLs()[0],
              (services::OpenedURL{"chem-main://course?unitId=u%201%26x%3D2", true}));
    settle();

    // Not installed: the card offers the download, and its button shows the store sheet.
    services::URLOpener::shared().removeInstalledScheme("chem-main");
    press(*page.downloadButton());
    tap("未安装应用,去下载");
    auto sheet = services::StoreService::shared().lastSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isPresented());
    // The local reference named page hides the fixture's member, hence this->.
    EXPECT_EQ(sheet->presenter().lock(), this->page);
    EXPECT_EQ(sheet->productIdentifier(), "123456789");
    EXPECT_TRUE(sheet->failLoad({"SKErrorDomain", 5, "no product"}));
    EXPECT_TRUE(sheet->isPresented()) << "a failed load is only logged";
    ASSERT_TRUE(sheet->tapDone());
    EXPECT_FALSE(sheet->isPresented());
    // Still the one from the installed case: the store sheet does not go through the URL opener.
    EXPECT_EQ(services::URLOpener::shared().openedURLs().size(), 1u);
}

// --- Bar colour ---

TEST_F(UnitPageTest, BarItemsAreGreyOnAPlainOrWhiteBarAndWhiteOnATintedOne) {
    struct Case {
        std::optional<ui::Color> barTint;
        ui::Color items, title;
    };
    // A white tint is treated like no tint, since white items could not be seen on it.
    const Case cases[] = {
        {std::nullopt, ui::Color::rgb255(146, 146, 146), VelloraColor::LabelTitleColor()},
        {ui::Color::whiteColor(), ui::Color::rgb255(146, 146, 146), VelloraColor::LabelTitleColor()},
        {ui::Color::rgb255(255, 136, 0), ui::Color::whiteColor(), ui::Color::whiteColor()},
    };
    for (const auto& c : cases) {
        // The page is only created here. It is pushed after the tint is set on the bar, because it
        // chooses its colours from the bar it finds.
        page = UnitDetailViewController::createUnitDetailViewWithCategory_id("u1", "");
        auto below = std::make_shared<ui::ViewController>();
        showPushed(below);
        navigation()->navigationBar().setBarTintColor(c.barTint);
        navigation()->pushViewController(page, false);
        advance(0.5);
        const auto& bar = navigation()->navigationBar();
        EXPECT_EQ(bar.tintColor(), c.items);
        EXPECT_EQ(bar.titleTextAttributes().color, c.title);
        // Holds for the missing tint too: an empty value stays empty and is not replaced by white.
        EXPECT_EQ(bar.barTintColor(), c.barTint) << "the page keeps the bar's own tint";
    }
}

// --- Failures ---

TEST_F(UnitPageTest, AFailedRequestLeavesThePageEmptyAndOpeningAgainRetries) {
    // Set before opening, so the page never receives a unit.
    service().setReply(kUnitPath, refusal("单元不存在"));
    auto& unit = open();
    EXPECT_EQ(toast(), "单元不存在");
    EXPECT_EQ(title(), "单元详情");
    // The band and the toolbar are built from the reply, so after a failure they do not exist and
    // code reaching for them has to allow for null.
    EXPECT_EQ(unit.titleView(), nullptr);
    EXPECT_EQ(unit.toolBar(), nullptr);
    EXPECT_FALSE(loadingShows());
    settle();

    setUnit(unitJson({2}));
    // A new page with a new request: the failure is not remembered.
    EXPECT_NE(open().toolBar(), nullptr);
}

// Offline, no request is sent and the placeholder is shown in its place. Two retries before the
// first answer then make two replies for one page, and the second must replace the views of the
// first.
TEST_F(UnitPageTest, OfflineThePlaceholderRetriesAndEachReplyLeavesOneSetOfViews) {
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    // Pushed without open(), which would wait for a request that is not sent while offline.
    page = showPushed(UnitDetailViewController::createUnitDetailViewWithCategory_id("u1", ""));
    advance(1.0);
    EXPECT_TRUE(requestsTo(kUnitPath).empty());
    ASSERT_NE(page->noNetWorkView()->superview(), nullptr);

    // Two retries: each reply builds the page anew, never a second set beside the first.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    // The first retry comes from the placeholder's button; the second calls its action directly,
    // without waiting for the first reply.
    ui::tap(*page->noNetWorkView()->noNetWorkButton());
    page->noNetWorkClickRetryAction();
    waitForRequests(kUnitPath, 2);
    settle();
    EXPECT_EQ(page->noNetWorkView()->superview(), nullptr);
    int toolbars = 0, bands = 0;
    // Toolbars are counted by class, so one left over from the first reply would raise the count
    // to 2. The band is compared with the current titleView, which must be in the page exactly
    // once.
    for (const auto& view : page->view().subviews()) {
        toolbars += dynamic_cast<ui::Toolbar*>(view.get()) != nullptr;
        bands += view == page->titleView();
    }
    EXPECT_EQ(toolbars, 1);
    EXPECT_EQ(bands, 1);
}

}  // namespace unit_page_test
}  // namespace apptest
