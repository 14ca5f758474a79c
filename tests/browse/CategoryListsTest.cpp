// The one-level category list and the video list of a category: replies that replace the rows,
// the no-network placeholder and its retry, and where their rows and search bar lead.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "browse/CategoryViewController.h"
#include "browse/ClassifyViewController.h"
#include "browse/SearchVideoViewController.h"
#include "shell/VideoListTableViewCell.h"
#include "browse/VideoListViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "shell/VelloraColor.h"
#include "shell/ZRNoNetWorkView.h"
#include "tests/app/AppFixture.h"
#include "video/VideoDetailViewController.h"
#include "video/WebPlayerViewController.h"

namespace apptest {
namespace category_lists_test {

// Queued service replies drive the two list screens, and the tests read back the requests sent,
// the rows, the bar colours, the analytics events and the screen on top. A test sets the network
// status and the replies first, shows a screen, lets the replies arrive and then taps a row, the
// placeholder's button or an alert. Queued replies are taken in order, one for each request, so
// the order of the retries decides what a list shows at each step. The level a category screen
// holds follows from its depth in the navigation stack, while its first request carries the level
// it was given.
constexpr char kCategoryPath[] = "/category/get_category.aspx";
constexpr char kVideoListPath[] = "/video/get_video_list.aspx";

// The HTTP status is 200; the failure is told by the error_code in the body, and its message is
// the toast the tests expect.
const testsupport::ServiceReply kFailed{200, "text/html", R"({"error_code":3,"error_message":"服务器忙"})"};

// Categories "<name>" (id "id-<name>") with their colour texts ("" for none).
testsupport::ServiceReply categoriesReply(const std::vector<std::pair<std::string, std::string>>& categories) {
    Json list = Json::array();
    for (const auto& [name, color] : categories) {
        Json entry = {{"category_id", "id-" + name}, {"category_name", name}};
        // No colour means no category_color key at all, not an empty one.
        if (!color.empty()) entry["category_color"] = color;
        list.push_back(entry);
    }
    return {200, "text/html", dataReply({{"category_list", list}})};
}

// The ids are made from the titles, so two equal titles would give two equal ids.
testsupport::ServiceReply videosReply(const std::vector<std::string>& titles) {
    Json list = Json::array();
    for (const auto& title : titles)
        list.push_back(
            {{"video_id", "id-" + title}, {"video_title", title}, {"video_image", "http://pictures.test/v.png"}});
    return {200, "text/html", dataReply({{"video_list", list}})};
}

class CategoryListsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The status is shared by the whole process; setting it here keeps a test that went
        // offline from deciding how the next one loads.
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    }
    // A placeholder that is still in the view tree but hidden or faded to 0.01 or less counts as
    // gone. Only the view itself is looked at, not the views above it.
    static bool placeholderShows(const std::shared_ptr<ZRNoNetWorkView>& placeholder) {
        return placeholder && placeholder->superview() && !placeholder->isHidden() && placeholder->alpha() > 0.01;
    }
    // Goes through a finger's tap on the button, where other steps call noNetWorkClickRetryAction
    // directly. The caller still has to advance or settle before it reads the outcome.
    static void retry(ZRNoNetWorkView& placeholder) {
        EXPECT_NE(ui::tap(*placeholder.noNetWorkButton()), nullptr);
        loop().runUntilIdle();
    }
    std::vector<std::string> rowTexts(ui::TableView& table) {
        std::vector<std::string> out;
        for (std::int64_t row = 0; row < table.numberOfRowsInSection(0); ++row)
            out.push_back(table.cellForRowAtIndexPath({0, row})->textLabel().text());
        return out;
    }
};

// --- The one-level category list ---

