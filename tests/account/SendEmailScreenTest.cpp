// The sent-mail screen of the password recovery: the resend button counts down from 60 once a
// second, turns ready at 0 with its timer paused, and a resend sends the address again and starts
// counting at 60 at once; the timer does not keep the screen and goes with it.
#include <memory>

#include "account/SendEmailViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "shell/VelloraColor.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace send_email_screen_test {

constexpr char kForgotPath[] = "/user/forgot_password.aspx";

class SendEmailScreenTest : public SignInTest {
protected:
    std::shared_ptr<SendEmailViewController> open(const std::string& email) {
        return showPushed(SendEmailViewController::sendEmailViewControllerWithEmail(email));
    }

    // The resend button reads `title`: grey and disabled while counting, yellow and enabled when
    // ready.
    void expectButton(const SendEmailViewController& screen, const std::string& title, bool ready) {
        const auto& button = *screen.sendEmailButton();
        EXPECT_EQ(button.currentTitle(), title);
        EXPECT_TRUE(shows(title));
        EXPECT_EQ(button.isEnabled(), ready) << title;
        EXPECT_EQ(button.backgroundColor(), ready ? VelloraColor::themeYellowColor() : VelloraColor::ButtonGrayColor())
            << title;
    }
};

TEST_F(SendEmailScreenTest, CountsDownFromSixtyAndAResendStartsAgainAtOnce) {
    reply(kForgotPath, Json{{"fgt_result", 1}});
    auto screen = open("Student@example.com");
    EXPECT_EQ(title(), "忘记密码");
    EXPECT_TRUE(shows("我们已将重设密码的链接发送到您的邮箱,请登录邮箱完成修改"));
    expectButton(*screen, "60秒后可重新发送邮件", false);
    tap("60秒后可重新发送邮件");  // disabled: nothing is sent
    advance(1.0);
    expectButton(*screen, "59秒后可重新发送邮件", false);
    advance(58.9);
    expectButton(*screen, "1秒后可重新发送邮件", false);
    advance(0.1);
    expectButton(*screen, "重新发送邮件", true);
    advance(30.0);
    expectButton(*screen, "重新发送邮件", true);  // paused, not counting on
    EXPECT_EQ(service().requestCount(), 0u);

    tap("重新发送邮件");
    expectButton(*screen, "60秒后可重新发送邮件", false);
    EXPECT_FALSE(loadingShows());
    waitForReplies();
    ASSERT_EQ(bodiesTo(kForgotPath).size(), 1u);
    EXPECT_EQ(bodiesTo(kForgotPath)[0]["login_name"], "Student@example.com");
    EXPECT_EQ(events(), std::vector<std::string>{"ResendEmail"});
    EXPECT_EQ(toast(), std::nullopt);
    advance(1.0);
    expectButton(*screen, "59秒后可重新发送邮件", false);
    advance(59.0);
    expectButton(*screen, "重新发送邮件", true);
}

// The countdown runs on the loop's clock, which does not follow the wall clock: set back a year or
// on a year while it counts, it neither holds the countdown nor ends it early.
TEST_F(SendEmailScreenTest, AJumpOfTheWallClockNeitherHoldsNorEndsTheCountdown) {
    auto& loop = foundation::RunLoop::main();
    for (const double jump : {-365.0 * 86400, 365.0 * 86400}) {
        SCOPED_TRACE(jump);
        auto screen = open("student@example.com");
        advance(10.0);
        loop.setWallClockOffset(jump);
        advance(1.0);
        expectButton(*screen, "49秒后可重新发送邮件", false);
        advance(48.0);
        expectButton(*screen, "1秒后可重新发送邮件", false);
        advance(1.0);
        expectButton(*screen, "重新发送邮件", true);
        loop.setWallClockOffset(0);
        back();
        advance(1.0);
    }
}

TEST_F(SendEmailScreenTest, AResendErrorShowsItsTextAndLeavesTheCountdown) {
    refuse(kForgotPath, "邮件发送失败");
    auto screen = open("student@example.com");
    advance(60.0);
    tap("重新发送邮件");
    waitForReplies();
    EXPECT_EQ(toast(), "邮件发送失败");
    expectButton(*screen, "60秒后可重新发送邮件", false);
    advance(1.0);
    expectButton(*screen, "59秒后可重新发送邮件", false);
}

TEST_F(SendEmailScreenTest, LeavingTheScreenFreesItAndStopsTheTimer) {
    for (const double leaveAfter : {5.0, 60.0}) {  // counting, and ready with the timer paused
        SCOPED_TRACE(leaveAfter);
        std::weak_ptr<SendEmailViewController> screen = open("student@example.com");
        std::weak_ptr<foundation::Timer> timer = screen.lock()->cdTimer();
        ASSERT_FALSE(timer.expired());
        advance(leaveAfter);
        back();
        advance(1.0);
        EXPECT_TRUE(screen.expired()) << "the timer must not keep the screen";
        EXPECT_TRUE(timer.expired()) << "the timer goes with the screen";
        EXPECT_EQ(foundation::RunLoop::main().pendingCount(), 0u) << "no tick left to run";
    }
}

}  // namespace send_email_screen_test
}  // namespace signintest
