#pragma once
// The feedback form: a problem type from the package's list and a text of up to 280 characters,
// sent to open a new thread. The new thread's id is remembered under feedbackIds; the form then
// pops and tells its delegate.
#include <memory>

#include "platform/ui/WeakRef.h"
#include "support/ProblemFormViewController.h"
#include "support/SubmitFeedbackViewDelegate.h"

class FeedBackProvider;

class SubmitFeedbackViewController : public ProblemFormViewController {
public:
    static constexpr const char* kTypesResource = "feedback_type";

    SubmitFeedbackViewController();
    ~SubmitFeedbackViewController() override;

    void viewDidLoad() override;

    SubmitFeedbackViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<SubmitFeedbackViewDelegate> delegate) { delegate_ = delegate; }
    const std::shared_ptr<FeedBackProvider>& feedBackProvider() const { return feedBackProvider_; }

    void submitAction() override;

protected:
    void typeDidChange() override { buttonRule(); }
    void textDidChange() override { buttonRule(); }

private:
    void buttonRule();
    void send();

    ui::WeakRef<SubmitFeedbackViewDelegate> delegate_;
    std::shared_ptr<FeedBackProvider> feedBackProvider_;
};