TEST_F(CategoryListsTest, CategoryRepliesReplaceTheRowsAndOnlyAListHidesThePlaceholder) {
    // Offline before the screen is shown, so that its first load sends nothing and the placeholder
    // comes up.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    auto list = show(ClassifyViewController::classifyViewControllerWithCategoryId(std::nullopt, 2));
    settle();
    EXPECT_TRUE(requestsTo(kCategoryPath).empty());
    ASSERT_TRUE(placeholderShows(list->netWorkView()));

    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    // The three button retries take these in order: a failure, an empty list, two rows. The fourth
    // request, made by the direct call further down, counts on the last reply being given again.
    service().setReplies(kCategoryPath,
                         {kFailed, categoriesReply({}), categoriesReply({{"酸", "FF0000"}, {"碱", ""}})});
    retry(*list->netWorkView());
    // The toast is read half a second in, ahead of the settle call, while it is still up.
    advance(0.5);
    EXPECT_EQ(toast(), "服务器忙");
    settle();
    retry(*list->netWorkView());  // an empty list changes nothing
    settle();
    EXPECT_TRUE(placeholderShows(list->netWorkView()));
    EXPECT_EQ(list->classifyTableView().numberOfRowsInSection(0), 0);

    retry(*list->netWorkView());
    settle();
    EXPECT_FALSE(placeholderShows(list->netWorkView()));
    EXPECT_EQ(rowTexts(list->classifyTableView()), (std::vector<std::string>{"酸", "碱"}));
    // A second reply of the same level shows the rows once.
    list->noNetWorkClickRetryAction();
    settle();
    EXPECT_EQ(rowTexts(list->classifyTableView()), (std::vector<std::string>{"酸", "碱"}));
    const auto bodies = bodiesTo(kCategoryPath);
    // Three taps on the button and one direct call; the offline start adds none.
    ASSERT_EQ(bodies.size(), 4u);
    // The screen was made with no category id, which goes out as an empty string and not as a
    // missing key.
    EXPECT_EQ(bodies.back()["category_id"], "");
    // The level sent is the one the screen holds: 3 once it has appeared as the first of its stack.
    EXPECT_EQ(bodies.back()["category_level"], "3");
}

TEST_F(CategoryListsTest, FirstOfItsStackTheRowsShowTheirColoursAndLeadOneLevelDeeper) {
    service().setReply(kCategoryPath, categoriesReply({{"酸", "FF0000"}, {"碱", ""}}));
    auto list = show(ClassifyViewController::classifyViewControllerWithCategoryId(std::string("c1"), 2));
    settle();
    EXPECT_EQ(primaryEvents().at(0).name, "Classification");
    EXPECT_EQ(primaryEvents().at(0).attributes.at("categoryId"), "c1");
    // The request carries the level given, 2. Appearing as the first of its stack then sets the
    // screen's level to 3, and a row leads on with 3 + 1 = 4.
    EXPECT_EQ(bodiesTo(kCategoryPath).at(0)["category_level"], "2");
    EXPECT_EQ(list->level(), 3);
    auto& bar = navigation()->navigationBar();
    // The first screen of a stack gets a white bar with grey buttons; one pushed with a subject
    // colour gets that colour instead, as a later test checks.
    EXPECT_EQ(bar.barTintColor(), ui::Color::whiteColor());
    EXPECT_EQ(bar.tintColor(), ui::Color::rgb255(146, 146, 146));
    EXPECT_EQ(bar.titleTextAttributes().color, VelloraColor::LabelTitleColor());

    auto& table = list->classifyTableView();
    EXPECT_EQ(table.rowHeight(), ClassifyViewController::kRowHeight);
    const ui::Color red{1, 0, 0, 1};
    // Expected for the second row, whose reply has no category_color.
    const ui::Color one = ui::Color::hex(1);
    for (const auto& [row, color] : std::vector<std::pair<int, ui::Color>>{{0, red}, {1, one}}) {
        auto cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        // The stripe is found as the first subview of the content view, so a view added before it
        // would break this check.
        EXPECT_EQ(cell->contentView().subviews().front()->backgroundColor(), color) << row;
        EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), color) << row;
    }

    // The second visit must ask for level 4 again; a screen that raised its own level at each tap
    // would send 5.
    for (int visit = 0; visit < 2; ++visit) {
        tapRow(0);
        advance(1.0);
        auto* tree = topAs<CategoryViewController>();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->category_id(), "id-酸");
        EXPECT_EQ(tree->category_level(), "4") << "visit " << visit;
        EXPECT_EQ(tree->title(), "酸");
        // The colour is passed on as the text of the reply, not as a parsed colour.
        EXPECT_EQ(tree->subject_color(), "FF0000");
        back();
        advance(1.0);
    }
}

TEST_F(CategoryListsTest, TheLevelGivenIsAskedForAndATapOnceShownLeadsOnFromTheStackDepth) {
    service().setReply(kCategoryPath, categoriesReply({{"酸", "FF0000"}}));
    constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
    // At the largest value, adding one to the level given would overflow. The tree's level must
    // come out the same for all three, which shows that it is not worked out from the given one.
    for (const std::int64_t given : {std::int64_t{7}, kLargest - 1, kLargest}) {
        SCOPED_TRACE(given);
        // A plain screen at the bottom makes the list the second of its stack.
        show(std::make_shared<ui::ViewController>());
        // Pushed as the console pushes it; the window takes no touches until the push has ended,
        // and by then the screen has taken its level from the stack (two screens: level 4).
        navigation()->pushViewController(
            ClassifyViewController::classifyViewControllerWithCategoryId(std::string("g7"), given), true);
        // Lets the first request be answered while the push is still running, so the level it
        // carries is the one given.
        waitForReplies();
        EXPECT_EQ(bodiesTo(kCategoryPath).back()["category_level"], std::to_string(given));
        advance(ui::NavigationController::kTransitionDuration);
        tapRow(0);
        advance(1.0);
        auto* tree = topAs<CategoryViewController>();
        ASSERT_NE(tree, nullptr);
        // Two screens give level 4, and the row leads one deeper, whatever level was given.
        EXPECT_EQ(tree->category_level(), "5");
        settle();
    }
}

