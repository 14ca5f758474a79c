// The offline overview: signed out, empty, the queue row, subjects and older-format rows with
// their heights and taps, the subject icons, the free space, a download finishing on show, and
// the rows of videos stored without a subject.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "core/db/DownloadedVideoDao.h"
#include "core/records/VideoEntity.h"
#include "download/CachingTableViewCell.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadedUnitViewController.h"
#include "download/DownloadedVideoViewController.h"
#include "download/DownloadingViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "shell/ZRKeys.h"
#include "tests/download/OfflineOverviewFixture.h"
#include "tests/harness/MediaFiles.h"
#include "video/NativeMoviePlayerViewController.h"
#include "video/PlayerEntry.h"
#include "video/VePlayerViewController.h"
#include "video/WebPlayerViewController.h"

namespace offline_overview_test {

using testsupport::storeVideo;

// A finished video stored without a subject, with the unit and grade given (absent when unset),
// and its file.
void storeWithoutSubject(const std::string& id, std::optional<std::string> unit, std::optional<std::string> unitName,
                         std::optional<std::string> grade) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = "第" + id + "讲";
    m.videoSize = "1.5M";
    m.unit_id = std::move(unit);
    m.unit_name = std::move(unitName);
    m.grade_name = std::move(grade);
    m.hasDownLoaded = true;
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(m));
    ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
    std::ofstream(*DownloadFiles::videoFilePath(id), std::ios::binary) << "movie";
}

class OfflineOverviewTest : public testsupport::OfflineOverviewFixture {};

TEST_F(OfflineOverviewTest, SignedOutShowsOneLoginRowThatPresentsTheLoginScreen) {
    signOut();
    storeOlder({"o1"});
    auto screen = open();
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"登录", "登录后才可以查看课程哦"}}));
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(0, 0)),
              screen->view().bounds().height);
    EXPECT_FALSE(editButtonShows());
    EXPECT_FALSE(screen->deviceSpaceLabel()) << "no strip when loaded signed out";
    tapRow(0);
    EXPECT_EQ(top(), screen.get()) << "the row itself does nothing";

    const auto before = primaryEvents().size();
    tap("登录");
    advance(0.5);
    EXPECT_TRUE(topAs<LoginViewController>());
    const auto events = eventsSince(before);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "ClickToLogin");
}

// Signed out by the two-day rule (the engine holds the queue for the account): the login row
// stays on top, the downloaded videos below it open and play, and the held queue has no row. Signed
// in again, the queue's row is back.
TEST_F(OfflineOverviewTest, SignedOutByTheTwoDayRuleTheDownloadedVideosStayBelowTheLoginRow) {
    storeQueue(2);
    storeVideo({.id = "c1", .subject = "2", .subjectName = "化学"});
    storeWithoutSubject("n1", "u7", "空气的成分", std::nullopt);
    DownloadEngine::installed()->holdQueueFor("20001");
    signOut();
    auto screen = open();
    EXPECT_EQ(rows(),
              (std::vector<std::vector<std::string>>{{"登录", "登录后才可以查看课程哦"}, {"化学"}, {"空气的成分"}}));
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView(), ui::IndexPath::forRow(0, 0)),
              OfflineDownloadViewController::kLoginRowHeight);

    tapRow(2);
    advance(0.5);
    auto* videos = topAs<DownloadedVideoViewController>();
    ASSERT_TRUE(videos) << "the row opens its videos";
    tapRow(0);
    advance(0.5);
    auto* player = topAs<VePlayerViewController>();
    ASSERT_TRUE(player) << "the video plays";
    EXPECT_TRUE(player->isLocalVideos());
    videos->dismissViewControllerAnimated(false);
    advance(0.5);
    back();
    advance(0.5);

    signIn();
    foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
    EXPECT_TRUE(DownloadEngine::installed()->heldFor().empty());
    back();
    advance(0.5);
    open();
    EXPECT_EQ(firstTexts(), (std::vector<std::string>{CachingTableViewCell::kCaption, "化学", "空气的成分"}));
}

