// The feedback list pushed from the personal centre: the ids it sends, the rows of the reply, the
// stored unread flag it clears, a late reply of an earlier request, rows arriving during a flick,
// and the screens it opens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/UserSession.h"
#include "core/records/UserInfoEntity.h"
#include "platform/services/Settings.h"
#include "platform/ui/TableView.h"
#include "support/DetailOpinionsViewController.h"
#include "support/FeedbackTableViewController.h"
#include "support/NoOpinionTableViewCell.h"
#include "support/OpinionsTableViewCell.h"
#include "support/SubmitFeedbackViewController.h"
#include "tests/support/ProblemFormFixture.h"

namespace supporttest {
namespace feedback_list_test {

// Runs the list screen against scripted service replies: a test sets the reply and the stored ids
// or login record, pushes the screen, lets time pass, then reads the request bodies, the rows and
// the stored record back. Whatever the first request depends on must be in place before the push,
// since the request goes out as the screen appears. Going to the form or a thread and back makes
// the screen ask again, so several tests change the reply or the ids in between and compare the
// two rounds.
constexpr char kListPath[] = "/system/get_feedback_list.aspx";
constexpr char kSubmitPath[] = "/system/feedback.aspx";

// The date is built from the id, so an id must be one letter and one digit: "f1" gives 2026-12-01
// and "f9" gives 2026-12-09. An empty id would make substr throw.
Json thread(const std::string& id, bool unread) {
    return {{"feedback_id", id},
            {"feedback_type_name", "类型" + id},
            {"feedback_content", "内容" + id},
            {"feedback_date", "2026-12-0" + id.substr(1)},
            {"has_new_reply", unread}};
}
testsupport::ServiceReply listReply(const Json& threads) {
    return {200, "text/html", dataReply({{"feedback_list", threads}})};
}

// Builds on the problem form fixture because some tests go on from the list into the form and need
// its package files and typing steps.
class FeedbackListTest : public ProblemFormTest {
protected:
    void SetUp() override {
        ProblemFormTest::SetUp();
        // Has to follow the base SetUp, which creates the test's package directory and points the
        // bundle at it. The one type here is the one a test later picks by name.
        setPackageFile(SubmitFeedbackViewController::kTypesResource, R"([{"name": "程序错误", "id": 1}])");
        // The default is a valid reply with no threads, so a test that sets nothing else gets the
        // empty row.
        service().setReply(kListPath, listReply(Json::array()));
    }
    // The half second lets the push and an unheld reply finish. Tests that hold the reply push the
    // screen themselves instead.
    void open() {
        auto screen = std::make_shared<FeedbackTableViewController>();
        screen->setHidesBottomBarWhenPushed(true);
        list = showPushed(screen);
        advance(0.5);
    }
    void storeUser(bool unread) {
        UserInfoEntity user;
        user.user_id = "u1";
        user.feedback_has_new_reply = unread;
        UserSession::saveUserInfoEntity(user);
    }
    // Reads the saved defaults rather than the session, so it sees what was really written. No
    // record, or a record without the field, gives nullopt, which keeps "nothing stored" apart
    // from "stored as false".
    std::optional<bool> storedFlag() const {
        const auto record = defaults().dictionaryForKey(UserDefaultLoginInfoKey);
        if (!record.is_object() || !record.contains("feedback_has_new_reply")) return std::nullopt;
        return record["feedback_has_new_reply"].get<int>() != 0;
    }
    // One entry for each list request in the order sent: the size counts the requests and back()
    // is the latest.
    std::vector<Json> sentIds() {
        std::vector<Json> out;
        for (const auto& body : bodiesTo(kListPath)) out.push_back(body["feedback_ids"]);
        return out;
    }
    // The texts of each row: title and date, or the empty row's lines.
    std::vector<std::string> rowTitles() const {
        std::vector<std::string> out;
        auto& table = *list->tableView();
        for (std::int64_t r = 0; r < table.numberOfRowsInSection(0); ++r) {
            auto cell = table.cellForRowAtIndexPath({0, r});
            // The cell's class decides the text, and a visible red circle adds the mark:
            // thread("f1", true) reads "类型f1:内容f1 [new]". A cell of another class adds no entry,
            // so the result would be shorter than the row count.
            if (auto row = std::dynamic_pointer_cast<OpinionsTableViewCell>(cell))
                out.push_back(row->titleLabel()->text() + (row->redCirleImageView()->isHidden() ? "" : " [new]"));
            else if (std::dynamic_pointer_cast<NoOpinionTableViewCell>(cell))
                out.push_back("(empty)");
        }
        return out;
    }
    // The base fixture's typing steps go through this, so they work only while the form is the top
    // screen.
    ProblemFormViewController* form() const override { return topAs<SubmitFeedbackViewController>(); }

