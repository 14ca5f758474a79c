#pragma once
// The opener of the error report: a report was sent and the report screen has left.
class ErrorRecoveryViewDelegate {
public:
    virtual ~ErrorRecoveryViewDelegate() = default;
    virtual void showSubmitSuccessInfo() = 0;
};
