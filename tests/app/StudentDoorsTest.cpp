// The doors a student finds from the root tabs, by finger alone, to the screens no other screen's
// control opens by itself: the personal centre's own videos, the unit's batch caching, the category
// tab's one-level list and a node's videos, and the application recommendation page.
#include <cstddef>
#include <functional>
#include <typeinfo>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "account/StudyHistoryViewController.h"
#include "account/UserCenterViewController.h"
#include "account/UserFavoritesListViewController.h"
#include "browse/CategoryViewController.h"
#include "browse/ClassifyViewController.h"
#include "browse/UnitDetailViewController.h"
#include "browse/UnitListViewController.h"
#include "browse/VideoListViewController.h"
#include "download/OfflineDownloadViewController.h"
#include "download/UnitDownloadViewController.h"
#include "support/AppRecommendViewController.h"
#include "tests/app/AppFixture.h"
#include "video/VideoDetailViewController.h"

namespace apptest {
namespace student_doors_test {

// Canned replies stand in for the category, unit and video endpoints, so a test can launch the app
// and walk to a screen by tapping the text on show. The parameterised suite builds its table of
// doors inside the fixture, picks one by index, launches, runs the taps and checks the class and
// title of the top screen. Two plain tests follow the way back from the offline overview and the
// unit handed to the batch picker. The sign-in record is stored before the launch, and each reply
// before the request that takes it.
class StudentDoorsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        defaults().setBool(IsFirstLaunchKey, false);  // no tutorial over the home page
        // The names are what the taps look for; the id n71 comes back later as the category_id of
        // the video list request.
        reply("/category/get_category.aspx",
              {{"category_list",
                {{{"category_id", "g7"},
                  {"category_name", "七年级化学"},
                  {"category_color", "F7CB0D"},
                  {"unit_list", {{{"unit_id", "n71"}, {"unit_name", "走进化学世界"}}}}}}}});
        reply("/category/get_unit_list.aspx",
              {{"unit_list", {{{"unit_id", "u101"}, {"unit_name", "物质的变化和性质"}}}}});
        reply(
            "/category/get_unit_detail.aspx",
            {{"unit_id", "u101"},
             {"unit_name", "物质的变化和性质"},
             {"knowledge_list",
              {{{"knowledge_name", "物理变化"},
                {"video_list", {{{"video_id", "v1"}, {"video_title", "什么是物理变化"}, {"video_length", "75"}}}}}}}});
        // The title differs from that of the unit's video v1, so a tap on it can only mean a row
        // of this list.
        reply("/video/get_video_list.aspx", {{"video_list", {{{"video_id", "v9"}, {"video_title", "蜡烛的燃烧"}}}}});
    }
    void reply(const std::string& path, const Json& data) {
        service().setReply(path, {200, "text/html", dataReply(data)});
    }
    // Writes the login record straight into the defaults instead of walking through the login
    // screen.
    static void signIn() {
        defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "u-1"}, {"nickname", "小明"}});
    }
    // A finger's step, then the screen moving in and the replies it asked for.
    void tapThenSettle(const std::string& text) {
        tap(text);
        // The window takes no touches while a push is running, so the next tap has to wait until
        // it has ended.
        advance(1.0);
    }
    // From the category tab to the unit list of the node "走进化学世界".
    void openUnitList() {
        tab(1);
        advance(1.0);
        tapThenSettle("七年级化学");
        tapThenSettle("走进化学世界");
        // A fatal failure returns from this helper only; the caller still runs its next step.
        ASSERT_NE(topAs<UnitListViewController>(), nullptr);
    }
};

// One door (named in kDoorNames, in the same order): the taps from the root tabs, the screen they end on and its title
// ("" for any).
struct Door {
    bool signedIn;
    std::function<void()> taps;
    // Gets the top screen, which may be null; is<Screen> answers false for null.
    std::function<bool(ui::ViewController*)> isExpected;
    std::string title;
};

template <typename Screen>
bool is(ui::ViewController* screen) {
    return dynamic_cast<Screen*>(screen) != nullptr;
}