    // Shared ownership lets a test still read the table while another screen lies on top.
    std::shared_ptr<FeedbackTableViewController> list;
};

TEST_F(FeedbackListTest, WithoutIdsTheRequestStillGoesAndTheEmptyRowFillsTheView) {
    open();
    EXPECT_EQ(title(), "意见反馈");
    // With no ids stored the body still carries the key, as an empty array.
    EXPECT_EQ(sentIds(), (std::vector<Json>{Json::array()}));
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"(empty)"}));
    auto& table = *list->tableView();
    // The single row is as high as the screen's whole view, which can be more than the table
    // itself shows.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height, list->view().height());
    auto empty = std::dynamic_pointer_cast<NoOpinionTableViewCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->lineLabels().front()->frame().y, 88);
    EXPECT_EQ(empty->lineLabels().back()->text(), "技术支持邮箱：" + services::Settings::current().supportEmail);
    EXPECT_EQ(primaryEvents().back().name, "Feedback");
}

TEST_F(FeedbackListTest, StoredIdsAreSentAndTheRowsKeepTheReplysOrderWithTheirMarks) {
    // The number 5 is there on purpose: a stored id that is not a string must go out as the string
    // "5", in its stored place.
    defaults().setObject(feedbackIdsKey, Json::array({"f9", "f1", 5}));
    // f9 comes before f1, so sorting the rows by id or by date would fail the check on the titles.
    service().setReply(kListPath, listReply(Json::array({thread("f9", false), thread("f1", true)})));
    open();
    EXPECT_EQ(sentIds(), (std::vector<Json>{Json::array({"f9", "f1", "5"})}));
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"类型f9:内容f9", "类型f1:内容f1 [new]"}));
    auto row = std::dynamic_pointer_cast<OpinionsTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(row->timeLabel()->text(), "2026-12-01");
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}).height, 78);

    tapRow(1);
    advance(0.5);
    auto* detail = topAs<DetailOpinionsViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->feedback_id(), "f1");
    back();
    advance(0.5);
    EXPECT_EQ(sentIds().size(), 2u) << "every appearance asks again";
}

struct CheckCase {
    const char* name;
    // A missing list differs from an empty one: the reply then succeeds with a data object that
    // has no feedback_list.
    std::optional<Json> threads;       // none: the reply carries no list
    std::optional<bool> storedBefore;  // none: no stored record
    std::optional<bool> storedAfter;
};

class NewReplyCheckTest : public FeedbackListTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(NewReplyCheckTest, TheStoredFlagIsClearedOnlyWhenNoThreadIsUnread) {
    const auto& c = GetParam();
    // Without a stored value nothing is saved first, so that case shows that the check does not
    // create a record of its own.
    if (c.storedBefore) storeUser(*c.storedBefore);
    service().setReply(kListPath, c.threads ? listReply(*c.threads)
                                            : testsupport::ServiceReply{200, "text/html", dataReply(Json::object())});
    open();
    EXPECT_EQ(storedFlag(), c.storedAfter);
    if (!c.threads) {
        EXPECT_EQ(rowTitles(), (std::vector<std::string>{"(empty)"}));
    }
}

// The last argument names each case after its name field, so these must be unique and made of
// characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Replies, NewReplyCheckTest,
    ::testing::Values(
        CheckCase{"OneMarkedKeepsTheFlag", Json::array({thread("f1", false), thread("f2", true)}), true, true},
        CheckCase{"NoneMarkedClearsIt", Json::array({thread("f1", false)}), true, false},
        CheckCase{"NoListClearsIt", std::nullopt, true, false},
        CheckCase{"NoRecordWritesNothing", Json::array({thread("f1", false)}), std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackListTest, AFailedReplyKeepsTheRowsAndTheFlag) {
    storeUser(true);
    service().setReply(kListPath, listReply(Json::array({thread("f1", true)})));
    open();
    // Swapped only after the first load has filled the table, so the request made on returning is
    // the one that fails. The HTTP status is still 200; the failure is carried by error_code in
    // the body.
    service().setReply(kListPath, {200, "text/html", R"({"error_code":2,"error_message":"服务忙"})"});
    tap("新建反馈");
    advance(0.5);
    back();
    advance(0.3);
    EXPECT_EQ(toast(), "服务忙");
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"类型f1:内容f1 [new]"}));
    // A successful reply without a list clears the flag, but a failed one must leave it alone.
    EXPECT_EQ(storedFlag(), true);
    settle();
}

