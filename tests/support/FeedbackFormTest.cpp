// The feedback form opened from the feedback list: the counter and the title colour, which texts
// are sent, the ids remembered after each success, and failures and double taps.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FeedbackTableViewController.h"
#include "support/SubmitFeedbackViewController.h"
#include "tests/support/ProblemFormFixture.h"

namespace supporttest {
namespace feedback_form_test {

constexpr char kPath[] = "/system/feedback.aspx";

// Without a value the reply has no feedback_id at all, while an empty string sends the field
// empty. The two are different replies, and the id test uses both. The delay is in seconds.
testsupport::ServiceReply created(const std::optional<std::string>& id, double delay = 0) {
    Json data = {{"feedback_type_name", "程序错误"}, {"feedback_content", "x"}};
    if (id) data["feedback_id"] = *id;
    return {200, "text/html", dataReply(data), delay};
}

// Repeats a whole string because a character such as 反 takes several bytes, which the fill
// constructor of std::string cannot repeat.
std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

class FeedbackFormTest : public ProblemFormTest {
protected:
    void SetUp() override {
        ProblemFormTest::SetUp();
        // One id is a number and the other a text with a leading space and a trailing letter, so
        // both forms pass through the reading of the file and the sending.
        setPackageFile(SubmitFeedbackViewController::kTypesResource,
                       R"([{"name": "程序错误", "id": 1}, {"name": "课程需求", "id": " 12x"}])");
        service().setReply("/system/get_feedback_list.aspx",
                           {200, "text/html", dataReply({{"feedback_list", Json::array()}})});
        service().setReply(kPath, created("f7"));
    }
    // The list, then its "新建反馈".
    void open() {
        list = showPushed(std::make_shared<FeedbackTableViewController>());
        advance(0.5);
        tap("新建反馈");
        advance(0.5);
        // A failure here ends open() only; the calling test carries on.
        ASSERT_NE(form(), nullptr);
    }
    // Looked up on each call, so it is null once the form has closed. The tests use that as their
    // sign that it has gone.
    ProblemFormViewController* form() const override { return topAs<SubmitFeedbackViewController>(); }
    // A null value means that nothing was ever stored under the key, which differs from an empty
    // array.
    Json storedIds() const { return defaults().arrayForKey(feedbackIdsKey); }

    // Kept to check that going back ends on this very list.
    std::shared_ptr<FeedbackTableViewController> list;
};

struct CounterCase {
    const char* name;
    std::string text;
    std::string counter;
    bool red;
};

class FeedbackCounterTest : public FeedbackFormTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(FeedbackCounterTest, CountsUtf16UnitsAndTurnsRedPastTheLimit) {
    const auto& c = GetParam();
    open();
    EXPECT_EQ(counter(), "280");
    chooseType("程序错误");
    EXPECT_EQ(submitColor(), kGrey);  // no text yet
    if (!c.text.empty()) write(c.text);
    EXPECT_EQ(counter(), c.counter);
    EXPECT_EQ(counterColor(), c.red ? ui::Color::red() : kGrey);
    EXPECT_EQ(submitColor(), c.text.empty() ? kGrey : kYellow);  // the limit plays no part
}

// The bytes F0 9F 98 80 are one character outside the basic plane, which takes two UTF-16 units,
// so the counter goes from 280 to 278. After 279 times 反 the same character makes 281 units, one
// too many, although there are only 280 characters.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FeedbackCounterTest,
    ::testing::Values(CounterCase{"Empty", "", "280", false}, CounterCase{"One", "a", "279", false},
                      CounterCase{"Full", repeat("反", 280), "0", false},
                      CounterCase{"OneOver", repeat("反", 281), "超出1个字", true},
                      CounterCase{"OutsideTheBasicPlane", "\xF0\x9F\x98\x80", "278", false},
                      CounterCase{"PairPastTheLimit", repeat("反", 279) + "\xF0\x9F\x98\x80", "超出1个字", true}),
    [](const auto& info) { return std::string(info.param.name); });

// toast matters only in rows that are not sent; the others expect the success message instead.
struct SubmitCase {
    const char* name;
    bool chooseType;
    std::string text;
    bool sent;
    std::optional<std::string> toast;
};

class FeedbackSubmitTest : public FeedbackFormTest, public ::testing::WithParamInterface<SubmitCase> {};

TEST_P(FeedbackSubmitTest, OnlyATypeWithOneTo280CharactersIsSent) {
    const auto& c = GetParam();
    open();
    if (c.chooseType) chooseType("程序错误");
    if (!c.text.empty()) write(c.text);
    tap("提交反馈");
    // The log line is written at each tap, even when nothing is sent.
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "提交反馈"), lines.end());
    advance(0.5);
    EXPECT_EQ(toast(), c.sent ? std::optional<std::string>("提交反馈成功！") : c.toast);
    const auto bodies = bodiesTo(kPath);
    ASSERT_EQ(bodies.size(), c.sent ? 1u : 0u);
    // The form closes exactly in the cases that were sent.
    EXPECT_EQ(form() == nullptr, c.sent);
    if (c.sent) {
        EXPECT_EQ(bodies[0]["feedback_type_id"], 1);
        EXPECT_EQ(bodies[0]["content"], c.text);  // exactly as typed
    }
    settle();
}