// The parameter is an index and not a Door, because the doors capture `this` and so exist only
// once a fixture does.
class StudentDoorTest : public StudentDoorsTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    std::vector<Door> doors() {
        const auto personalCentre = [this](std::vector<std::string> texts) {
            // The closure keeps its own copy of the texts, since the parameter is gone by the time
            // the taps run.
            return [this, texts] {
                tab(2);
                advance(1.0);
                for (const auto& text : texts) tapThenSettle(text);
            };
        };
        // Serves two doors: the same taps end on the picker when signed in and on the login when
        // signed out.
        const auto batchCaching = [this] {
            openUnitList();
            tapThenSettle("物质的变化和性质");
            ASSERT_NE(topAs<UnitDetailViewController>(), nullptr);
            tapThenSettle("批量缓存");
        };
        return {
            {false, personalCentre({"离线缓存"}), is<OfflineDownloadViewController>, "离线缓存"},
            {true, personalCentre({"我的收藏"}), is<UserFavoritesListViewController>, "我的收藏"},
            {false, personalCentre({"我的收藏"}), is<LoginViewController>, ""},
            {false, personalCentre({"学习记录"}), is<StudyHistoryViewController>, "学习记录"},
            {false, personalCentre({"精品推荐", "更多应用"}), is<AppRecommendViewController>, "精彩应用推荐"},
            {false,
             [this] {
                 tab(1);
                 advance(1.0);
                 tapThenSettle("全部分类");
                 EXPECT_NE(topAs<ClassifyViewController>(), nullptr);
                 // The same text as in openUnitList, but here it is a row of the one-level list
                 // and opens the tree screen.
                 tapThenSettle("七年级化学");
             },
             is<CategoryViewController>, "七年级化学"},
            {false,
             [this] {
                 openUnitList();
                 tapThenSettle("全部视频");
                 EXPECT_NE(topAs<VideoListViewController>(), nullptr);
                 // The id sent is that of the node tapped last, n71, not that of its parent g7.
                 EXPECT_EQ(bodiesTo("/video/get_video_list.aspx").at(0).value("category_id", ""), "n71");
                 tapThenSettle("蜡烛的燃烧");
             },
             is<VideoDetailViewController>, ""},
            {true, batchCaching, is<UnitDownloadViewController>, "批量缓存"},
            {false, batchCaching, is<LoginViewController>, ""},
        };
    }
};

// A constant, because the suite is instantiated before any fixture could count its doors.
constexpr std::size_t kDoorCount = 9;

TEST_P(StudentDoorTest, OpensFromTheRootTabsByTaps) {
    const auto all = doors();
    // A door added without raising kDoorCount would get no index and never run; this stops every
    // case instead.
    ASSERT_EQ(all.size(), kDoorCount);
    const auto& door = all.at(GetParam());
    if (door.signedIn) signIn();
    launchToRoot();
    door.taps();
    ui::ViewController* shown = top();
    // typeid of a dereferenced null pointer throws, hence the check before the name is read.
    ASSERT_TRUE(door.isExpected(shown)) << "on show: " << (shown ? typeid(*shown).name() : "nothing");
    if (!door.title.empty()) {
        EXPECT_EQ(title(), door.title);
    }
}

const char* const kDoorNames[kDoorCount] = {"OfflineOverview",
                                            "Favourites",
                                            "FavouritesSignedOutAskForTheLogin",
                                            "StudyHistory",
                                            "AppRecommendation",
                                            "OneLevelCategoriesThenATreeLevel",
                                            "ANodesVideosThenAVideoPage",
                                            "BatchCaching",
                                            "BatchCachingSignedOutAsksForTheLogin"};

// Index 0 runs as OfflineOverview and 8 as BatchCachingSignedOutAsksForTheLogin; a name has to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Doors, StudentDoorTest, ::testing::Range<std::size_t>(0, kDoorCount),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return kDoorNames[info.param]; });

// The personal centre hides its bar; the overview it opens has the bar and its back button.
TEST_F(StudentDoorsTest, TheOfflineOverviewLeadsBackToThePersonalCentre) {
    launchToRoot();
    tab(2);
    advance(1.0);
    tapThenSettle("离线缓存");
    ASSERT_NE(topAs<OfflineDownloadViewController>(), nullptr);
    back();
    advance(1.0);
    EXPECT_NE(topAs<UserCenterViewController>(), nullptr);
}

TEST_F(StudentDoorsTest, TheBatchCachingListsTheUnitOnShow) {
    // Signed out, the same button would lead to the login.
    signIn();
    launchToRoot();
    openUnitList();
    tapThenSettle("物质的变化和性质");
    EXPECT_EQ(requestsTo("/category/get_unit_detail.aspx").size(), 1u);
    tapThenSettle("批量缓存");
    auto* picker = topAs<UnitDownloadViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(shows("什么是物理变化")) << "the unit's video, without asking the service again";
    // Still the one request counted before the tap, so the picker got its list from the unit page.
    EXPECT_EQ(requestsTo("/category/get_unit_detail.aspx").size(), 1u);
}

}  // namespace student_doors_test
}  // namespace apptest
