/*
 * Builds the feedback form, checks the entry and sends it as a new feedback. Changes of type or
 * text recolour the submit title, while submitAction makes the binding checks before send runs. A
 * sending flag, set before the request and cleared by both outcomes, holds off a second submit in
 * between.
 */
#include "support/SubmitFeedbackViewController.h"

#include <limits>

#include "core/providers/FeedBackProvider.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "support/FeedbackIds.h"
#include "support/ProblemTypes.h"

SubmitFeedbackViewController::SubmitFeedbackViewController() = default;
SubmitFeedbackViewController::~SubmitFeedbackViewController() = default;

void SubmitFeedbackViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    view().setBackgroundColor(ui::Color::rgb255(250, 250, 250));
    buildForm("提交反馈", {}, "请告诉维洛拉您具体遇到的问题或想反馈的意见等");
    readingLocalData(kTypesResource);
}

void SubmitFeedbackViewController::buttonRule() {
    // The colour is only a hint: a text over the limit still turns the title yellow and is refused
    // in submitAction.
    setSubmitTitleColor(errorId() && textLength() > 0 ? VelloraColor::themeYellowColor() : greyTitleColor());
}

void SubmitFeedbackViewController::submitAction() {
    if (isSending()) return;
    foundation::log("提交反馈");
    if (!errorId()) return;
    const std::size_t n = textLength();
    if (n == 0) return;
    if (n > kMaxLength) return userInteractionSolution(kTooLongToast);
    send();
}

void SubmitFeedbackViewController::send() {
    // Dereferencing errorId relies on the test in submitAction, so send must not be called without
    // it.
    UsageEvent::send("FeedbackType", services::AnalyticsAttributes{{"type", *errorId()}});
    showProgressHUD();
    // Both handlers below must clear this flag again; if one did not, submitAction would return at
    // once from then on.
    setSending(true);
    auto provider = std::make_shared<FeedBackProvider>();
    feedBackProvider_ = provider;
    provider->feedback_type_id = ProblemTypes::requestNumber(errorIdValue(), std::numeric_limits<std::int64_t>::min(),
                                                             std::numeric_limits<std::int64_t>::max());
    provider->content = descriptionTextView()->text();
    provider->requestFeedBackHandler(completionFor(
        this,
        screencompletion::keep(
            [](const FeedbackEntity& result) {
                // A reply without a thread id leaves nothing to remember.
                if (result.feedback_id && !result.feedback_id->empty()) FeedbackIds::append(*result.feedback_id);
            },
            [delegate = delegate_](const FeedbackEntity&) {
                if (auto* d = screencompletion::reportTo(delegate)) d->showSubmitFeedbackSuccessInfo();
            }),
        [](const auto& self, const FeedbackEntity&) {
            self->setSending(false);
            UsageEvent::send("SubmitFeedback",
                             services::AnalyticsAttributes{{"feedbackId", self->errorId().value_or("")}});
            screencompletion::popSelf(*self);
        },
        [](const auto& self, const foundation::Error&) { self->setSending(false); }));
}
