#pragma once
// The grade pane of the followed-subjects editor: the grades of one subject with their check
// marks. A tap flips a grade and reports it to the editor; a grade beyond the limit is refused.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/records/GradeEntity.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseTableViewController.h"

// Posted by the editor after each change; its user info is the working list of grade ids.
inline constexpr char SubscriptionCountNotification[] = "SubscriptionCountNotification";

class SubscriptionRightDelegate {
public:
    virtual ~SubscriptionRightDelegate() = default;
    virtual void saveSubsrcriptionVideoWithSubjectIndex(std::int64_t subjectIndex, std::int64_t withGradeIndex,
                                                        bool has_Subscription) = 0;
};

class SubscriptionRightViewController : public ZRBaseTableViewController {
public:
    static constexpr int kMaxSubscriptions = 6;
    static constexpr const char* kReuseIdentifier = "gradeIdentifier";
    static constexpr const char* kLimitToast = "你最多只能订阅%d个";

    static std::shared_ptr<SubscriptionRightViewController> createSubscriptionRightViewWithGradeList(
        std::vector<GradeEntity> gradeList, std::int64_t withSubjectIndex);
    SubscriptionRightViewController();

    void viewDidLoad() override;
    void reloadSubscriptionRightViewDataWithGradeList(std::vector<GradeEntity> gradeList,
                                                      std::int64_t withSubjectIndex);

    ui::TableView& srGradeTableView() { return *tableView(); }
    // Set by the subscription screen that shows the list.
    void setDelegate(ui::WeakRef<SubscriptionRightDelegate> delegate) { delegate_ = delegate; }
    void setHas_subscription(bool hasSubscription) { has_subscription_ = hasSubscription; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    static void showFollowed(ui::TableViewCell& cell, bool followed);
    foundation::ObserverToken countObserver_;
    std::vector<GradeEntity> gradeList_;
    std::int64_t subjectIndex_ = 0;
    bool has_subscription_ = false;  // one more grade may be ticked
    ui::WeakRef<SubscriptionRightDelegate> delegate_;
};
