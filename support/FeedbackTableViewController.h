#pragma once
// The feedback list ("意见反馈"): the threads sent from this device as the service reports them at
// every appearance, each marked while it holds an unread answer; a thread opens its messages and
// "新建反馈" opens the form. A list without unread answers clears the stored record's
// feedback_has_new_reply. Only the reply to the latest request is shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/FeedbackEntity.h"
#include "platform/ui/Button.h"
#include "shell/ZRBaseTableViewController.h"
#include "support/SubmitFeedbackViewDelegate.h"

class GetFeedbackListProvider;

class FeedbackTableViewController : public ZRBaseTableViewController, public SubmitFeedbackViewDelegate {
public:
    static constexpr const char* kSubmittedToast = "提交反馈成功！";
    static constexpr double kBarHeight = 52;

    FeedbackTableViewController();
    ~FeedbackTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<GetFeedbackListProvider>& getFeedbackListProvider() const { return getFeedbackListProvider_; }
    const std::shared_ptr<ui::View>& opinionView() const { return opinionView_; }
    const std::shared_ptr<ui::Button>& opinionButton() const { return opinionButton_; }

    void showSubmitFeedbackSuccessInfo() override;
    // "新建反馈".
    void newFeedbackAction();
    // Clears the stored unread flag when no thread shown holds an unread answer.
    static void isStillHasNewReply(const std::vector<FeedbackEntity>& list);

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void requestList();

    std::shared_ptr<GetFeedbackListProvider> getFeedbackListProvider_;
    std::shared_ptr<ui::View> opinionView_;
    std::shared_ptr<ui::Button> opinionButton_;
    std::vector<FeedbackEntity> opinionsArray_;
    std::vector<std::string> opinionsIdArray_;
};