TEST_F(CategoryListsTest, PushedWithASubjectColourTheStripesAreClearAndTheBarTakesTheColour) {
    service().setReply(kCategoryPath, categoriesReply({{"酸", "FF0000"}}));
    auto screen = ClassifyViewController::classifyViewControllerWithCategoryId(std::string("c1"), 3);
    // Unlike the red of the reply's row, so the checks can tell the subject's colour from the
    // row's own.
    const ui::Color green{0, 0.5, 0, 1};
    screen->setCurrentSubjectColor(green);
    auto list = showPushed(screen);
    settle();
    // The second screen of its stack, so level 4, though it was made with 3.
    EXPECT_EQ(list->level(), 4);
    auto& bar = navigation()->navigationBar();
    EXPECT_EQ(bar.barTintColor(), green);
    EXPECT_EQ(bar.tintColor(), ui::Color::whiteColor());
    EXPECT_EQ(bar.titleTextAttributes().color, ui::Color::whiteColor());
    auto cell = list->classifyTableView().cellForRowAtIndexPath({0, 0});
    // The row's own FF0000 is not used: the stripe is clear and the selection takes the subject's
    // colour.
    EXPECT_EQ(cell->contentView().subviews().front()->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), green);
}

TEST_F(CategoryListsTest, TheSearchBarOpensTheSearchScreenWithoutTakingTheKeyboard) {
    struct Case {
        const char* title;
        const char* placeholder;
        const char* searchName;
    };
    // With no title both texts fall back to the app's name, and the placeholder is longer than the
    // name handed to the search screen. With a title the two are the same.
    for (const Case& c : {Case{"", "搜索维洛拉初中化学", "搜索维洛拉"}, Case{"酸碱盐", "搜索酸碱盐", "搜索酸碱盐"}}) {
        SCOPED_TRACE(c.title);
        service().setReply(kCategoryPath, categoriesReply({}));
        auto screen = ClassifyViewController::classifyViewControllerWithCategoryId(std::string("c1"), 3);
        // Set before the screen is shown, for the placeholder tapped below is built from it.
        screen->setTitle(c.title);
        auto list = show(screen);
        settle();
        // The bar is found by its placeholder, so this tap checks that text as well.
        tap(c.placeholder);
        advance(1.0);
        // The list opens another screen for the typing, so its own field must not be left holding
        // the focus.
        EXPECT_FALSE(list->cSearchBar()->textField().isFirstResponder());
        auto* search = topAs<SearchVideoViewController>();
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->category_id(), "c1");
        EXPECT_EQ(search->category_name(), c.searchName);
        const auto event = primaryEvents().back();
        EXPECT_EQ(event.name, "ClickToSearch");
        // The spelling of the entrance has to match what the screen sends, letter for letter.
        EXPECT_EQ(event.attributes, (services::AnalyticsAttributes{{"Entrance", "ClassfyView"}, {"ClassLevel", "3"}}));
        // The event is reported to both analytics services, not just the primary one.
        EXPECT_EQ(secondaryEvents().back().name, "ClickToSearch");
    }
}

// --- The video list ---

