/*
 * Runs alerts and action sheets from showing to dismissal, and keeps the stack of those on show.
 * present() puts a dialog into the AlertCenter and finish() takes it out, while the tell hooks
 * carry each step to the delegate of the concrete kind. The two kinds share the button list and
 * differ in the order they fill it. A dialog must be owned by a shared_ptr, as create() arranges,
 * because present() and finish() call shared_from_this().
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/foundation/ProcessState.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewDump.h"

namespace ui {

// --- SystemDialog ---

std::string SystemDialog::buttonTitleAtIndex(std::int64_t index) const {
    // Tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= numberOfButtons()) return "";
    return buttons_[static_cast<std::size_t>(index)];
}

std::optional<std::int64_t> SystemDialog::indexOfButton(const std::string& title) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i] == title) return static_cast<std::int64_t>(i);
    return std::nullopt;
}

void SystemDialog::setAssociatedValue(const void* key, std::shared_ptr<void> value) {
    if (value)
        associated_[key] = std::move(value);
    else
        associated_.erase(key);
}

std::shared_ptr<void> SystemDialog::associatedValue(const void* key) const {
    const auto it = associated_.find(key);
    return it == associated_.end() ? nullptr : it->second;
}

std::int64_t SystemDialog::addButton(const std::string& title) {
    buttons_.push_back(title);
    return static_cast<std::int64_t>(buttons_.size()) - 1;
}

void SystemDialog::present() {
    // A second show while visible does nothing, so the centre holds a dialog once.
    if (visible_) return;
    auto self = shared_from_this();
    tellWillPresent();
    // Set after tellWillPresent, so a tap made from that hook still returns false.
    visible_ = true;
    AlertCenter::shared().add(self);
    tellDidPresent();
}

bool SystemDialog::tapButtonAtIndex(std::int64_t index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return false;
    finish(index, true);
    return true;
}

bool SystemDialog::tapButton(const std::string& title) {
    auto index = indexOfButton(title);
    return index && tapButtonAtIndex(*index);
}

void SystemDialog::dismissWithClickedButtonIndex(std::int64_t index, bool) {
    if (!visible_) return;
    finish(index, false);
}

void SystemDialog::finish(std::int64_t index, bool clicked) {
    // Keeps the dialog alive to the end of this method: the centre may hold the last other
    // reference, and the steps after remove() still use members.
    auto self = shared_from_this();
    if (clicked) {
        tellClicked(index);
        if (onClicked) {
            // Runs a copy, so the block may replace or clear onClicked without destroying the
            // function that is running.
            auto block = onClicked;
            block(*this, index);
        }
    }
    tellWillDismiss(index);
    // Cleared before the did-dismiss step, so a delegate or block may show the same dialog again
    // from there; present() would otherwise return at once.
    visible_ = false;
    AlertCenter::shared().remove(*this);
    tellDidDismiss(index);
    if (onDismissed) {
        auto block = onDismissed;
        block(*this, index);
    }
}

std::string SystemDialog::buttonsDescription() const {
    std::string out = " buttons=[";
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (i) out += ",";
        out += dump::quoted(buttons_[i]);
    }
    return out + "]";
}

// --- AlertView ---

AlertView::AlertView(std::string title, std::string message, WeakRef<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : message_(std::move(message)), delegate_(delegate) {
    // title_ belongs to the base class, so it cannot go in the initialiser list.
    title_ = std::move(title);
    // Cancel is added first to get index 0: "No" with the others "A" and "B" gives 0, 1 and 2.
    // Without it cancelIndex_ stays -1.
    if (cancelButtonTitle) cancelIndex_ = addButton(*cancelButtonTitle);
    for (const auto& t : otherButtonTitles) addButton(t);
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             WeakRef<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), delegate, std::move(cancelButtonTitle),
                                       otherButtonTitles);
}

std::int64_t AlertView::firstOtherButtonIndex() const {
    // With cancel at 0 this gives 1, without a cancel button 0, and with nothing but cancel -1.
    for (std::int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_) return i;
    return -1;
}

void AlertView::show() { present(); }

void AlertView::tellClicked(std::int64_t index) {
    // The delegate is looked up afresh at each step, so one replaced midway gets the remaining
    // calls, and a null one is skipped.
    if (auto* d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
}
void AlertView::tellWillDismiss(std::int64_t index) {
    if (auto* d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, index);
}
void AlertView::tellDidDismiss(std::int64_t index) {
    if (auto* d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}
void AlertView::tellWillPresent() {
    if (auto* d = delegate()) d->willPresentAlertView(*this);
}
void AlertView::tellDidPresent() {
    if (auto* d = delegate()) d->didPresentAlertView(*this);
}

std::string AlertView::description() const {
    return "Alert title=" + dump::quoted(title_) + " message=" + dump::quoted(message_) + buttonsDescription();
}

// --- ActionSheet ---

ActionSheet::ActionSheet(std::string title, WeakRef<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : delegate_(delegate) {
    title_ = std::move(title);
    // The order of these three steps fixes the indices: "Delete", one other "A" and "Cancel"
    // become 0, 1 and 2.
    if (destructiveButtonTitle) destructiveIndex_ = addButton(*destructiveButtonTitle);
    for (const auto& t : otherButtonTitles) addButton(t);
    if (cancelButtonTitle) cancelIndex_ = addButton(*cancelButtonTitle);
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title, WeakRef<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<ActionSheet>(std::move(title), delegate, std::move(cancelButtonTitle),
                                         std::move(destructiveButtonTitle), otherButtonTitles);
}

std::int64_t ActionSheet::addButtonWithTitle(const std::string& title) {
    if (cancelIndex_ < 0) return addButton(title);
    // Inserting at the cancel index pushes cancel one place on. With [A, Cancel] and cancel at 1,
    // adding B gives [A, B, Cancel]; the answer is 1, B's index, and cancelIndex_ becomes 2.
    buttons_.insert(buttons_.begin() + cancelIndex_, title);
    return cancelIndex_++;
}

void ActionSheet::showInView(View& view) {
    // Set before present(), so the delegate's present hooks can already read shownInView().
    view_ = view.weak_from_this();
    present();
}

// The pointer carries no ownership, as the locked reference ends with this statement; it is null
// once the view is gone.
View* ActionSheet::shownInView() const { return view_.lock().get(); }

void ActionSheet::tellClicked(std::int64_t index) {
    if (auto* d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
}
void ActionSheet::tellWillDismiss(std::int64_t index) {
    if (auto* d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}
void ActionSheet::tellDidDismiss(std::int64_t index) {
    if (auto* d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}
void ActionSheet::tellWillPresent() {
    if (auto* d = delegate()) d->willPresentActionSheet(*this);
}
void ActionSheet::tellDidPresent() {
    if (auto* d = delegate()) d->didPresentActionSheet(*this);
}

std::string ActionSheet::description() const {
    return "ActionSheet title=" + dump::quoted(title_) + buttonsDescription();
}

// --- AlertCenter ---

AlertCenter& AlertCenter::shared() {
    static AlertCenter c;
    static const foundation::StateReset reset(
        "ui::AlertCenter", [] { c.reset(); }, foundation::ProcessState::Stage::Objects);
    return c;
}

void AlertCenter::add(std::shared_ptr<SystemDialog> dialog) { dialogs_.push_back(std::move(dialog)); }

void AlertCenter::remove(const SystemDialog& dialog) {
    // Matches by address, so another dialog with the same title stays; one that is not in the list
    // changes nothing.
    dialogs_.erase(std::remove_if(dialogs_.begin(), dialogs_.end(), [&](const auto& d) { return d.get() == &dialog; }),
                   dialogs_.end());
}

AlertView* AlertCenter::topAlert() const {
    // Searches from the back, where the newest sits, and skips other kinds: an alert beneath an
    // action sheet is still found.
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
        if (auto* a = dynamic_cast<AlertView*>(it->get())) return a;
    return nullptr;
}

ActionSheet* AlertCenter::topActionSheet() const {
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
        if (auto* s = dynamic_cast<ActionSheet*>(it->get())) return s;
    return nullptr;
}

bool AlertCenter::tapButton(const std::string& title) {
    if (dialogs_.empty()) return false;
    // The copy holds the dialog while the tap removes it from dialogs_. Only the top one is asked,
    // so a matching title further down gives false.
    auto topDialog = dialogs_.back();
    return topDialog->tapButton(title);
}

std::string AlertCenter::dump() const {
    std::string out;
    // Each line ends with a newline, and no dialogs give an empty string.
    for (const auto& d : dialogs_) out += d->description() + "\n";
    return out;
}

void AlertCenter::reset() { dialogs_.clear(); }

}  // namespace ui
