/*
 * Runs edit mode for a table screen, with the edit button's selected flag as the record of whether
 * it is on. A tap on that button switches the table, titles and toolbar together and tells the
 * screen through its options. Select-all changes the table's selection, and delete asks for
 * confirmation before running the deletion the screen prepared. A return to the foreground goes
 * through originateAction, which leaves edit mode if it is on.
 */
#include "download/DownloadedListEditor.h"

#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WeakRef.h"
#include "shell/Block.h"
#include "shell/SelectionToolbar.h"
#include "shell/UsageEvent.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRKeys.h"

DownloadedListEditor::DownloadedListEditor(ZRBaseTableViewController& screen, Options options)
    : screen_(screen), options_(std::move(options)) {}

ui::TableView& DownloadedListEditor::table() const { return *screen_.tableView(); }

// The button is asked rather than the table, because a table can count as editing while only a row
// is swiped open.
bool DownloadedListEditor::isEditing() const { return btnRight_ && btnRight_->isSelected(); }

// The actions reach the editor through its screen, which owns it.
template <class Act>
static ui::Control::Action through(ZRBaseTableViewController& screen, DownloadedListEditor* editor, Act act) {
    // The weak reference guards the bare editor pointer: once the screen has gone, a tap does
    // nothing. A strong one would close a cycle of screen, editor, button and action.
    return [weak = ui::weakSelf(&screen), editor, act](ui::Control&) {
        if (weak.lock()) act(*editor);
    };
}

void DownloadedListEditor::layoutToolbar() {
    if (auto* nav = screen_.navigationController()) {
        nav->toolbar().setBarStyle(ui::BarStyle::Default);
        nav->setToolbarHidden(true);
    }
    multipleChoiceBtn_ = SelectionToolbar::outlineButton(kSelectAll, ui::Color::clear());
    multipleChoiceBtn_->addAction(ui::ControlEvent::TouchUpInside,
                                  through(screen_, this, [](DownloadedListEditor& e) { e.multipleChoiceAction(); }));
    delBtn_ = SelectionToolbar::actionButton(kDelete);
    delBtn_->addAction(ui::ControlEvent::TouchUpInside,
                       through(screen_, this, [](DownloadedListEditor& e) { e.delAction(); }));
    screen_.setToolbarItems({ui::BarButtonItem::withCustomView(multipleChoiceBtn_), ui::BarButtonItem::flexibleSpace(),
                             ui::BarButtonItem::withCustomView(delBtn_)},
                            true);
}

// Call this outside edit mode: the fresh button is unselected, so isEditing answers false whatever
// the table is doing.
void DownloadedListEditor::makeEditButton() {
    btnRight_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 40, 27});
    btnRight_->setTitle(kEdit);
    btnRight_->setTitleColor(ui::Color::rgb255(247, 201, 16));
    btnRight_->titleLabel().setFont(ui::Font::boldSystemFont(18));
    btnRight_->addAction(ui::ControlEvent::TouchUpInside,
                         through(screen_, this, [](DownloadedListEditor& e) { e.rightEditingAction(); }));
    screen_.navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(btnRight_));
}

// Only the navigation item lets go of the button; btnRight_ keeps it, so isEditing still answers
// from its flag.
void DownloadedListEditor::removeEditButton() { screen_.navigationItem().setRightBarButtonItem(nullptr); }

void DownloadedListEditor::observeForeground() {
    // The callback holds a bare this, so the token must stay a member and end the observation
    // together with the editor.
    foreground_ = foundation::NotificationCenter::defaultCenter().addObserver(
        AppWillEnterForegroundKey, [this](const foundation::Notification&) { originateAction(); });
}

void DownloadedListEditor::showToolbar(bool shows) {
    if (auto* nav = screen_.navigationController()) nav->setToolbarHidden(!shows, true);
}

void DownloadedListEditor::updateDeleteColour() {
    if (!delBtn_) return;
    SelectionToolbar::showTicked(*delBtn_, !table().indexPathsForSelectedRows().empty());
}

