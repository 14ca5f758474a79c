/*
 * Shows the subjects as a table and passes a tapped subject's grades to the delegate. The list is
 * handed over at creation, before the view loads, and viewDidLoad reloads the table from it.
 */
#include "browse/SubscriptionleftViewController.h"

#include "platform/ui/TableViewCell.h"
#include "shell/VelloraColor.h"

std::shared_ptr<SubscriptionleftViewController>
SubscriptionleftViewController::createSubscriptionLeftViewWithSubjectList(
    std::vector<SubscriptionVideoEntity> subjectList) {
    auto pane = std::make_shared<SubscriptionleftViewController>();
    pane->subjectList_ = std::move(subjectList);
    return pane;
}

void SubscriptionleftViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    tableView()->setRowHeight(kRowHeight);
    tableView()->reloadData();
    // Row 0 is marked because the editor opens its grade pane with the first subject; an empty
    // list has no row to select.
    if (!subjectList_.empty())
        tableView()->selectRowAtIndexPath(ui::IndexPath{0, 0}, false, ui::TableViewScrollPosition::None);
}

std::int64_t SubscriptionleftViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(subjectList_.size());
}

ui::TableViewCellPtr SubscriptionleftViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
        cell->setBackgroundColor(ui::Color::clear());
        // The white background and the yellow highlighted text below are what mark the chosen
        // subject, since a row otherwise has a clear background and grey text.
        auto selected = std::make_shared<ui::View>();
        selected->setBackgroundColor(ui::Color::rgb255(255, 255, 255));
        cell->setSelectedBackgroundView(selected);
        cell->textLabel().setTextColor(ui::Color::rgb255(153, 153, 153));
        cell->textLabel().setHighlightedTextColor(VelloraColor::themeYellowColor());
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative row becomes a huge unsigned number and fails this test, leaving the text
    // untouched.
    if (row < subjectList_.size()) cell->textLabel().setText(subjectList_[row].subject_name.value_or(""));
    return cell;
}

void SubscriptionleftViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= subjectList_.size()) return;
    // A subject without a grade list sends an empty one, which clears the grade pane.
    if (auto* d = delegate_.get())
        d->showSubscriptionRightViewWithGradeList(subjectList_[row].grade_list.value_or(std::vector<GradeEntity>{}),
                                                  indexPath.row);
}
