/*
 * Lists the grades of one subject and lets each be ticked or unticked. The pane works on its own
 * copy of the grades: a tap flips the copy, redraws the mark and tells the delegate, which keeps
 * the full list for all subjects. The delegate's answer comes back as a notification carrying that
 * list, from which the pane works out whether one more tick is allowed.
 */
#include "browse/SubscriptionRightViewController.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/VelloraColor.h"

std::shared_ptr<SubscriptionRightViewController>
SubscriptionRightViewController::createSubscriptionRightViewWithGradeList(std::vector<GradeEntity> gradeList,
                                                                          std::int64_t withSubjectIndex) {
    auto pane = std::make_shared<SubscriptionRightViewController>();
    pane->gradeList_ = std::move(gradeList);
    pane->subjectIndex_ = withSubjectIndex;
    return pane;
}

SubscriptionRightViewController::SubscriptionRightViewController() {
    // The token ends the observation with the pane.
    countObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        SubscriptionCountNotification, [this](const foundation::Notification& note) {
            // User info that is missing or not an array counts as 0 ids, which leaves ticking
            // allowed.
            const auto count = note.userInfo && note.userInfo->is_array() ? note.userInfo->size() : 0;
            foundation::log("SubscriptionCountNotification: " +
                            (note.userInfo ? note.userInfo->dump() : std::string("null")));
            // With 5 ids a sixth grade may still be ticked; with 6 the flag turns false and the
            // next tick is refused.
            has_subscription_ = count < kMaxSubscriptions;
        });
}

void SubscriptionRightViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    view().setBackgroundColor(ui::Color::rgb255(255, 255, 255));
    tableView()->setBackgroundColor(ui::Color::rgb255(255, 255, 255));
}

void SubscriptionRightViewController::reloadSubscriptionRightViewDataWithGradeList(std::vector<GradeEntity> grades,
                                                                                   std::int64_t withSubjectIndex) {
    gradeList_ = std::move(grades);
    subjectIndex_ = withSubjectIndex;
    // Before the view is loaded only the data is replaced.
    if (isViewLoaded()) tableView()->reloadData();
}

std::int64_t SubscriptionRightViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(gradeList_.size());
}

void SubscriptionRightViewController::showFollowed(ui::TableViewCell& cell, bool followed) {
    cell.setAccessoryType(followed ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    auto mark = std::make_shared<ui::ImageView>(ui::Image::named("btn_select_normal"));
    mark->setHighlightedImage(ui::Image::named("btn_select_press"));
    // The same image view carries both pictures, and its highlighted state picks the one for a
    // followed grade.
    mark->setHighlighted(followed);
    cell.setAccessoryView(mark);
}

ui::TableViewCellPtr SubscriptionRightViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kReuseIdentifier);
        cell->setBackgroundColor(ui::Color::clear());
        cell->textLabel().setTextColor(VelloraColor::LabelTitleColor());
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The cast turns a negative row into a huge number, so this one test refuses rows on both
    // sides of the range.
    if (row < gradeList_.size()) {
        cell->textLabel().setText(gradeList_[row].grade_name.value_or(""));
        showFollowed(*cell, gradeList_[row].is_subscription);
    }
    return cell;
}

void SubscriptionRightViewController::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= gradeList_.size()) return;
    GradeEntity& grade = gradeList_[row];
    // The limit stops ticking only: a followed grade can be unticked at 6, which is how the user
    // makes room for another.
    if (!grade.is_subscription && !has_subscription_) {
        char text[64];
        // The limit 6 gives 25 bytes of UTF-8 text, and snprintf cuts a longer one to fit the
        // buffer.
        std::snprintf(text, sizeof text, kLimitToast, kMaxSubscriptions);
        userInteractionSolution(text);
        return;
    }
    // The flip goes into the list first, so a cell drawn again later shows the new state even when
    // no cell is at hand now.
    grade.is_subscription = !grade.is_subscription;
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) showFollowed(*cell, grade.is_subscription);
    if (auto* d = delegate_.get())
        d->saveSubsrcriptionVideoWithSubjectIndex(subjectIndex_, indexPath.row, grade.is_subscription);
}