void DownloadedListEditor::rightEditingAction() {
    if (!btnRight_) return;
    // With the option set, leaving sends this event as well as CancelDeleteHasDownload; without
    // it, the event goes out only on entering, below.
    if (options_.editEventOnEveryTap) UsageEvent::send("EditHasDownloadList", {{"eidt_page", options_.editPage}});
    btnRight_->setSelected(!btnRight_->isSelected());
    auto& t = table();
    if (btnRight_->isSelected()) {
        if (!options_.editEventOnEveryTap) UsageEvent::send("EditHasDownloadList", {{"eidt_page", options_.editPage}});
        t.setAllowsMultipleSelectionDuringEditing(true);
        if (multipleChoiceBtn_) {
            // Leaving edit mode does not reset this button, so a select-all from the last time
            // would make the first tap deselect.
            multipleChoiceBtn_->setSelected(false);
            multipleChoiceBtn_->setTitle(kSelectAll);
        }
        if (t.isEditing()) t.setEditing(false, false);  // a row swiped open closes first
        t.setEditing(true, true);
        btnRight_->setTitle(kCancel);
        showToolbar(true);
        if (options_.editingChanged) options_.editingChanged(true);
    } else {
        UsageEvent::send("CancelDeleteHasDownload", {{"cancel_page", options_.editPage}});
        t.setAllowsMultipleSelectionDuringEditing(false);
        t.setEditing(false, true);
        btnRight_->setTitle(kEdit);
        showToolbar(false);
        if (options_.editingChanged) options_.editingChanged(false);
    }
    updateDeleteColour();
}

void DownloadedListEditor::multipleChoiceAction() {
    if (!multipleChoiceBtn_) return;
    foundation::log("全选");
    // The button's flag decides, not the rows: after select-all, unticking one row by hand does
    // not flip it, so the next tap still deselects.
    const bool selecting = !multipleChoiceBtn_->isSelected();
    const services::AnalyticsAttributes selectAll{{"eidt_page", options_.selectAllPage}};
    switch (options_.selectAllEvents) {
    case SelectAllEvents::EveryTap: UsageEvent::send("SelectAllDownloadList", selectAll); break;
    case SelectAllEvents::WhenSelecting:
        if (selecting) UsageEvent::send("SelectAllDownloadList", selectAll);
        break;
    case SelectAllEvents::SelectOrCancel:
        if (selecting)
            UsageEvent::send("SelectAllDownloadList", selectAll);
        else
            UsageEvent::send("CancelDeleteHasDownload", {{"cancel_page", options_.editPage}});
        break;
    }
    auto& t = table();
    // Lets a screen keep its leading rows out: with a first row of 1 and four rows, rows 1, 2 and
    // 3 change. Only section 0 is covered.
    const std::int64_t first = options_.firstEntryRow ? options_.firstEntryRow() : 0;
    const std::int64_t rows = t.numberOfRowsInSection(0);
    for (std::int64_t row = first; row < rows; ++row) {
        const auto path = ui::IndexPath::forRow(row, 0);
        if (selecting)
            t.selectRowAtIndexPath(path, false, ui::TableViewScrollPosition::None);
        else
            t.deselectRowAtIndexPath(path, true);
    }
    multipleChoiceBtn_->setSelected(selecting);
    multipleChoiceBtn_->setTitle(selecting ? kDeselectAll : kSelectAll);
    // The colour is worked out only when asked for, so it is refreshed once the loop has changed
    // the selection.
    updateDeleteColour();
}

void DownloadedListEditor::delAction() {
    const auto selected = table().indexPathsForSelectedRows();
    if (selected.empty()) return;
    // Prepared before the alert opens, from the rows selected at the tap; the count is fixed at
    // the same moment. Without prepareDeletion, confirming only sends the event.
    std::function<void()> deletion = options_.prepareDeletion ? options_.prepareDeletion(selected) : nullptr;
    const auto count = static_cast<long>(selected.size());
    // Cancelling leaves the selection and edit mode as they are. Confirming does not end edit mode
    // here either, so a deletion that should end it has to do so itself.
    Block::alertViewWithTitle(
        "提示", options_.deleteMessage, std::string(kCancel), {"确定"},
        [weak = ui::weakSelf(&screen_), deletion, count](std::int32_t) {
            // The deletion may empty the list, which then closes itself: its stack may have held
            // its last reference (a screen presented over it ends the pop at once).
            const auto keep = weak.lock();
            if (!keep) return;
            // A 64-bit long needs at most 21 characters with its sign and terminator, so 32 is
            // enough.
            char text[32];
            std::snprintf(text, sizeof text, "%ld", count);
            UsageEvent::send("DeleteDownloaded", {{"eidt_page", "DownloadedUnitList"}, {"delete_count", text}});
            if (deletion) deletion();
        },
        [] {});
}

// Unlike a tap on the edit button, this sends no usage event, and it also works when no edit
// button was made.
void DownloadedListEditor::cancelEditState() {
    auto& t = table();
    t.setAllowsMultipleSelectionDuringEditing(false);
    t.setEditing(false, true);
    if (btnRight_) {
        btnRight_->setSelected(false);
        btnRight_->setTitle(kEdit);
    }
    showToolbar(false);
    if (options_.editingChanged) options_.editingChanged(false);
}

void DownloadedListEditor::originateAction() {
    // The check matters because cancelEditState calls editingChanged(false) without looking at the
    // state, so the screen would hear of an end to editing that never began.
    if (isEditing()) cancelEditState();
}
