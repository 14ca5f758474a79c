/*
 * Pairs a subject table with the delegate interface through which it reports a choice. The table
 * owns its list and holds the delegate weakly, so the editor can own the pane without a cycle.
 */
#pragma once
// The subject pane of the followed-subjects editor: one row per subject; a tap hands the
// subject's grades to the editor.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/records/SubscriptionVideoEntity.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseTableViewController.h"

class SubscriptionleftDelegate {
public:
    virtual ~SubscriptionleftDelegate() = default;
    // SubIndex is the subject's row, counted from 0. The editor passes it to the grade pane, which
    // sends it back with each tick so that the right subject is updated.
    virtual void showSubscriptionRightViewWithGradeList(const std::vector<GradeEntity>& gradeList,
                                                        std::int64_t SubIndex) = 0;
};

class SubscriptionleftViewController : public ZRBaseTableViewController {
public:
    static constexpr double kRowHeight = 54;
    static constexpr const char* kReuseIdentifier = "subjectIdentifier";

    // Takes the list by value and moves it into the pane.
    static std::shared_ptr<SubscriptionleftViewController> createSubscriptionLeftViewWithSubjectList(
        std::vector<SubscriptionVideoEntity> subjectList);

    void viewDidLoad() override;

    ui::TableView& slSubjectTableview() { return *tableView(); }
    // Must be set before a tap can have an effect; without a delegate the choice is dropped.
    void setDelegate(ui::WeakRef<SubscriptionleftDelegate> delegate) { delegate_ = delegate; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<SubscriptionVideoEntity> subjectList_;
    ui::WeakRef<SubscriptionleftDelegate> delegate_;
};