// Signed out with the queue held, the login row is the screen's content: no empty overlay covers
// it, whether nothing was downloaded or every downloaded video has just been deleted, and its
// button takes the finger.
TEST_F(OfflineOverviewTest, SignedOutWithTheQueueHeldNoOverlayCoversTheLoginRow) {
    for (const bool deleteAll : {false, true}) {
        SCOPED_TRACE(deleteAll ? "every downloaded video deleted" : "nothing downloaded");
        storeQueue(2);
        if (deleteAll) storeVideo({.id = "d1", .subject = "2", .subjectName = "化学"});
        DownloadEngine::installed()->holdQueueFor("20001");
        signOut();
        auto screen = open();
        if (deleteAll) {
            tap("编辑");
            tap("全选");
            tap("删除");
            tap("确定");
            advance(0.5);
        }
        EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"登录", "登录后才可以查看课程哦"}}));
        EXPECT_FALSE(overlayShows());
        tap("登录");
        advance(0.5);
        EXPECT_TRUE(topAs<LoginViewController>());
        if (auto* login = topAs<LoginViewController>()) login->dismissViewControllerAnimated(false);
        advance(0.5);
        back();
        advance(0.5);
        signIn();
    }
}

TEST_F(OfflineOverviewTest, SignedInWithNothingShowsTheOverlayOnly) {
    auto screen = open();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(overlayShows());
    EXPECT_FALSE(editButtonShows());
    EXPECT_FALSE(screen->tableView()->tableHeaderView());
}

TEST_F(OfflineOverviewTest, AQueueOfThreeOnlyShowsItsRow) {
    storeQueue(3);
    auto screen = open();
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{CachingTableViewCell::kCaption, "3个任务"}}));
    EXPECT_FALSE(overlayShows());
    EXPECT_FALSE(editButtonShows());
}

TEST_F(OfflineOverviewTest, QueueSubjectsAndAnOlderEntryInOrderWithTheirHeightsAndTaps) {
    storeQueue(1);
    storeVideo({.id = "p1", .subject = "3", .subjectName = "物理"});
    storeVideo({.id = "c1", .subject = "2", .subjectName = "化学"});
    storeOlder({"o1"});
    auto screen = open();
    EXPECT_EQ(firstTexts(), (std::vector<std::string>{CachingTableViewCell::kCaption, "化学", "物理", "旧o1"}));
    auto& table = *screen->tableView();
    std::vector<double> heights;
    for (int row = 0; row < 4; ++row)
        heights.push_back(screen->heightForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0)));
    EXPECT_EQ(heights, (std::vector<double>{70, 70, 70, 85}));
    EXPECT_TRUE(editButtonShows());
    EXPECT_TRUE(table.tableHeaderView()) << "the update prompt";
    EXPECT_TRUE(shows(OfflineMigration::kPromptText));

    tapRow(0);
    advance(0.5);
    EXPECT_TRUE(topAs<DownloadingViewController>());
    back();
    advance(0.5);

    auto before = primaryEvents().size();
    tapRow(1);
    advance(0.5);
    auto* units = topAs<DownloadedUnitViewController>();
    ASSERT_TRUE(units);
    EXPECT_EQ(units->subject_id(), "2");
    EXPECT_EQ(units->title(), "化学");
    EXPECT_TRUE(units->hidesBottomBarWhenPushed());
    auto events = eventsSince(before);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "ClickHasDownloadList");
    EXPECT_EQ(events[0].attributes, (services::AnalyticsAttributes{{"subject_id", "化学"}}));
    back();
    advance(0.5);

    before = primaryEvents().size();
    tapRow(3);
    advance(0.5);
    auto* movie = topAs<NativeMoviePlayerViewController>();
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->moviePlayer()->contentURL(), "file://" + (DownloadFiles::downloadFolder() / "o1.mov").string());
    EXPECT_TRUE(movie->moviePlayer()->isPreparedToPlay());
    events = eventsSince(before);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "PlayDownloaded");
    EXPECT_TRUE(events[0].attributes.empty());
    foundation::NotificationCenter::defaultCenter().post(NativeMoviePlayerViewController::kPlaybackDidFinish,
                                                         movie->moviePlayer().get());
    advance(1.0);
    EXPECT_EQ(top(), screen.get()) << "dismissed at its end";
}

