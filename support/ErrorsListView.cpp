/*
 * Shows a list of names at the bottom of the panel and hands the chosen name and id to the
 * delegate. The constructor makes the table, the line and the tap area, but their places wait for
 * creastListTableView, because the table's height depends on how many names the owner has put in
 * listArray. The table callbacks read that same array, so a change to it needs another
 * creastListTableView call to fit the height and reload the rows.
 */
#include "support/ErrorsListView.h"

#include "platform/foundation/Device.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/SlidingSheet.h"
#include "shell/VelloraColor.h"
#include "support/ErrorListTableViewCell.h"

namespace {
constexpr char kCellId[] = "ErrorListTableViewCell";
}

ErrorsListView::ErrorsListView() {
    listTableView_ = std::make_shared<ui::TableView>();
    listTableView_->setDataSource(static_cast<ui::TableViewDataSource*>(this));
    listTableView_->setDelegate(static_cast<ui::TableViewDelegate*>(this));
    listTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    addSubview(listTableView_);

    yellowLine_ = std::make_shared<ui::View>();
    yellowLine_->setBackgroundColor(VelloraColor::themeYellowColor());
    addSubview(yellowLine_);

    tapView_ = std::make_shared<ui::View>();
    tapView_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { cancelAction(); }));
    addSubview(tapView_);
}

void ErrorsListView::creastListTableView() {
    // The table is pinned first because the line and the tap area are placed relative to its top.
    // Six names give 6 * 49 = 294 points, and the tap area takes what remains above.
    listTableView_->pin().left(*this).right(*this).bottom(*this).height(static_cast<double>(listArray.size()) *
                                                                        kRowHeight);
    yellowLine_->pin().left(*this).right(*this).height(0.5).above(*listTableView_);
    tapView_->pin().left(*this).right(*this).top(*this).above(*listTableView_);
    listTableView_->reloadData();
    setNeedsLayout();
}

void ErrorsListView::present(bool) {
    SlidingSheet::slideUp(*this, foundation::Screen::bounds(), kSlideDuration, [this] { layoutIfNeeded(); });
}

void ErrorsListView::dismiss(bool) {
    if (!superview()) return;
    // Cleared before the slide starts, so that the dim does not travel down the screen with the
    // panel.
    setBackgroundColor(ui::Color::clear());
    SlidingSheet::slideDown(*this, kSlideDuration);
}

void ErrorsListView::cancelAction() { dismiss(true); }

std::int64_t ErrorsListView::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(listArray.size());
}

ui::TableViewCellPtr ErrorsListView::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ErrorListTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell) cell = std::make_shared<ErrorListTableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The text is set even for a row past the end, so a reused cell cannot keep the name of its
    // earlier row.
    cell->listLabel()->setText(row < listArray.size() ? listArray[row] : "");
    return cell;
}

double ErrorsListView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

void ErrorsListView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= listArray.size()) return;
    // With four names and three ids, row 3 still reports its name, paired with a default
    // JsonValue.
    const records::JsonValue id = row < listIdArray.size() ? listIdArray[row] : records::JsonValue();
    // Name and id are copies, so the delegate may change both lists during the call without
    // affecting its arguments.
    const std::string name = listArray[row];
    if (auto* d = delgate.get()) d->submitQuestionTypeAndHideViewWithType_Id(name, id);
}
