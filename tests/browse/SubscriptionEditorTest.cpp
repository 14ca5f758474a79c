// The followed-subjects editor opened from the home page's subscribe row by a signed-in user:
// ticking up to six grades, saving, and the question on leaving with unsaved changes.
#include <algorithm>
#include <string>
#include <vector>

#include "browse/SubscriptionVideoViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/AlertView.h"
#include "tests/browse/HomeFixture.h"

namespace apptest {
namespace subscription_editor_test {

// These tests drive the editor through the real home page: sign in, tap the subscribe row, tick
// grades, then save or go back. They check the working list, the saved request bodies and the
// refresh notification. Service replies must be set before the step that asks for them, because
// the list is requested on opening and the save on tapping. The fixture's posted list gathers
// notifications across a whole test, so counts of refreshes run from its last clearing. The order
// of ids matters throughout, as lists are compared element by element.
constexpr char kListPath[] = "/subscription/get_subscription_list.aspx";
constexpr char kSavePath[] = "/subscription/user_subscription.aspx";
constexpr char kSubscribeRow[] = "订阅你想要的，发现更适合你的内容";
constexpr char kQuestion[] = "你尚未保存你的订阅是否要保存?";

// Subject 化学 with grades g1..g8 and subject 物理 with p1..p2, each shown as "年级 <id>";
// `followed` are the ids followed now, in the service's order.
std::string listReply(const std::vector<std::string>& followed) {
    // Builds one subject's grades. The ids run from prefix + "1" up to count, so grades("p", 2)
    // gives p1 and p2. The flag on a grade is looked up in followed, so it agrees with
    // subscription_ids below, which comes from the same list.
    auto grades = [&](const std::string& prefix, int count) {
        Json list = Json::array();
        for (int i = 1; i <= count; ++i) {
            const std::string id = prefix + std::to_string(i);
            const bool on = std::find(followed.begin(), followed.end(), id) != followed.end();
            list.push_back({{"grade_id", id}, {"grade_name", "年级 " + id}, {"is_subscription", on}});
        }
        return list;
    };
    // An id in followed that belongs to neither subject would still appear in subscription_ids but
    // mark no grade.
    return dataReply({{"subject_list", Json::array({{{"subject_name", "化学"}, {"grade_list", grades("g", 8)}},
                                                    {{"subject_name", "物理"}, {"grade_list", grades("p", 2)}}})},
                      {"subscription_ids", followed}});
}
// The replies for a save share HTTP status 200, so success has to be read from the body:
// is_success 1 is a save, is_success 0 a refusal without a message, and error_code a failure that
// brings its own text.
const testsupport::ServiceReply kSaved{200, "text/html", dataReply({{"is_success", 1}})};
const testsupport::ServiceReply kRefused{200, "text/html", dataReply({{"is_success", 0}})};
const testsupport::ServiceReply kSaveError{200, "text/html", R"({"error_code":5,"error_message":"保存失败了"})"};

// Opens the editor as a user would and gives the tests short ways to read its marks, its requests
// and its notifications. The helpers that read the grade or subject pane dereference the editor
// and its views, so they need an editor that is on top and has loaded its subjects.
class SubscriptionEditorTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The row must be on the home page before openHome(), since the editor is reached by
        // tapping it.
        setCategories(2);  // two rows: the subscribe row comes first
        recordNotifications({RefreshRecommendViewKey});
    }

    // Signs in, opens the home page and taps its subscribe row; the editor loads `followed`.
    SubscriptionVideoViewController* openEditor(const std::vector<std::string>& followed) {
        // Set before the tap on the row, which makes the editor ask for its list.
        service().setReply(kListPath, {200, "text/html", listReply(followed)});
        return openEditorAsItIs();
    }
    // Leaves the list reply as the test has set it, for failed or empty loads and for a second
    // visit. The result is null when the editor did not come up, so tests assert on it before use.
    SubscriptionVideoViewController* openEditorAsItIs() {
        signIn();
        openHome();
        tap(kSubscribeRow);
        advance(0.5);
        return editor();
    }
    // Null as soon as another controller is on top of the first stack. The tests use this to tell
    // whether the editor has been left.
    SubscriptionVideoViewController* editor() const {
        return dynamic_cast<SubscriptionVideoViewController*>(stack(0)->topViewController());
    }
    // Taps the row of grade `id` among the grades shown.
    void tapGrade(const std::string& id) { tap("年级 " + id); }
    // The subject pane takes no room on the screen: its rows are tapped directly.
    void showSubject(int row) {
        // Row 0 is 化学 and row 1 is 物理, in the order of subject_list. Afterwards the grade rows
        // belong to the chosen subject, so the same row number means another grade.
        editor()->subscriptionLeftView()->tableView()->tapRowAtIndexPath({0, row});
        loop().runUntilIdle();
    }
    // Rows count from 0 within the subject on show: with 化学 chosen, row 6 is g7.
    ui::TableViewCellAccessoryType markOf(int row) const {
        return editor()->subscriptionRightView()->tableView()->cellForRowAtIndexPath({0, row})->accessoryType();
    }
    // The name of the picture the row's mark shows ("" for none).
    std::string markImage(int row) const {
        // An accessory that is missing, is no image view or has no image gives "". The cell itself
        // is not checked, so the row must exist.
        auto cell = editor()->subscriptionRightView()->tableView()->cellForRowAtIndexPath({0, row});
        auto mark = std::dynamic_pointer_cast<ui::ImageView>(cell->accessoryView());
        return mark && mark->currentImage() ? mark->currentImage()->name() : "";
    }
    // One entry for each save request, in sending order, so a comparison with the whole vector
    // also proves how many saves were sent.
    std::vector<Json> savedLists() {
        std::vector<Json> out;
        for (const auto& body : bodiesTo(kSavePath)) out.push_back(body["subscription_ids"]);
        return out;
    }
    // Counts from the start of the test or from the last posted.clear().
    std::size_t refreshes() const {
        return static_cast<std::size_t>(std::count(posted.begin(), posted.end(), RefreshRecommendViewKey));
    }
};