TEST_F(CategoryListsTest, VideoRepliesReplaceTheRowsAndARowOpensTheVideoPage) {
    // One reply for the first load and one for each of the three retries below.
    service().setReplies(kVideoListPath,
                         {videosReply({"燃烧", "氧化"}), kFailed, videosReply({}), videosReply({"燃烧", "氧化"})});
    auto list = showPushed(VideoListViewController::videoListViewControllerWithCategoryId("c7"));
    settle();
    EXPECT_EQ(bodiesTo(kVideoListPath).at(0)["category_id"], "c7");
    auto& table = list->videoListTableView();
    EXPECT_EQ(table.rowHeight(), 100);
    EXPECT_EQ(table.separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    ASSERT_NE(list->tabBarController(), nullptr);
    // The list keeps the tab bar although it is pushed; the video page it opens asks for the bar
    // to be hidden.
    EXPECT_FALSE(list->tabBarController()->tabBar().isHidden());

    // A failure keeps the rows; an empty list empties the table; the next list fills it again.
    list->noNetWorkClickRetryAction();
    advance(0.5);
    EXPECT_EQ(toast(), "服务器忙");
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    list->noNetWorkClickRetryAction();
    settle();
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    list->noNetWorkClickRetryAction();
    settle();
    // Fatal, because the second row is read next.
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);

    // A picture far larger than the thumbnail stays inside it, and so inside its row.
    auto row = std::dynamic_pointer_cast<VideoListTableViewCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->videoTitleLabel()->text(), "氧化");
    auto& thumbnail = *row->playVideoButton();
    // At its own size the picture would be more than four times as high as the 100-point row.
    thumbnail.setImage(std::make_shared<ui::Image>("thumbnail", ui::Size{394, 468}));
    // The new picture is placed only by a layout pass, and the frames are read right after.
    row->layoutIfNeeded();
    // Converted to the row's coordinates, so that it can be compared with the button's frame and
    // the row's height.
    const ui::Rect shown = thumbnail.imageView().convertRectTo(thumbnail.imageView().bounds(), row.get());
    EXPECT_EQ(shown, thumbnail.frame());
    EXPECT_LE(shown.maxY(), row->bounds().height);

    // A tap on the thumbnail is a tap on the row.
    ASSERT_NE(ui::tap(*row->playVideoButton()), nullptr);
    advance(1.0);
    auto* page = topAs<VideoDetailViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentVideoEntity().video_title, "氧化");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    // Kept in one variable, so that the begin and end of the search belong to the same list.
    const auto chosen = primaryEvents();
    ASSERT_FALSE(chosen.empty());
    // Looked up by name, since other events may have been recorded before or after it.
    const auto it = std::find_if(chosen.begin(), chosen.end(), [](const auto& e) { return e.name == "ChooseVideo"; });
    ASSERT_NE(it, chosen.end());
    EXPECT_EQ(it->attributes.at("CurrentView"), "VideoListView");
}

TEST_F(CategoryListsTest, OfflineTheVideoListWaitsForARetryThatBringsVideos) {
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    auto list = showPushed(VideoListViewController::videoListViewControllerWithCategoryId("c7"));
    settle();
    EXPECT_TRUE(requestsTo(kVideoListPath).empty());
    ASSERT_TRUE(placeholderShows(list->netWorkView()));

    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    // Both replies succeed, but the first has no videos: being online again is not enough to take
    // the placeholder away, a row has to arrive.
    service().setReplies(kVideoListPath, {videosReply({}), videosReply({"燃烧"})});
    retry(*list->netWorkView());
    settle();
    EXPECT_TRUE(placeholderShows(list->netWorkView()));
    retry(*list->netWorkView());
    settle();
    EXPECT_FALSE(placeholderShows(list->netWorkView()));
    EXPECT_EQ(list->videoListTableView().numberOfRowsInSection(0), 1);
}

TEST_F(CategoryListsTest, TheWebPlayerOpensAtOnceOnWiFiAndOnACellularNetworkAfterTheQuestion) {
    // No rows are needed, since the player is opened by calling gotoPlayWebView directly.
    service().setReply(kVideoListPath, videosReply({}));
    struct Case {
        foundation::NetworkStatus network;
        // Also tells whether an alert is expected at all: null means that the player must open
        // without one.
        const char* answer;  // none: no question
        bool plays;
    };
    const Case cases[] = {{foundation::NetworkStatus::ViaWiFi, nullptr, true},
                          {foundation::NetworkStatus::ViaCellular, "取消", false},
                          {foundation::NetworkStatus::ViaCellular, "继续播放", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "wifi");
        auto list = show(VideoListViewController::videoListViewControllerWithCategoryId("c7"));
        settle();
        // Changed only after the list has loaded, so that the cellular network bears on the play
        // alone.
        foundation::Reachability::shared().setStatus(c.network);
        VideoEntity video;
        video.video_id = "v9";
        list->gotoPlayWebView(video);
        // Both sides are true or both false: an alert on the cellular network, none on Wi-Fi.
        EXPECT_EQ(alertTitle().has_value(), c.answer != nullptr);
        if (c.answer) tapAlertButton(c.answer);
        settle();
        // The player is presented over the list and not pushed, so it is looked for here and not
        // at the top of the stack. After 取消 nothing is presented and the cast gives null.
        auto* player = dynamic_cast<WebPlayerViewController*>(list->presentedViewController());
        EXPECT_EQ(player != nullptr, c.plays);
        if (player) {
            EXPECT_EQ(player->currentVideoEntity().video_id, "v9");
        }
        // The next turn shows a new list, which should load on Wi-Fi again.
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    }
}

}  // namespace category_lists_test
}  // namespace apptest
