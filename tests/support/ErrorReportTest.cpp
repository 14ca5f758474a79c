// The video error report pushed by a video page: choosing a type from the slide-up panel, the
// counter and the hinting title colour, which type and text combinations are sent, and what a
// refusal, an error or a double tap does.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "shell/ZRBaseViewController.h"
#include "support/ErrorReocveryViewController.h"
#include "tests/support/ProblemFormFixture.h"

namespace supporttest {
namespace error_report_test {

constexpr char kPath[] = "/video/video_correction.aspx";
// "2" may be sent without text, "6" (and 5, a number in the file) needs text, "7" is never sent.
constexpr char kTypes[] = R"([{"name": "无法播放", "id": "2"}, {"name": "内容有误", "id": 5},
                              {"name": "字幕错误", "id": "6"}, {"name": "其他", "id": "7"}])";
const testsupport::ServiceReply kYes{200, "text/html", dataReply({{"is_success", 1}})};
// The delay of 0.2 seconds leaves a moment in which the loading overlay can be seen.
const testsupport::ServiceReply kNo{200, "text/html", dataReply({{"is_success", 0}}), 0.2};

// Stands in for the video page and counts how often it is told of a success.
struct Opener : ErrorRecoveryViewDelegate {
    // Runs inside the call, so a test can look at the navigation state at that very moment. It may
    // stay empty.
    std::function<void()> onSuccess;
    int told = 0;
    void showSubmitSuccessInfo() override {
        ++told;
        if (onSuccess) onSuccess();
    }
};

class ErrorReportTest : public ProblemFormTest {
protected:
    void SetUp() override {
        ProblemFormTest::SetUp();
        // The package file has to be in place before a report is opened, because the form takes
        // its types from it.
        setPackageFile(ErrorReocveryViewController::kTypesResource, kTypes);
        service().setReply(kPath, kYes);
    }
    // The video page's steps: create, delegate, video id, no tab bar, push.
    void open() {
        auto screen = ErrorReocveryViewController::createErrorRecoveryViewController();
        screen->setDelegate(opener);
        screen->setVideo_id("v42");
        screen->setHidesBottomBarWhenPushed(true);
        report = showPushed(screen);
    }
    ProblemFormViewController* form() const override { return report.get(); }
    // Compares the top screen with the report held here, so it stays usable after the report has
    // been popped.
    bool onScreen() const { return top() == report.get(); }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<ErrorReocveryViewController> report;
};

TEST_F(ErrorReportTest, OpensWithTheTitleTheEventAndTheTypesOfThePackage) {
    open();
    EXPECT_EQ(title(), "纠错");
    EXPECT_EQ(report->errorsArray(), (std::vector<std::string>{"无法播放", "内容有误", "字幕错误", "其他"}));
    // The two leading spaces belong to the label's text, so taps on it must include them.
    EXPECT_EQ(currentTypeText(), "  请选择问题反馈类型");
    EXPECT_EQ(counter(), "280");
    EXPECT_EQ(submitColor(), kGrey);
    ASSERT_FALSE(primaryEvents().empty());
    // Opening the form reports the same event to both analytics services.
    EXPECT_EQ(primaryEvents().back().name, "Collection");
    EXPECT_EQ(secondaryEvents().back().name, "Collection");

    tap("  请选择问题反馈类型");
    tap("内容有误");
    EXPECT_EQ(currentTypeText(), "  内容有误");
    EXPECT_EQ(report->problemTypesLabel()->textColor(), ui::Color::rgb255(68, 68, 68));
    EXPECT_EQ(report->errorId(), "5");  // a number in the file, as text
}

// One row of the table. type and length are the input, the rest is expected. sentType is compared
// only when sent is true, so its value in the other rows has no effect.
struct SubmitCase {
    const char* name;
    const char* type;  // none: no type chosen
    std::size_t length;
    bool sent;
    std::optional<std::string> toast;
    std::string counter;
    bool counterRed;
    bool yellow;
    int sentType;  // error_type sent
};

class ErrorReportSubmitTest : public ErrorReportTest, public ::testing::WithParamInterface<SubmitCase> {};

