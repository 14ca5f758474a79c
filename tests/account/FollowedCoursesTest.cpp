// The followed courses: asked at load and at every appearance, only the latest reply shown, the
// offline placeholder, one empty-state text, and the unit page from a row.
#include <memory>
#include <string>
#include <vector>

#include "account/UserAttentionTableViewCell.h"
#include "account/UserAttentionViewController.h"
#include "browse/UnitDetailViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkView.h"
#include "tests/account/ListsFixture.h"

namespace liststest {
namespace followed_courses_test {

constexpr char kPath[] = "/user/get_user_category_favorites.aspx";

// An empty `ids` still yields an empty array under "unit_list", not null, so the reply for a user
// who follows nothing has the same shape as any other.
Json units(const std::vector<std::string>& ids) {
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(unit(id));
    return Json{{"unit_list", list}};
}

class FollowedCoursesTest : public ListsTest {};

TEST_F(FollowedCoursesTest, TheFirstShowAsksTwiceAndOnlyTheLatestReplyCounts) {
    // The reply is scripted before the screen is shown, because loading the screen already sends
    // the first request.
    reply(kPath, units({"1"}));
    auto screen = showPushed(UserAttentionViewController::createUserAttentionView());
    EXPECT_EQ(title(), "我关注的课程");
    EXPECT_TRUE(loadingShows());
    waitForReplies();
    advance(1.0);
    // One request comes from the load and one from the appearance. Both carry the same list, so
    // the single row below also shows that the second reply replaces the first rather than adding
    // to it.
    EXPECT_EQ(requestsTo(kPath).size(), 2u);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"单元1"}));
    EXPECT_FALSE(loadingShows());
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).height, 79);

    // An earlier request answered last, with a list the user has since changed.
    reply(kPath, units({"old"}), 0.3);
    screen->requestAttentionData();
    // The third request must be out before the script changes: it is meant to bring "old" after
    // 0.3 s, while the fourth brings the new list without delay and so overtakes it.
    ASSERT_EQ(requestsTo(kPath).size(), 3u);
    reply(kPath, units({"1", "2"}));
    screen->requestAttentionData();
    waitForReplies();
    advance(1.0);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"单元1", "单元2"}));
    EXPECT_FALSE(loadingShows());

    // Row 1 is the second row, built from unit id "2", which is the id the unit page must receive.
    tapRow(1);
    advance(1.0);
    auto* page = topAs<UnitDetailViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->category_id(), "2");
    settle();
}

TEST_F(FollowedCoursesTest, GoingBackAndForthLeavesOneEmptyText) {
    reply(kPath, units({}));
    auto screen = showPushed(UserAttentionViewController::createUserAttentionView());
    advance(1.0);
    EXPECT_TRUE(shows(UserAttentionViewController::kEmptyText));
    for (int round = 0; round < 3; ++round) {
        screen->navigationController()->pushViewController(std::make_shared<ZRBaseTableViewController>(), false);
        advance(0.5);
        back();
        advance(1.0);
    }
    // Two requests from the first show plus one for each of the three returns. Each reply is
    // empty, yet only one message may remain.
    EXPECT_EQ(requestsTo(kPath).size(), 5u);
    EXPECT_EQ(messagesShown(), 1u);

    // A unit followed meanwhile: the text goes at the next appearance.
    reply(kPath, units({"7"}));
    screen->navigationController()->pushViewController(std::make_shared<ZRBaseTableViewController>(), false);
    back();
    advance(1.0);
    EXPECT_EQ(messagesShown(), 0u);
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"单元7"}));
    settle();
}

TEST_F(FollowedCoursesTest, OfflineShowsThePlaceholderAndARetryAsksAgain) {
    // The status is set before the screen is shown, because the first appearance already depends
    // on it.
    setNetwork(foundation::NetworkStatus::NotReachable);
    refuse(kPath, "网络连接失败,请检查网络连接");
    showPushed(UserAttentionViewController::createUserAttentionView());
    waitForReplies();
    EXPECT_TRUE(placeholderShows());
    EXPECT_EQ(requestsTo(kPath).size(), 1u) << "only the load asks; the appearance shows the placeholder";
    EXPECT_EQ(toast(), "网络连接失败,请检查网络连接");
    settle();
    EXPECT_TRUE(placeholderShows()) << "a failed reply leaves the placeholder";

    // The reply and the network status both change before the tap, since the retry asks at once.
    reply(kPath, units({"3"}));
    setNetwork(foundation::NetworkStatus::ViaWiFi);
    // This fires the button's action directly; whether a real touch reaches the button is tested
    // separately below.
    tapPlaceholder();
    advance(1.0);
    EXPECT_EQ(requestsTo(kPath).size(), 2u);
    EXPECT_FALSE(placeholderShows());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"单元3"}));
    settle();
}

// Each appearance offline shows the placeholder afresh: one, whose retry takes the finger.
TEST_F(FollowedCoursesTest, OfflineBackAndForthLeavesOnePlaceholderThatTakesTheTap) {
    setNetwork(foundation::NetworkStatus::NotReachable);
    refuse(kPath, "网络连接失败,请检查网络连接");
    auto screen = showPushed(UserAttentionViewController::createUserAttentionView());
    settle();
    for (int round = 0; round < 2; ++round) {
        screen->navigationController()->pushViewController(std::make_shared<ZRBaseTableViewController>(), false);
        advance(0.5);
        back();
        settle();
    }
    // This list would also hold placeholders on their way out, which `placeholderShows` skips, so
    // a size of one means that no stale view is left to cover the button.
    const auto placeholders = screen->view().subviewsOfType<ZRNoNetWorkView>();
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(brokenPromises("tap"), "");

    reply(kPath, units({"3"}));
    setNetwork(foundation::NetworkStatus::ViaWiFi);
    const auto& retry = *placeholders.front()->noNetWorkButton();
    // A null target converts to window coordinates, which `tapAt` needs. Tapping the point rather
    // than the button lets a view lying above it take the touch and fail the test.
    const ui::Rect at = retry.convertRectTo(retry.bounds(), nullptr);
    tapAt({at.midX(), at.midY()});
    advance(1.0);
    EXPECT_FALSE(placeholderShows());
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"单元3"}));
    settle();
}

}  // namespace followed_courses_test
}  // namespace liststest