// Starts with five followed grades so that one more tick reaches the limit. The limit is on the
// one working list and not on a subject: g6 makes six, p1 would be the seventh and is refused, and
// unticking g1 leaves five, so g7 is taken.
TEST_F(SubscriptionEditorTest, TickingStopsAtSixAcrossSubjectsAndUntickingMakesRoom) {
    auto* screen = openEditor({"g1", "g2", "g3", "g4", "g5"});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "管理订阅");
    EXPECT_TRUE(shows("年级 g8"));
    // Row 0 is g1, followed in the reply; row 6 is g7, which is not.
    EXPECT_EQ(markOf(0), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(markOf(6), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(markImage(0), "btn_select_press");
    EXPECT_EQ(markImage(6), "btn_select_normal");

    tapGrade("g6");  // the sixth
    showSubject(1);
    tapGrade("p1");  // a grade of another subject counts towards the same six
    EXPECT_EQ(toast(), "你最多只能订阅6个");
    EXPECT_EQ(screen->workingList(), (std::vector<std::string>{"g1", "g2", "g3", "g4", "g5", "g6"}));
    settle();
    // 物理 is on show here, so row 0 is p1. The refused tick must leave no mark on the row and no
    // flag in the model, or the two would disagree with the working list.
    EXPECT_EQ(markOf(0), ui::TableViewCellAccessoryType::None);
    EXPECT_FALSE(screen->model()->subject_list->at(1).grade_list->at(0).is_subscription);

    // Back to 化学, where row 0 is g1 and row 6 is g7 again.
    showSubject(0);
    tapGrade("g1");  // untick
    tapGrade("g7");  // fits now
    // Unticking takes the id out where it stands and ticking adds at the end: g1 goes from the
    // front and g7 follows g6.
    EXPECT_EQ(screen->workingList(), (std::vector<std::string>{"g2", "g3", "g4", "g5", "g6", "g7"}));
    EXPECT_TRUE(screen->model()->subject_list->at(0).grade_list->at(6).is_subscription);
    EXPECT_EQ(markOf(6), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(markOf(0), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(markImage(6), "btn_select_press");
    EXPECT_EQ(markImage(0), "btn_select_normal");
}

// The taps are applied in order to an editor that loaded g1 and g2; asks tells whether going back
// should then bring up the question.
struct LeaveCase {
    const char* name;
    std::vector<std::string> taps;
    bool asks;
};

class LeavingTest : public SubscriptionEditorTest, public ::testing::WithParamInterface<LeaveCase> {};

// Whether there is a change is decided by comparing lists, not by whether something was tapped.
// Ticking and unticking g4 gives g1, g2 again and leaves at once, while doing the same with g1
// gives g2, g1 and asks.
TEST_P(LeavingTest, OnlyARealChangeOfTheListAsksAndCancelLeavesWithoutSaving) {
    ASSERT_NE(openEditor({"g1", "g2"}), nullptr);
    for (const auto& id : GetParam().taps) tapGrade(id);
    back();
    EXPECT_EQ(alertTitle().has_value(), GetParam().asks);
    // With the question open the editor must still be on the stack; without it, going back has
    // already removed it.
    EXPECT_EQ(editor() == nullptr, !GetParam().asks);
    if (GetParam().asks) {
        EXPECT_EQ(alertTitle(), "提示");
        EXPECT_EQ(ui::AlertCenter::shared().topAlert()->message(), kQuestion);
        tapAlertButton("取消");
        EXPECT_EQ(editor(), nullptr);
    }
    settle();
    // Leaving without a save must not make the home page reload.
    EXPECT_EQ(refreshes(), 0u);
    EXPECT_TRUE(requestsTo(kSavePath).empty());
}

// The case's name becomes part of the test's name, so it must be unique and hold letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Changes, LeavingTest,
                         ::testing::Values(LeaveCase{"NoChange", {}, false},
                                           LeaveCase{"TickedAndUnticked", {"g4", "g4"}, false},
                                           // the id moves to the end of the list
                                           LeaveCase{"UntickedAndTickedAgain", {"g1", "g1"}, true},
                                           LeaveCase{"OneMoreGrade", {"g5"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save chosen in the question closes the editor only when leaves is true. Otherwise the toast is
// the text expected on the screen that stays.
struct SaveReplyCase {
    const char* name;
    testsupport::ServiceReply reply;
    bool leaves;
    const char* toast;
};

class SaveOnLeavingTest : public SubscriptionEditorTest, public ::testing::WithParamInterface<SaveReplyCase> {};

// The save is held back to look at the time between the tap and the answer: the editor must stay,
// show that it is loading and post nothing. Closing it early would lose the list when the service
// then refuses.
TEST_P(SaveOnLeavingTest, SaveInTheQuestionWaitsForTheReply) {
    const auto& c = GetParam();
    service().setReply(kSavePath, c.reply);
    service().hold(kSavePath);  // the save's reply waits for the release
    auto* screen = openEditor({"g1"});
    ASSERT_NE(screen, nullptr);
    // Opening the home page has already asked for the categories, so the reload is measured
    // against this count.
    const auto homeReloadsBefore = requestsTo(kHomeCategoriesPath).size();
    tapGrade("g3");
    back();
    tapAlertButton("保存");
    EXPECT_EQ(editor(), screen) << "the screen stays until the reply";
    EXPECT_TRUE(loadingShows());
    EXPECT_EQ(refreshes(), 0u);
    // Exactly one save was waiting, so the tap sent one request.
    ASSERT_EQ(service().release(kSavePath), 1u);
    advance(0.5);
    EXPECT_EQ(savedLists(), (std::vector<Json>{Json::array({"g1", "g3"})}));
    EXPECT_EQ(refreshes(), c.leaves ? 1u : 0u);
    EXPECT_EQ(requestsTo(kHomeCategoriesPath).size(), homeReloadsBefore + (c.leaves ? 1 : 0));
    if (c.leaves) {
        EXPECT_EQ(editor(), nullptr);
        EXPECT_TRUE(home()->isOnScreen());
    } else {
        ASSERT_EQ(editor(), screen);
        EXPECT_EQ(toast(), c.toast);
        // A refused save must not count as one, or leaving would announce a refresh for a list the
        // service never took.
        EXPECT_FALSE(screen->isUpdateSubscription());
        settle();
        back();  // still unsaved: leaving asks again
        EXPECT_EQ(alertTitle(), "提示");
        tapAlertButton("取消");
        EXPECT_EQ(editor(), nullptr);
    }
    settle();
    // Checked again after things have settled, so that a late second notification or one posted by
    // 取消 would show.
    EXPECT_EQ(refreshes(), c.leaves ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Replies, SaveOnLeavingTest,
                         ::testing::Values(SaveReplyCase{"Saved", kSaved, true, "订阅成功!"},
                                           SaveReplyCase{"Error", kSaveError, false, "保存失败了"},
                                           SaveReplyCase{"Refused", kRefused, false,
                                                         SubscriptionVideoViewController::kSaveFailedToast}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save from the button keeps the editor open, so the refresh is put off until it is left,
// whatever happens to later changes. Two visits cover leaving with a dropped change and leaving
// with none.
TEST_F(SubscriptionEditorTest, ASavedVisitAsksTheHomePageToReloadOnceOnLeaving) {
    service().setReply(kSavePath, kSaved);
    auto* screen = openEditor({"g1"});
    ASSERT_NE(screen, nullptr);
    tapGrade("g2");
    // Opening and ticking may have logged events of their own; the comparison below is with the
    // exact list.
    clearEvents();
    tap("保存");
    advance(0.5);
    EXPECT_EQ(toast(), "订阅成功!");
    // The value is the working list as JSON text, a string and not an array. Both event logs must
    // receive the same event.
    const std::vector<Event> saveEvent{{"SaveSubscribe", {{"SubscribeNumber", R"(["g1","g2"])"}}}};
    EXPECT_EQ(events(), saveEvent);
    EXPECT_EQ(secondaryEvents(), saveEvent);
    EXPECT_EQ(refreshes(), 0u);
    settle();

    // A further change dropped with "取消" still reports the earlier save.
    tapGrade("g5");
    back();
    tapAlertButton("取消");
    EXPECT_EQ(editor(), nullptr);
    settle();
    EXPECT_EQ(refreshes(), 1u);
    // g5 was dropped, so no second request was sent.
    EXPECT_EQ(savedLists(), (std::vector<Json>{Json::array({"g1", "g2"})}));

    // Saved and left without a further change: posted once more, on leaving.
    posted.clear();
    // The list reply set on the first visit is still in force, so this visit loads g1 alone and
    // saves it unchanged.
    screen = openEditorAsItIs();
    ASSERT_NE(screen, nullptr);
    tap("保存");
    advance(0.5);
    EXPECT_EQ(refreshes(), 0u);
    back();
    EXPECT_EQ(alertTitle(), std::nullopt);
    EXPECT_EQ(editor(), nullptr);
    settle();
    EXPECT_EQ(refreshes(), 1u);
}

// While a save is unanswered further taps are dropped, not queued: five taps make one request, and
// releasing it does not set off another.
TEST_F(SubscriptionEditorTest, SaveTappedAgainBeforeTheReplySendsNothingMore) {
    service().setReply(kSavePath, kSaved);
    service().hold(kSavePath);
    ASSERT_NE(openEditor({"g1"}), nullptr);
    tapGrade("g2");
    for (int i = 0; i < 5; ++i) tap("保存");
    waitForReplies();
    EXPECT_EQ(requestsTo(kSavePath).size(), 1u);
    ASSERT_EQ(service().release(kSavePath), 1u);
    advance(0.5);
    EXPECT_EQ(toast(), "订阅成功!");
    settle();

    // Answered: the next tap saves again.
    tapGrade("g3");
    tap("保存");
    advance(0.5);
    // A save sends the whole list and not the difference, so the second body repeats g1 and g2.
    EXPECT_EQ(savedLists(), (std::vector<Json>{Json::array({"g1", "g2"}), Json::array({"g1", "g2", "g3"})}));
    settle();
}

// An empty list can be saved like another, and a refusal must leave it pending. The list loaded
// was g1 and the working list is empty, so going back still asks.
TEST_F(SubscriptionEditorTest, ARefusedSaveOfAnEmptyListKeepsItUnsaved) {
    service().setReply(kSavePath, kRefused);
    auto* screen = openEditor({"g1"});
    ASSERT_NE(screen, nullptr);
    tapGrade("g1");  // nothing followed now
    clearEvents();
    tap("保存");
    advance(0.5);
    // The empty list is sent as such, without a usage event.
    EXPECT_EQ(savedLists(), (std::vector<Json>{Json::array()}));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(toast(), SubscriptionVideoViewController::kSaveFailedToast);
    EXPECT_NE(toast(), "订阅成功!");
    EXPECT_FALSE(screen->isUpdateSubscription());
    settle();
    back();
    EXPECT_EQ(alertTitle(), "提示");
    tapAlertButton("取消");
    settle();
    EXPECT_EQ(refreshes(), 0u);
}

// Without a loaded list there is nothing to save: the button and the grade pane are not built, and
// going back must not take the empty state for a change.
TEST_F(SubscriptionEditorTest, AFailedLoadLeavesAnEmptyScreenThatClosesWithoutAQuestion) {
    service().setReply(kListPath, {200, "text/html", R"({"error_code":2,"error_message":"加载失败"})"});
    auto* screen = openEditorAsItIs();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(toast(), "加载失败");
    EXPECT_FALSE(shows("保存"));
    EXPECT_EQ(screen->subscriptionRightView(), nullptr);
    back();
    EXPECT_EQ(alertTitle(), std::nullopt);
    EXPECT_EQ(editor(), nullptr);
    settle();
    EXPECT_EQ(refreshes(), 0u);
}

// Here the load succeeds but brings neither subject_list nor subscription_ids. In contrast to a
// failed load the save button is there, and saving sends an empty array, not null.
TEST_F(SubscriptionEditorTest, AbsentListsReadAsEmptyAndSaveAsEmpty) {
    service().setReply(kListPath, {200, "text/html", dataReply(Json::object())});
    service().setReply(kSavePath, kSaved);
    auto* screen = openEditorAsItIs();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->subscriptionRightView(), nullptr);
    EXPECT_TRUE(screen->workingList().empty());
    tap("保存");
    advance(0.5);
    EXPECT_EQ(savedLists(), (std::vector<Json>{Json::array()}));
    EXPECT_EQ(toast(), "订阅成功!");
    back();
    EXPECT_EQ(editor(), nullptr);
    settle();
    // The save that succeeded counts even though the list was empty before and after.
    EXPECT_EQ(refreshes(), 1u);
}

}  // namespace subscription_editor_test
}  // namespace apptest
