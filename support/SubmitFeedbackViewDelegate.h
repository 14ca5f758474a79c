#pragma once
// The opener of the feedback form: a feedback was sent and the form has left.
class SubmitFeedbackViewDelegate {
public:
    virtual ~SubmitFeedbackViewDelegate() = default;
    virtual void showSubmitFeedbackSuccessInfo() = 0;
};
