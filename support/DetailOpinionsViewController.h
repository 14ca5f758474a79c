#pragma once
// One feedback thread ("反馈详情"): the feedback, then its messages in the service's order, loaded
// at every appearance and after each reply sent from the reply bar at the bottom. Showing the
// keyboard also scrolls the newest message to the top of the table, as far as its content allows.
// A failed reply puts the sent text back into the bar.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/records/FeedbackDetailModel.h"
#include "shell/ZRBaseTableViewController.h"

class GetFeedbackDetailProvider;
class ReplyBar;
class ReplyFeedbackProvider;

class DetailOpinionsViewController : public ZRBaseTableViewController {
public:
    static constexpr double kScrollDuration = 0.3;
    static constexpr const char* kRepliedToast = "回复成功";

    DetailOpinionsViewController();
    ~DetailOpinionsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The thread shown: set by the opener before the push.
    const std::string& feedback_id() const { return feedback_id_; }
    void setFeedback_id(std::string feedbackId) { feedback_id_ = std::move(feedbackId); }
    const std::shared_ptr<GetFeedbackDetailProvider>& getFeedbackDetailProvider() const {
        return getFeedbackDetailProvider_;
    }
    const std::shared_ptr<ReplyFeedbackProvider>& replyFeedbackProvider() const { return replyFeedbackProvider_; }
    const std::shared_ptr<ReplyBar>& replyBar() const { return replyBar_; }

    // Loads the thread.
    void requestData();
    // The bar's "回复".
    void sendCommentAction();

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
    void scrollToNewestMessage();

    std::string feedback_id_;
    FeedbackDetailModel detailModel_;
    std::shared_ptr<GetFeedbackDetailProvider> getFeedbackDetailProvider_;
    std::shared_ptr<ReplyFeedbackProvider> replyFeedbackProvider_;
    std::shared_ptr<ReplyBar> replyBar_;
};
