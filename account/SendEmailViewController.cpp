/*
 * Drives the wait between two reset mails with one repeating timer and one counter. viewDidLoad
 * sets the counter, builds the views and starts the timer; countdownAction then counts down and
 * retitles the button until it becomes pressable. At that point the timer is paused rather than
 * ended, and a press sends the address again and resumes the same timer, which disables the button
 * once more. The counter has to be set before the views are built, because the button takes its
 * first title from it.
 */
#include "account/SendEmailViewController.h"

#include "core/providers/UserForgotPasswordProvider.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"

SendEmailViewController::SendEmailViewController() = default;

SendEmailViewController::~SendEmailViewController() {
    // Null when the view was never loaded, as the timer is created in viewDidLoad.
    if (cdTimer_) cdTimer_->invalidate();
}

std::shared_ptr<SendEmailViewController> SendEmailViewController::sendEmailViewControllerWithEmail(
    const std::optional<std::string>& email) {
    auto controller = std::make_shared<SendEmailViewController>();
    controller->eMailName_ = email;
    return controller;
}

void SendEmailViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    setTitle("忘记密码");
    countdownNum_ = kCountdownSeconds;
    layoutViews();
    auto weak = ui::weakSelf(this);
    cdTimer_ = foundation::Timer::scheduledTimer(kTickInterval, true, [weak](foundation::Timer& timer) {
        if (auto self = weak.lock()) self->countdownAction(timer);
    });
}

void SendEmailViewController::layoutViews() {
    const double width = view().width() - 20;

    auto heading = std::make_shared<ui::Label>(ui::Rect{10, 30, width, 40});
    heading->setBackgroundColor(ui::Color::clear());
    heading->setFont(ui::Font::boldSystemFont(20));
    heading->setText("忘记密码");
    view().addSubview(heading);

    auto message = std::make_shared<ui::Label>();
    message->setBackgroundColor(ui::Color::clear());
    message->setFont(ui::Font::systemFont(15));
    message->setNumberOfLines(0);
    message->setText("我们已将重设密码的链接发送到您的邮箱,请登录邮箱完成修改");
    // The height is measured for the given width, so text, font and the unlimited line count must
    // be set first. The button hangs below it and moves down when the message wraps to more lines.
    message->setFrame({10, heading->bottom() + 10, width, message->intrinsicHeightForWidth(width)});
    view().addSubview(message);

    sendEmailButton_ = std::make_shared<ui::Button>(ui::Rect{10, message->bottom() + 15, width, 50});
    sendEmailButton_->setTitleColor(ui::Color::whiteColor());
    // Needs sendEmailButton_ to exist already; it puts the new button straight into the disabled
    // counting state.
    reloadButtonTitle(countdownNum_);
    auto weak = ui::weakSelf(this);
    sendEmailButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->sendEmailButtonAction();
    });
    view().addSubview(sendEmailButton_);
}

void SendEmailViewController::reloadButtonTitle(std::int64_t seconds) {
    sendEmailButton_->setBackgroundColor(VelloraColor::ButtonGrayColor());
    sendEmailButton_->setTitle(std::to_string(seconds) + "秒后可重新发送邮件");
    sendEmailButton_->setEnabled(false);
}

void SendEmailViewController::countdownAction(foundation::Timer& timer) {
    --countdownNum_;
    // Starting from 60, the first tick shows 59 and the sixtieth reaches 0 and falls through to
    // the ready state.
    if (countdownNum_ > 0) return reloadButtonTitle(countdownNum_);
    sendEmailButton_->setBackgroundColor(VelloraColor::themeYellowColor());
    sendEmailButton_->setTitle("重新发送邮件");
    sendEmailButton_->setEnabled(true);
    timer.pauseTimer();
    // One more than the full count, because resuming fires a tick at once: 61 becomes 60, and the
    // button shows a full 60 seconds again.
    countdownNum_ = kCountdownSeconds + 1;
}

void SendEmailViewController::sendEmailButtonAction() {
    requestData();
    UsageEvent::send("ResendEmail");
    // The count restarts without waiting for the reply, so a failed resend also has to wait the
    // full time. The immediate tick disables the button, which keeps a second press from sending
    // another mail.
    if (cdTimer_) cdTimer_->resumeTimer();
}

void SendEmailViewController::requestData() {
    auto provider = std::make_shared<UserForgotPasswordProvider>();
    // Replaces the provider of the previous resend.
    forgotPawProvider_ = provider;
    provider->login_name = eMailName_;
    // Only an error shows: its text as a toast.
    provider->requestUserForgotPasswordHandler(completionFor(this, screencompletion::NoStep{}));
}