// A movie that ends while another player covers it (the console's web player, presented over the
// top screen) closes with that player: the interface turns back to portrait for the overview.
TEST_F(OfflineOverviewTest, AMovieEndingUnderAnotherPlayerLeavesTheOverviewInPortrait) {
    storeOlder({"o1"});
    std::filesystem::copy_file(testsupport::sampleVideoPath(), *DownloadFiles::videoFilePath("o1"),
                               std::filesystem::copy_options::overwrite_existing);
    foundation::UserDefaults::standard().setBool(IsFirstLaunchKey, false);  // no tutorial
    foundation::UserDefaults::standard().setBool(IsTipUpdateKey, false);    // no sorting offer
    launchToRoot();  // the application's delegate allows landscape while a player is open
    auto screen = OfflineDownloadViewController::createOffineDownladView();
    navigation()->pushViewController(screen, true);
    advance(0.5);
    auto& app = ui::Application::shared();
    tap("旧o1");
    advance(0.5);
    auto* movie = topAs<NativeMoviePlayerViewController>();
    ASSERT_TRUE(movie);
    ASSERT_TRUE(runUntil([&] { return movie->moviePlayer()->player()->currentItem()->isProbeFinished(); }, 15.0));
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::LandscapeRight);
    VideoEntity entity;
    entity.video_id = "1001";
    entity.youku_id = "XMTAwMQ";
    movie->presentViewController(WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity), true);
    advance(0.5);
    ASSERT_TRUE(topAs<WebPlayerViewController>());

    advance(15.0);  // the sample ends; the overview closes the movie and the player over it
    EXPECT_EQ(top(), screen.get());
    EXPECT_EQ(app.interfaceOrientation(), ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(screen->view().frame().width, 320);
}

TEST_F(OfflineOverviewTest, SubjectIcons) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1", "icon_math"},      {"2", "icon_chemistry"}, {"3", "icon_physics"}, {"4", "icon_biology"},
        {"5", "icon_english"},   {"6", "icon_chinese"},   {"9", "icon_history"}, {"10", "icon_geography"},
        {"12", "icon_politics"}, {"7", "icon_default"},   {"8", "icon_default"}, {"11", "icon_default"},
        {"x", "icon_default"},
    };
    for (const auto& [id, image] : cases)
        EXPECT_EQ(OfflineDownloadViewController::getSubjectImageWithSubjectId(id), image) << id;
}

TEST_F(OfflineOverviewTest, TheStripTellsTheFreeSpace) {
    foundation::Sandbox::setFreeSpaceOverride(std::uint64_t{3} * 1024 * 1024 * 1024 / 2);
    storeVideo({.id = "c1"});
    auto screen = open();
    ASSERT_TRUE(screen->deviceSpaceLabel());
    EXPECT_EQ(screen->deviceSpaceLabel()->text(), "剩余1.50G可用");
    EXPECT_FALSE(screen->deviceSpaceLabel()->isHidden());
    EXPECT_EQ(screen->deviceSpaceLabel()->frame().height, 21);
}

// The free space shown follows the room a deletion on the screen gives back, by a swipe or by
// the edit mode's deletion.
TEST_F(OfflineOverviewTest, TheStripTellsTheFreeSpaceADeletionGaveBack) {
    for (const bool swiped : {true, false}) {
        SCOPED_TRACE(swiped ? "swiped" : "edited");
        foundation::Sandbox::setFreeSpaceOverride(std::uint64_t{1} << 30);
        storeVideo({.id = swiped ? "s1" : "e1"});
        auto screen = open();
        ASSERT_TRUE(screen->deviceSpaceLabel());
        EXPECT_EQ(screen->deviceSpaceLabel()->text(), "剩余1.00G可用");
        foundation::Sandbox::setFreeSpaceOverride(std::uint64_t{3} << 29);
        if (swiped) {
            swipeDelete(0);
        } else {
            tap("编辑");
            tap("全选");
            tap("删除");
            tap("确定");
            advance(0.5);
        }
        EXPECT_EQ(screen->deviceSpaceLabel()->text(), "剩余1.50G可用");
        back();
        settle();
    }
}

// A landscape player presented over the overview in edit mode ends the edit mode as the overview
// leaves, with the interface already turned: the strip, placed then, still spans the portrait
// window once the player closes, its text (a large free space) inside the window.
TEST_F(OfflineOverviewTest, TheStripSpansThePortraitWindowAfterALandscapePlayerOverEditMode) {
    foundation::Sandbox::setFreeSpaceOverride(std::uint64_t{98765} * 1024 * 1024 * 1024);
    storeVideo({.id = "c1"});
    foundation::UserDefaults::standard().setBool(IsFirstLaunchKey, false);  // no tutorial
    launchToRoot();  // the application's delegate allows landscape while a player is open
    auto screen = OfflineDownloadViewController::createOffineDownladView();
    navigation()->pushViewController(screen, true);
    advance(0.5);
    const auto& strip = *screen->deviceSpaceLabel();
    EXPECT_EQ(strip.text(), "剩余98765.00G可用");
    const ui::Rect portrait = strip.frame();
    EXPECT_EQ(portrait.width, 320);
    tap("编辑");
    advance(0.5);
    VideoEntity entity;
    entity.video_id = "1001";
    entity.youku_id = "XMTAwMQ";
    screen->presentViewController(WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity), true);
    advance(0.5);
    auto* player = topAs<WebPlayerViewController>();
    ASSERT_TRUE(player);
    EXPECT_NE(ui::Application::shared().interfaceOrientation(), ui::InterfaceOrientation::Portrait);
    player->playerView()->startLoad();  // the page's side: its load runs and ends
    player->playerView()->finishLoad();
    advance(0.5);

    tap("返回");
    advance(1.0);
    ASSERT_EQ(top(), screen.get());
    EXPECT_EQ(strip.frame(), portrait) << "out of edit mode, where it stood before";
    const ui::Rect seen = strip.convertRectTo(strip.bounds(), nullptr);
    EXPECT_GE(seen.x, 0);
    EXPECT_LE(seen.maxX(), 320);
    EXPECT_LE(strip.intrinsicContentSize().width, seen.width);
}

