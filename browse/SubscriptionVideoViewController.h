#pragma once
// The followed-subjects editor ("管理订阅"): loads the subjects with their grades and the grades
// followed now, lets the user tick up to six grades, and saves the whole list with "保存" or on
// leaving. A successful save asks the home page to reload its rows when the screen closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/SubscriptionRightViewController.h"
#include "browse/SubscriptionleftViewController.h"
#include "core/records/SubscriptionVideoModel.h"
#include "shell/ZRBaseViewController.h"

namespace ui {
class BarButtonItem;
}
class GetSubscriptionListProvider;
class UserSubscriptionProvider;

class SubscriptionVideoViewController : public ZRBaseViewController,
                                        public SubscriptionleftDelegate,
                                        public SubscriptionRightDelegate {
public:
    static constexpr int kMaxSubscriptions = SubscriptionRightViewController::kMaxSubscriptions;
    static constexpr const char* kSavedToast = "订阅成功!";
    static constexpr const char* kSaveFailedToast = "订阅失败,请稍后重试";

    static std::shared_ptr<SubscriptionVideoViewController> createSubscriptionVideoView();
    SubscriptionVideoViewController();
    ~SubscriptionVideoViewController() override;

    void viewDidLoad() override;
    // Unchanged: lets the screen go; changed: keeps it and asks whether to save.
    bool navigationShouldPopOnBackButton() override;

    void showSubscriptionRightViewWithGradeList(const std::vector<GradeEntity>& gradeList,
                                                std::int64_t SubIndex) override;
    void saveSubsrcriptionVideoWithSubjectIndex(std::int64_t subjectIndex, std::int64_t withGradeIndex,
                                                bool has_Subscription) override;
    // The "保存" button.
    void saveButtonAction();

    // The loaded record; its subscription_ids is the working list, as texts.
    const std::optional<SubscriptionVideoModel>& model() const { return model_; }
    bool isUpdateSubscription() const { return isUpdateSubscription_; }

    std::vector<std::string> workingList() const;
    bool hasChanges() const;
    const std::shared_ptr<SubscriptionleftViewController>& subscriptionLeftView() const {
        return subscriptionLeftView_;
    }
    const std::shared_ptr<SubscriptionRightViewController>& subscriptionRightView() const {
        return subscriptionRightView_;
    }
    const std::shared_ptr<ui::BarButtonItem>& saveButtonItem() const { return saveButtonItem_; }

private:
    void requestSubscriptionList();
    void layoutView();
    void installSaveButton();
    // Sends the working list; `done` hears whether the service took it.
    void saveSubscription(std::function<void(bool saved)> done);
    void leave();

    std::shared_ptr<GetSubscriptionListProvider> subscriptionListProvider_;
    std::shared_ptr<UserSubscriptionProvider> userSubscriptionProvider_;
    std::shared_ptr<SubscriptionleftViewController> subscriptionLeftView_;
    std::shared_ptr<SubscriptionRightViewController> subscriptionRightView_;
    std::shared_ptr<ui::BarButtonItem> saveButtonItem_;
    std::optional<SubscriptionVideoModel> model_;
    std::vector<std::string> oldSubscription_ids_;
    bool isUpdateSubscription_ = false;
};