// Spaces and a line break count as text and are sent untrimmed. A missing type or text stops the
// sending silently, and only the text over the limit brings a message.
INSTANTIATE_TEST_SUITE_P(Cases, FeedbackSubmitTest,
                         ::testing::Values(SubmitCase{"NoType", false, "闪退", false, std::nullopt},
                                           SubmitCase{"NoText", true, "", false, std::nullopt},
                                           SubmitCase{"Spaces", true, "  \n ", true, std::nullopt},
                                           SubmitCase{"Full", true, repeat("反", 280), true, std::nullopt},
                                           SubmitCase{"OneOver", true, repeat("反", 281), false, "不能超过280个字！"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeedbackFormTest, EachSuccessAppendsItsIdAndAReplyWithoutIdAppendsNothing) {
    // An id stored beforehand shows that new ones are added behind it and do not replace it.
    defaults().setObject(feedbackIdsKey, Json::array({"f1"}));
    // The repeated f7 must be kept twice. The replies with no id or an empty one still count as
    // successes, closing the form and showing the message, but store nothing.
    for (const auto& id : std::vector<std::optional<std::string>>{"f7", "f7", std::nullopt, ""}) {
        service().setReply(kPath, created(id));
        open();
        chooseType("课程需求");
        write("同样的内容");
        tap("提交反馈");
        advance(0.5);
        EXPECT_EQ(form(), nullptr);
        EXPECT_EQ(toast(), "提交反馈成功！");
        settle();
    }
    EXPECT_EQ(storedIds(), Json::array({"f1", "f7", "f7"}));
    const auto bodies = bodiesTo(kPath);
    ASSERT_EQ(bodies.size(), 4u);
    // Scanning skips the leading space and stops at the x, which gives 12.
    EXPECT_EQ(bodies[0]["feedback_type_id"], 12);  // " 12x" scanned
    const auto events = primaryEvents();
    std::vector<services::AnalyticsCall> sent;
    for (const auto& e : events)
        if (e.name == "FeedbackType" || e.name == "SubmitFeedback") sent.push_back(e);
    // Four rounds with two events each, one for the chosen type and one for the sending. Both
    // carry the id as written in the file, not the scanned number.
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[0].attributes, (services::AnalyticsAttributes{{"type", " 12x"}}));
    EXPECT_EQ(sent[1].attributes, (services::AnalyticsAttributes{{"feedbackId", " 12x"}}));
}

TEST_F(FeedbackFormTest, AFailureKeepsTheFormAndTheIdsAndADoubleTapSendsOnce) {
    open();
    chooseType("程序错误");
    write("闪退");
    service().setReply(kPath, {200, "text/html", R"({"error_code":4,"error_message":"提交太频繁"})", 0.2});
    tap("提交反馈");
    // The reply is 0.2 seconds away, so the overlay must still be up.
    EXPECT_TRUE(loadingShows());
    advance(0.5);
    EXPECT_EQ(toast(), "提交太频繁");
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->descriptionTextView()->text(), "闪退");
    EXPECT_EQ(currentTypeText(), "  程序错误");
    // The failure wrote nothing, not even an empty list.
    EXPECT_TRUE(storedIds().is_null());
    settle();

    service().setReply(kPath, created("f8", 0.3));
    tap("提交反馈");
    tap("提交反馈");
    advance(1.0);
    // The failed attempt and one of the two quick taps; the second tap falls within the 0.3
    // seconds of waiting.
    EXPECT_EQ(bodiesTo(kPath).size(), 2u);
    EXPECT_EQ(storedIds(), Json::array({"f8"}));
    settle();
}

// Back while the overlay shows: the thread's id is kept and only the form closes, whether the
// reply lands during its back animation or after it has gone.
TEST_F(FeedbackFormTest, AReplyAfterBackKeepsTheThreadAndTheList) {
    for (const double delay : {0.2, 1.0}) {
        SCOPED_TRACE(delay);
        service().setReply(kPath, created("f9", delay));
        open();
        chooseType("程序错误");
        write("闪退");
        tap("提交反馈");
        back();
        advance(2.0);
        EXPECT_EQ(top(), list.get());
        // One pop too many would leave fewer than two screens and take the list away.
        EXPECT_EQ(navigation()->viewControllers().size(), 2u);
        settle();
    }
    // One id from each round, so the thread is remembered although the user had already left the
    // form.
    EXPECT_EQ(storedIds(), Json::array({"f9", "f9"}));
}

}  // namespace feedback_form_test
}  // namespace supporttest