TEST_F(OfflineOverviewTest, AFinishWhileShownRebuildsTheListsOnly) {
    auto screen = open();
    EXPECT_TRUE(overlayShows());
    storeVideo({.id = "c1"});
    foundation::NotificationCenter::defaultCenter().post(DownloadHasFinishedKey);
    advance(0.5);
    EXPECT_EQ(firstTexts(), std::vector<std::string>{"化学"});
    EXPECT_FALSE(editButtonShows()) << "the edit button comes with the next appearance";
}

// Videos without a subject id (a list that named none) list after the subjects, one row per unit
// named for what they have, each row opening its videos, which play on a tap.
TEST_F(OfflineOverviewTest, VideosWithoutASubjectListByWhatTheyHaveAndPlayFromTheirRow) {
    storeVideo({.id = "c1"});
    storeWithoutSubject("n1", "u7", "空气的成分", std::nullopt);
    storeWithoutSubject("n2", "u8", std::nullopt, "八年级");
    storeWithoutSubject("n3", std::nullopt, std::nullopt, std::nullopt);
    storeWithoutSubject("n4", "", "", "");
    storeWithoutSubject("n5", std::nullopt, std::nullopt, "九年级");  // no unit, a grade of its own
    open();
    EXPECT_EQ(firstTexts(), (std::vector<std::string>{"化学", OfflineDownloadViewController::kNoCatalogueName, "九年级",
                                                      "空气的成分", "八年级"}));
    struct Case {
        std::int64_t row;
        std::string title;
        std::vector<std::string> videos;
    };
    const std::vector<Case> cases = {
        {1, OfflineDownloadViewController::kNoCatalogueName, {"n3", "n4"}},
        {2, "九年级", {"n5"}},
        {3, "空气的成分", {"n1"}},
        {4, "八年级", {"n2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        tapRow(c.row);
        advance(0.5);
        auto* videos = topAs<DownloadedVideoViewController>();
        ASSERT_TRUE(videos) << "the row opens its videos";
        EXPECT_EQ(videos->title(), c.title);
        EXPECT_EQ(listedTexts(*videos, videos->downloadedVideoArray(), &DownVideoModel::videoId), c.videos);
        tapRow(0);
        advance(0.5);
        auto* player = topAs<VePlayerViewController>();
        ASSERT_TRUE(player) << "the video plays";
        ASSERT_EQ(player->entityArray().size(), c.videos.size());
        EXPECT_EQ(PlayerEntry::videoId(player->entityArray()[0]), c.videos[0]);
        EXPECT_TRUE(player->isLocalVideos());
        videos->dismissViewControllerAnimated(false);
        advance(0.5);
        back();
        advance(0.5);
    }
}

// A row of videos without a subject swiped away takes their files and rows with it.
TEST_F(OfflineOverviewTest, ARowOfVideosWithoutASubjectIsDeletedWithItsFiles) {
    storeVideo({.id = "c1"});
    storeWithoutSubject("n1", "u7", "空气的成分", std::nullopt);
    storeWithoutSubject("n2", "u7", "空气的成分", std::nullopt);
    open();
    swipeDelete(1);
    EXPECT_EQ(firstTexts(), std::vector<std::string>{"化学"});
    for (const char* id : {"n1", "n2"}) {
        EXPECT_FALSE(testsupport::fileLeft(id)) << id;
        EXPECT_FALSE(testsupport::rowLeft(id)) << id;
    }
    EXPECT_TRUE(testsupport::rowLeft("c1"));
}

}  // namespace offline_overview_test
