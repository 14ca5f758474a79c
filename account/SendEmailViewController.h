#pragma once
// The sent-mail screen of the password recovery ("忘记密码"): tells the user that the reset link
// went to the address, and offers to send it again once a 60-second countdown has run out.
//
// The resend button shows the countdown: grey and disabled with "N秒后可重新发送邮件" while
// counting, yellow and enabled with "重新发送邮件" when ready. The repeating 1.0 s timer starts
// when the view loads; at 0 it is paused (its next fire put off indefinitely) and a resend fires
// it at once, so the count starts again at 60. The timer holds the screen weakly and is
// invalidated with it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "shell/ZRBaseViewController.h"

namespace foundation {
class Timer;
}
class UserForgotPasswordProvider;

class SendEmailViewController : public ZRBaseViewController {
public:
    static constexpr std::int64_t kCountdownSeconds = 60;
    static constexpr double kTickInterval = 1.0;

    static std::shared_ptr<SendEmailViewController> sendEmailViewControllerWithEmail(
        const std::optional<std::string>& email);
    SendEmailViewController();
    ~SendEmailViewController() override;

    // The address the mail went to; sent again on resend.
    const std::optional<std::string>& eMailName() const { return eMailName_; }
    const std::shared_ptr<foundation::Timer>& cdTimer() const { return cdTimer_; }
    const std::shared_ptr<ui::Button>& sendEmailButton() const { return sendEmailButton_; }

    void viewDidLoad() override;

    // The resend button (only while enabled).
    void sendEmailButtonAction();
    // One tick of the countdown.
    void countdownAction(foundation::Timer& timer);
    // The counting state: grey, disabled, "N秒后可重新发送邮件".
    void reloadButtonTitle(std::int64_t seconds);
    // Sends the address again, without the loading overlay.
    void requestData();

private:
    void layoutViews();
    std::optional<std::string> eMailName_;
    // Seconds left before the mail may be sent again.
    std::int64_t countdownNum_ = 0;
    std::shared_ptr<foundation::Timer> cdTimer_;
    std::shared_ptr<ui::Button> sendEmailButton_;
    // The request of the last resend.
    std::shared_ptr<UserForgotPasswordProvider> forgotPawProvider_;
};
