/*
 * Decides from the chosen type's id and the length of the description whether a report may go out,
 * colours the submit title accordingly and sends the report through VideoCorrectionProvider. The
 * form base supplies the text, the id and the sending flag. The two change hooks touch nothing but
 * the title's colour, so submitAction checks the state again before initData builds the request.
 * The reply is handled in two parts: one tells the delegate, the other updates the screen and pops
 * it.
 */
#include "support/ErrorReocveryViewController.h"

#include <limits>

#include "core/providers/VideoCorrectionProvider.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "support/ProblemTypes.h"

namespace {

enum class Need { Optional, Required, NotSendable };

// Ids are compared as text, so "5" needs a description while "05", "7" and a missing id all come
// out as NotSendable.
Need needOf(const std::optional<std::string>& id) {
    if (!id) return Need::NotSendable;
    if (*id == "1" || *id == "2" || *id == "3" || *id == "4") return Need::Optional;
    if (*id == "5" || *id == "6") return Need::Required;
    return Need::NotSendable;
}

}  // namespace

std::shared_ptr<ErrorReocveryViewController> ErrorReocveryViewController::createErrorRecoveryViewController() {
    return std::make_shared<ErrorReocveryViewController>();
}

ErrorReocveryViewController::ErrorReocveryViewController() { setTitle("纠错"); }
ErrorReocveryViewController::~ErrorReocveryViewController() = default;

void ErrorReocveryViewController::viewDidLoad() {
    ZRBaseViewController::viewDidLoad();
    UsageEvent::send("Collection");
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
    buildForm("提交", {0, 0, 48, 27}, "请在此输入问题描述，我们将不断为您改进！");
    readingLocalData(kTypesResource);
}

void ErrorReocveryViewController::typeDidChange() {
    switch (needOf(errorId())) {
    case Need::Optional: setSubmitTitleColor(VelloraColor::themeYellowColor()); break;
    case Need::Required:
        setSubmitTitleColor(textLength() > 0 ? VelloraColor::themeYellowColor() : greyTitleColor());
        break;
    case Need::NotSendable: break;
    }
}

void ErrorReocveryViewController::textDidChange() {
    setSubmitTitleColor(textLength() > 0 && errorId() ? VelloraColor::themeYellowColor() : greyTitleColor());
}

void ErrorReocveryViewController::submitAction() {
    // Stops a second tap from sending the report again while the first is under way.
    if (isSending()) return;
    const std::size_t n = textLength();
    const Need need = needOf(errorId());
    if (need == Need::NotSendable) return;
    if (need == Need::Required && n == 0) return;
    // A text of exactly kMaxLength passes; one character more shows the toast and keeps the form
    // open.
    if (n > kMaxLength) return userInteractionSolution(kTooLongToast);
    initData();
}

void ErrorReocveryViewController::initData() {
    showProgressHUD();
    setSending(true);
    auto provider = std::make_shared<VideoCorrectionProvider>();
    videoCorrectionProvider_ = provider;
    provider->video_id = video_id_;
    provider->error_type = ProblemTypes::requestNumber(errorIdValue(), std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max());
    provider->error_content = descriptionTextView()->text();
    // The first handler captures a copy of the weak delegate and not the screen, so it does not
    // depend on self; when reportTo yields no delegate, the success goes untold.
    provider->requestVideoCorrectionHandler(completionFor(
        this, screencompletion::keepAfter([delegate = delegate_](bool isSuccess) {
            if (!isSuccess) return;
            if (auto* d = screencompletion::reportTo(delegate)) d->showSubmitSuccessInfo();
        }),
        [](const auto& self, bool isSuccess) {
            // Cleared before the result is looked at, so a refused report can be sent again from
            // the same form. The error handler below clears it for the same reason.
            self->setSending(false);
            if (!isSuccess) return self->userInteractionSolution(kRefusedToast);
            UsageEvent::send("SubmitCorrection",
                             services::AnalyticsAttributes{{"correction_id", self->errorId().value_or("")}});
            screencompletion::popSelf(*self);
        },
        [](const auto& self, const foundation::Error&) { self->setSending(false); }));
}
