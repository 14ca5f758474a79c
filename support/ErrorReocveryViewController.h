#pragma once
// The video error report ("纠错"): the user picks the kind of fault, describes it in up to 280
// characters and sends it for the video given by the opener. Types "1" to "4" may be sent without
// a description, "5" and "6" need one, other types are never sent. Only the service's yes counts
// as a sent report: the screen then pops and tells its delegate.
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/WeakRef.h"
#include "support/ErrorRecoveryViewDelegate.h"
#include "support/ProblemFormViewController.h"

class VideoCorrectionProvider;

class ErrorReocveryViewController : public ProblemFormViewController {
public:
    static constexpr const char* kTypesResource = "video_error_type";
    static constexpr const char* kRefusedToast = "提交失败";

    // The opener then sets delegate and video_id, hides the tab bar and pushes it.
    static std::shared_ptr<ErrorReocveryViewController> createErrorRecoveryViewController();
    ErrorReocveryViewController();
    ~ErrorReocveryViewController() override;

    void viewDidLoad() override;

    const std::string& video_id() const { return video_id_; }
    void setVideo_id(std::string videoId) { video_id_ = std::move(videoId); }
    ErrorRecoveryViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<ErrorRecoveryViewDelegate> delegate) { delegate_ = delegate; }
    const std::shared_ptr<VideoCorrectionProvider>& videoCorrectionProvider() const { return videoCorrectionProvider_; }

    void submitAction() override;
    // Sends the report.
    void initData();

protected:
    void typeDidChange() override;
    void textDidChange() override;

private:
    std::string video_id_;
    ui::WeakRef<ErrorRecoveryViewDelegate> delegate_;
    std::shared_ptr<VideoCorrectionProvider> videoCorrectionProvider_;
};