TEST_P(ErrorReportSubmitTest, TypeAndTextDecideWhatIsSent) {
    const auto& c = GetParam();
    open();
    if (c.type) chooseType(c.type);
    std::string typed;
    // Each 错 is one character but several bytes, so length counts characters: 280 of them bring
    // the counter to 0 and 281 to "超出1个字".
    for (std::size_t i = 0; i < c.length; ++i) typed += "错";
    if (c.length) write(typed);
    EXPECT_EQ(counter(), c.counter);
    EXPECT_EQ(counterColor(), c.counterRed ? ui::Color::red() : kGrey);
    EXPECT_EQ(submitColor(), c.yellow ? kYellow : kGrey);

    tap("提交");
    // Read before time moves on, so the message about the limit must come from the tap itself. A
    // report that is sent shows no message at this point.
    EXPECT_EQ(toast(), c.toast);
    // Time for the reply to arrive and the form to close.
    advance(1.0);
    const auto bodies = bodiesTo(kPath);
    // Stops the test on a wrong count, so that bodies[0] below is read only when it exists.
    ASSERT_EQ(bodies.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(onScreen(), !c.sent);
    EXPECT_EQ(opener->told, c.sent ? 1 : 0);
    if (c.sent) {
        EXPECT_EQ(bodies[0]["video_id"], "v42");
        // The id goes out as a number even though the form holds it as text.
        EXPECT_EQ(bodies[0]["error_type"], c.sentType);
        EXPECT_EQ(bodies[0]["error_content"], typed);
    }
    settle();
}

const std::optional<std::string> kNoToast;
const std::optional<std::string> kTooLong = "不能超过280个字！";

// Without a type nothing is sent. "无法播放" goes with 0 to 280 characters and "内容有误" with 1 to 280.
// "其他" never goes, and even 281 characters bring no message there. A yellow title is thus no
// promise that a tap sends: Optional281 and OtherOne are yellow and stay. The names become part of
// the test names, which must be plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReportSubmitTest,
    ::testing::Values(SubmitCase{"NoTypeEmpty", nullptr, 0, false, kNoToast, "280", false, false, 0},
                      SubmitCase{"NoTypeOne", nullptr, 1, false, kNoToast, "279", false, false, 0},
                      SubmitCase{"OptionalEmpty", "无法播放", 0, true, kNoToast, "280", false, true, 2},
                      SubmitCase{"OptionalOne", "无法播放", 1, true, kNoToast, "279", false, true, 2},
                      SubmitCase{"Optional280", "无法播放", 280, true, kNoToast, "0", false, true, 2},
                      SubmitCase{"Optional281", "无法播放", 281, false, kTooLong, "超出1个字", true, true, 2},
                      SubmitCase{"RequiredEmpty", "内容有误", 0, false, kNoToast, "280", false, false, 5},
                      SubmitCase{"RequiredOne", "内容有误", 1, true, kNoToast, "279", false, true, 5},
                      SubmitCase{"Required280", "内容有误", 280, true, kNoToast, "0", false, true, 5},
                      SubmitCase{"Required281", "内容有误", 281, false, kTooLong, "超出1个字", true, true, 5},
                      SubmitCase{"OtherEmpty", "其他", 0, false, kNoToast, "280", false, false, 0},
                      SubmitCase{"OtherOne", "其他", 1, false, kNoToast, "279", false, true, 0},
                      SubmitCase{"Other281", "其他", 281, false, kNoToast, "超出1个字", true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorReportTest, TitleColourFollowsTextAndTypeInEitherOrder) {
    open();
    write("a");
    EXPECT_EQ(submitColor(), kGrey);  // no type yet
    chooseType("字幕错误");
    EXPECT_EQ(submitColor(), kYellow);
    // This type needs text, so taking the text away turns the title grey again.
    erase();
    EXPECT_EQ(submitColor(), kGrey);
    chooseType("无法播放");  // needs no text
    EXPECT_EQ(submitColor(), kYellow);
    // What shows depends on the state before: yellow here, left by "无法播放", but grey in the
    // OtherEmpty case, where no earlier step had turned it yellow.
    chooseType("其他");  // leaves the colour as it was
    EXPECT_EQ(submitColor(), kYellow);
}

TEST_F(ErrorReportTest, ARefusalOrAnErrorKeepsTheFormAndTheOpenerHearsOnlyAfterThePop) {
    open();
    chooseType("字幕错误");
    write("画面花屏");

    // One form meets three replies in turn: a refusal, an error with a message of its own, and a
    // success. The text and type are entered once and must last through the first two.
    service().setReply(kPath, kNo);
    tap("提交");
    EXPECT_TRUE(loadingShows());
    advance(0.5);
    EXPECT_EQ(toast(), "提交失败");
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(opener->told, 0);
    // Lets the first message leave, so the next one read belongs to the second tap.
    settle();

    service().setReply(kPath, {200, "text/html", R"({"error_code":3,"error_message":"视频不存在"})"});
    tap("提交");
    advance(0.5);
    EXPECT_EQ(toast(), "视频不存在");
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(report->descriptionTextView()->text(), "画面花屏");
    EXPECT_EQ(currentTypeText(), "  字幕错误");
    settle();

    service().setReply(kPath, kYes);
    bool poppedFirst = false;
    // Evaluated while the opener is being told, so it records whether the report had already left
    // the top of the stack by then.
    opener->onSuccess = [&] { poppedFirst = !onScreen(); };
    tap("提交");
    advance(0.5);
    EXPECT_EQ(opener->told, 1);
    EXPECT_TRUE(poppedFirst);
    // One request for each of the three taps; a failure does not block the next attempt.
    EXPECT_EQ(bodiesTo(kPath).size(), 3u);
    const auto event = primaryEvents().back();
    EXPECT_EQ(event.name, "SubmitCorrection");
    // The event carries the id of the chosen type, not that of the video.
    EXPECT_EQ(event.attributes, (services::AnalyticsAttributes{{"correction_id", "6"}}));
    settle();
}

TEST_F(ErrorReportTest, ADoubleTapSendsOneReport) {
    // The reply takes 0.3 seconds, so the second tap falls while the first request is still under
    // way.
    service().setReply(kPath, {200, "text/html", dataReply({{"is_success", 1}}), 0.3});
    open();
    chooseType("无法播放");
    tap("提交");
    tap("提交");
    advance(1.0);
    EXPECT_EQ(bodiesTo(kPath).size(), 1u);
    EXPECT_EQ(opener->told, 1);
    settle();
}

TEST_F(ErrorReportTest, ThePanelSlidesInHalfASecondAndTheAreaAboveKeepsTheEarlierChoice) {
    std::vector<double> slides;
    // Records the duration of each animation in order, so the list's size also tells how many have
    // started.
    ui::View::setAnimationObserver([&](double duration, double) { slides.push_back(duration); });
    open();
    chooseType("无法播放");
    // One slide brings the panel up, the other takes it away after the choice.
    EXPECT_EQ(slides, (std::vector<double>{0.5, 0.5}));

    tap("  无法播放");
    auto panel = report->listView();
    // The panel hangs on the window, not on the page, so it covers the whole screen.
    ASSERT_EQ(panel->superview(), window());
    panel->layoutIfNeeded();
    const ui::Rect screen = window()->bounds();
    EXPECT_EQ(panel->frame(), screen);
    EXPECT_EQ(panel->backgroundColor(), ui::Color::black().withAlpha(0.3));
    // Four types with rows 49 high make a list of 196 at the bottom edge, and the yellow line of
    // 0.5 lies directly on top of it.
    EXPECT_EQ(panel->listTableView()->frame(), (ui::Rect{0, screen.height - 4 * 49, screen.width, 4 * 49}));
    EXPECT_EQ(panel->yellowLine()->frame(), (ui::Rect{0, screen.height - 4 * 49 - 0.5, screen.width, 0.5}));

    ui::tap(*panel->tapView());
    EXPECT_EQ(panel->backgroundColor(), ui::Color::clear());
    // The frame already holds its final value, just below the screen, while the slide is still
    // running. The panel must stay in the window until the slide ends.
    EXPECT_EQ(panel->frame().y, screen.height + 2);
    // The checks at 0.45 and 0.55 seconds lie on either side of the half second.
    advance(0.45);
    EXPECT_EQ(panel->superview(), window());  // still sliding
    advance(0.1);
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(currentTypeText(), "  无法播放");
    EXPECT_EQ(report->errorId(), "2");

    panel->dismiss(true);  // out of its window: nothing
    // Two slides from chooseType and two from opening and closing again; the last dismiss added
    // none.
    EXPECT_EQ(slides.size(), 4u);
}

// Back before the reply: the service's yes closes no screen below the report, and its opener hears
// of it, whether the reply lands during the back animation or after the report has gone.
TEST_F(ErrorReportTest, AReplyAfterBackClosesNothingElse) {
    for (const double delay : {0.2, 1.0}) {
        SCOPED_TRACE(delay);
        // This page lies directly under the report, so a second pop caused by the late reply would
        // remove it and show up below.
        auto videoPage = showPushed(std::make_shared<ZRBaseViewController>());
        auto screen = ErrorReocveryViewController::createErrorRecoveryViewController();
        screen->setDelegate(opener);
        screen->setVideo_id("v42");
        navigation()->pushViewController(screen, false);
        report = screen;
        service().setReply(kPath, {200, "text/html", dataReply({{"is_success", 1}}), delay});
        chooseType("无法播放");
        tap("提交");
        back();
        report.reset();
        // Longer than the slower reply, so in both rounds the reply has arrived before the checks.
        advance(2.0);
        EXPECT_EQ(top(), videoPage.get());
        EXPECT_EQ(navigation()->viewControllers().size(), 2u);
        settle();
    }
    // Once per round: leaving early does not keep the opener from hearing of the success.
    EXPECT_EQ(opener->told, 2);
}

}  // namespace error_report_test
}  // namespace supporttest