TEST_F(FeedbackListTest, AnOlderReplyArrivingAfterTheLatestIsIgnored) {
    storeUser(true);
    const std::string stale = listReply(Json::array({thread("f1", true)})).body;
    const std::string fresh = listReply(Json::array({thread("f1", false)})).body;
    // The first appearance sends no ids and its reply is held; the second sends "f1".
    service().setScript(kListPath, [=](const testsupport::RecordedRequest& request) {
        const bool first = Json::parse(request.body)["feedback_ids"].empty();
        return testsupport::ServiceReply{200, "text/html", first ? stale : fresh, 0, first};
    });
    list = showPushed(std::make_shared<FeedbackTableViewController>());
    ASSERT_EQ(service().heldCount(kListPath), 1u);
    // Stored between the two appearances, so that the second request carries an id and gets the
    // fresh reply at once.
    defaults().setObject(feedbackIdsKey, Json::array({"f1"}));
    tap("新建反馈");  // the list request is still out: the form opens at once
    loop().advance(0.5);
    EXPECT_NE(form(), nullptr);
    back();
    waitForReplies();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"类型f1:内容f1"}));
    EXPECT_EQ(storedFlag(), false);
    // The stale reply comes in only now, after the fresh one has been shown. If it were applied,
    // the row would gain the "[new]" mark.
    ASSERT_EQ(service().release(kListPath), 1u);
    waitForReplies();
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"类型f1:内容f1"}));
    EXPECT_EQ(storedFlag(), false);
}

TEST_F(FeedbackListTest, RowsArrivingWhileAFlickSettlesLeaveTheTableWithinThem) {
    // The empty row is taller than the table; the rows that replace it are not.
    service().setReply(kListPath, listReply(Json::array({thread("f1", false), thread("f2", false)})));
    // Holding the reply keeps the tall empty row on screen long enough to flick it.
    service().hold(kListPath);
    list = showPushed(std::make_shared<FeedbackTableViewController>());
    ui::TableView& table = *list->tableView();
    // Without room to scroll the swipe would start no deceleration and the test would prove
    // nothing.
    ASSERT_GT(table.maxContentOffset().y, 0);
    swipe({160, 400}, {160, 100});
    ASSERT_TRUE(table.isDecelerating());
    ASSERT_EQ(service().release(kListPath), 1u);
    waitForReplies();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    // Confirms that the rows were replaced in mid-flick, not after the table had come to rest.
    ASSERT_TRUE(table.isDecelerating());
    advance(0.5);
    EXPECT_TRUE(table.isAtRest());
    EXPECT_EQ(table.contentOffset().y, table.maxContentOffset().y) << "the content's end, not the empty row's";
    // Two rows of 78 points make 156, which fits in the table, so the end of the content is offset
    // 0 and the flick must finish there.
    EXPECT_EQ(table.maxContentOffset().y, 0);
}

TEST_F(FeedbackListTest, AfterASubmissionTheListSendsTheNewIdAndConfirms) {
    defaults().setObject(feedbackIdsKey, Json::array({"f1"}));
    // The submission's reply supplies the new id, f2, which the list must then send after the f1
    // already stored.
    service().setReply(kSubmitPath, {200, "text/html", dataReply(thread("f2", false))});
    open();
    tap("新建反馈");
    advance(0.5);
    EXPECT_EQ(primaryEvents().back().name, "NewFeedback");
    chooseType("程序错误");
    write("闪退");
    tap("提交反馈");
    advance(0.5);
    EXPECT_EQ(top(), list.get());
    EXPECT_EQ(toast(), "提交反馈成功！");
    // This is the request made when the form closes and the list appears again; the first one
    // carried only f1.
    EXPECT_EQ(sentIds().back(), Json::array({"f1", "f2"}));
    settle();
}

}  // namespace feedback_list_test
}  // namespace supporttest
