// Selection by taps and from code, edit mode and swipe-to-delete of a table view.
#include "platform/ui/TableView.h"

#include "platform/foundation/Check.h"

namespace ui {

// --- Selection ---

void TableView::setAllowsMultipleSelectionDuringEditing(bool on) {
    allowsMultipleSelectionDuringEditing_ = on;
    setNeedsLayout();
}

// The selection is an ordered set, so with several rows selected this gives the first in index
// path order, not the one tapped last.
std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

// The set is changed even for a row without a visible cell, so a selection outlives its cell; only
// a cell in cells_.visible is told.
void TableView::setCellSelected(const IndexPath& ip, bool selected, bool animated) {
    if (selected)
        selected_.insert(ip);
    else
        selected_.erase(ip);
    auto it = cells_.visible.find(ip);
    if (it != cells_.visible.end()) it->second->setSelected(selected, animated);
}

void TableView::setCellHighlighted(const IndexPath& ip, bool highlighted) {
    auto it = cells_.visible.find(ip);
    if (it != cells_.visible.end()) it->second->setHighlighted(highlighted);
}

// Selection from code asks and tells the delegate nothing, unlike tapRowAtIndexPath. A null path
// clears the whole selection.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated,
                                     TableViewScrollPosition position) {
    ensureData();
    if (!ip) {
        // Loops over a copy, because setCellSelected erases from selected_ and would invalidate
        // the iterator.
        auto all = selected_;
        for (const auto& s : all) setCellSelected(s, false, animated);
        return;
    }
    VELLORA_CHECK(validRow(*ip));
    if (!validRow(*ip)) return;
    if (!isMultipleNow()) {
        auto all = selected_;
        for (const auto& s : all)
            if (s != *ip) setCellSelected(s, false, animated);
    }
    setCellSelected(*ip, true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    ensureData();
    VELLORA_CHECK(validRow(ip));
    setCellSelected(ip, false, animated);
}

void TableView::tapRowAtIndexPath(const IndexPath& ip) {
    ensureData();
    VELLORA_CHECK(validRow(ip));
    if (!validRow(ip)) return;
    // Holds the table alive in case a delegate call below drops the last other owner.
    auto keep = weak_from_this().lock();
    // While a row is swiped, a tap on any valid row only closes the swipe and selects nothing.
    if (swipeMode_) {
        endSwipe(true);
        return;
    }
    const bool allowed =
        editing_ ? (allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_) : allowsSelection_;
    if (!allowed) return;
    TableViewDelegate* d = delegate();
    if (d && !d->shouldHighlightRowAtIndexPath(*this, ip)) return;
    setCellHighlighted(ip, true);
    // The delegate is fetched again after each callback, since the callback may have replaced or
    // removed it.
    if ((d = delegate())) d->didHighlightRowAtIndexPath(*this, ip);
    setCellHighlighted(ip, false);
    if ((d = delegate())) d->didUnhighlightRowAtIndexPath(*this, ip);
    if (!validRow(ip)) return;  // the delegate changed the table
    // With multiple selection a tap toggles: a selected row takes this branch and returns, others
    // go on to be selected.
    if (isMultipleNow() && selected_.count(ip)) {
        std::optional<IndexPath> target = d ? d->willDeselectRowAtIndexPath(*this, ip) : ip;
        if (!target) return;
        setCellSelected(*target, false, true);
        if ((d = delegate())) d->didDeselectRowAtIndexPath(*this, *target);
        return;
    }
    // The delegate may refuse with nullopt or name another row, so the answer is checked again
    // before use.
    std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, ip) : ip;
    if (!target || !validRow(*target)) return;
    if (!isMultipleNow()) {
        // Single selection moves here. With row 2 selected and row 5 tapped, row 2 gets
        // willDeselect and didDeselect before row 5 is selected and didSelect is sent. If the
        // delegate refuses the deselection, row 2 stays selected beside row 5.
        auto before = selected_;
        for (const auto& s : before) {
            if (s == *target) continue;
            d = delegate();
            std::optional<IndexPath> out = d ? d->willDeselectRowAtIndexPath(*this, s) : s;
            if (!out) continue;
            setCellSelected(*out, false, false);
            if ((d = delegate())) d->didDeselectRowAtIndexPath(*this, *out);
        }
    }
    setCellSelected(*target, true, false);
    if ((d = delegate())) d->didSelectRowAtIndexPath(*this, *target);
}

// --- Editing ---

void TableView::setEditing(bool editing, bool) {
    // Must come before the comparison, because a swipe also sets editing_. During a swipe,
    // setEditing(true) first drops editing_ to false and then enters full edit mode, while
    // setEditing(false) ends the swipe and returns at the comparison.
    endSwipe(true);
    if (editing == editing_) return;
    editing_ = editing;
    auto all = selected_;
    for (const auto& s : all) setCellSelected(s, false, false);
    for (auto& [ip, cell] : cells_.visible) configure(*cell, ip);
    setNeedsLayout();
}

bool TableView::swipeToDeleteRowAtIndexPath(const IndexPath& ip) {
    ensureData();
    VELLORA_CHECK(validRow(ip));
    TableViewDataSource* ds = dataSource();
    if (!ds || !validRow(ip)) return false;
    // A swipe sets editing_ too, so this refuses only in full edit mode; an earlier swipe is
    // closed instead.
    if (editing_ && !swipeMode_) return false;
    if (swipeMode_) endSwipe(true);
    if (!ds->canEditRowAtIndexPath(*this, ip)) return false;
    TableViewDelegate* d = delegate();
    if (d && d->editingStyleForRowAtIndexPath(*this, ip) != TableViewCellEditingStyle::Delete) return false;
    if (d) d->willBeginEditingRowAtIndexPath(*this, ip);
    swipeMode_ = true;
    editing_ = true;
    swipedRow_ = ip;
    // Row updates can move swipedRow_ or reset it, so the starting path is kept apart and
    // didEndEditing reports the same path as willBeginEditing.
    swipeOrigin_ = ip;
    for (auto& [vip, cell] : cells_.visible) configure(*cell, vip);
    return true;
}

bool TableView::confirmSwipeDeletion() {
    if (!swipeMode_ || !swipedRow_) return false;
    auto keep = weak_from_this().lock();
    // Copied before the commit, because deleting the row there makes applyUpdate remap swipedRow_.
    const IndexPath ip = *swipedRow_;
    if (TableViewDataSource* ds = dataSource()) ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
    endSwipe(true);
    return true;
}

void TableView::endSwipe(bool notify) {
    if (!swipeMode_) return;
    // The swipe state is cleared before the cells are configured and the delegate is told, so both
    // see the table out of editing, and a nested call returns at once.
    swipeMode_ = false;
    editing_ = false;
    swipedRow_.reset();
    for (auto& [ip, cell] : cells_.visible) configure(*cell, ip);
    if (notify)
        if (TableViewDelegate* d = delegate()) d->didEndEditingRowAtIndexPath(*this, swipeOrigin_);
}

}  // namespace ui
