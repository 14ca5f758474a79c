#pragma once
// System alerts and action sheets. They are not views: while shown they sit in the AlertCenter,
// the last shown on top, where tests and the command driver read and tap them.
//
// Alert buttons: the cancel button, when given, has index 0 and the other buttons follow in the
// order given (then those added with addButtonWithTitle); without a cancel button the others
// count from 0. Action sheet buttons: the destructive button first, then the others, then the
// cancel button last.
//
// A tap on a button (tapButtonAtIndex, or AlertCenter::tapButton) runs, in this order:
// clickedButtonAtIndex, the onClicked block, willDismissWithButtonIndex, the dialog leaves the
// centre, didDismissWithButtonIndex, the onDismissed block. dismissWithClickedButtonIndex (from
// code) runs the same without the click.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WeakRef.h"

namespace ui {

class View;

class SystemDialog : public std::enable_shared_from_this<SystemDialog> {
public:
    using Block = std::function<void(SystemDialog& dialog, std::int64_t buttonIndex)>;

    virtual ~SystemDialog() = default;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }

    std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttons_.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(std::int64_t index) const;
    // -1 when there is none.
    std::int64_t cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(std::int64_t index) { cancelIndex_ = index; }
    // The index of the first button titled `title`, if any.
    std::optional<std::int64_t> indexOfButton(const std::string& title) const;

    bool isVisible() const { return visible_; }

    // Values attached to the dialog under a key (the address of a constant of the attacher's),
    // released with the dialog. Setting none removes the value.
    void setAssociatedValue(const void* key, std::shared_ptr<void> value);
    std::shared_ptr<void> associatedValue(const void* key) const;

    // Blocks run after the delegate's call of the same step.
    Block onClicked;
    Block onDismissed;

    // As the user taps a button; false for an index out of range or a dialog not shown.
    bool tapButtonAtIndex(std::int64_t index);
    bool tapButton(const std::string& title);
    void dismissWithClickedButtonIndex(std::int64_t index, bool animated);

    // One line: kind, title, message, buttons.
    virtual std::string description() const = 0;

protected:
    SystemDialog() = default;
    void present();
    std::int64_t addButton(const std::string& title);
    virtual void tellClicked(std::int64_t index) = 0;
    virtual void tellWillDismiss(std::int64_t index) = 0;
    virtual void tellDidDismiss(std::int64_t index) = 0;
    virtual void tellWillPresent() {}
    virtual void tellDidPresent() {}
    std::string buttonsDescription() const;

    std::string title_;
    std::vector<std::string> buttons_;
    std::int64_t cancelIndex_ = -1;

private:
    void finish(std::int64_t index, bool clicked);

    std::int64_t tag_ = 0;
    bool visible_ = false;
    std::map<const void*, std::shared_ptr<void>> associated_;
};

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& /*alert*/, std::int64_t /*index*/) {}
    virtual void willPresentAlertView(AlertView& /*alert*/) {}
    virtual void didPresentAlertView(AlertView& /*alert*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView& /*alert*/, std::int64_t /*index*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& /*alert*/, std::int64_t /*index*/) {}
};

class AlertView : public SystemDialog {
public:
    AlertView(std::string title, std::string message, WeakRef<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, const std::vector<std::string>& otherButtonTitles = {});
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             WeakRef<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});

    const std::string& message() const { return message_; }
    void setMessage(const std::string& message) { message_ = message; }
    AlertViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<AlertViewDelegate> delegate) { delegate_ = delegate; }
    // The index of the first button after the cancel button; -1 when there is none.
    std::int64_t firstOtherButtonIndex() const;

    std::int64_t addButtonWithTitle(const std::string& title) { return addButton(title); }
    // Puts the alert on top of the centre (the centre keeps it while shown).
    void show();

    std::string description() const override;

private:
    void tellClicked(std::int64_t index) override;
    void tellWillDismiss(std::int64_t index) override;
    void tellDidDismiss(std::int64_t index) override;
    void tellWillPresent() override;
    void tellDidPresent() override;

    std::string message_;
    WeakRef<AlertViewDelegate> delegate_;
};

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*sheet*/, std::int64_t /*index*/) {}
    virtual void willPresentActionSheet(ActionSheet& /*sheet*/) {}
    virtual void didPresentActionSheet(ActionSheet& /*sheet*/) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& /*sheet*/, std::int64_t /*index*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& /*sheet*/, std::int64_t /*index*/) {}
};

class ActionSheet : public SystemDialog {
public:
    ActionSheet(std::string title, WeakRef<ActionSheetDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                std::optional<std::string> destructiveButtonTitle,
                const std::vector<std::string>& otherButtonTitles = {});
    static std::shared_ptr<ActionSheet> create(std::string title, WeakRef<ActionSheetDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::optional<std::string> destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});

    ActionSheetDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WeakRef<ActionSheetDelegate> delegate) { delegate_ = delegate; }
    // -1 when there is none.
    std::int64_t destructiveButtonIndex() const { return destructiveIndex_; }
    // Draws the button at `index` in the destructive style (-1: none); the order stays.
    void setDestructiveButtonIndex(std::int64_t index) { destructiveIndex_ = index; }
    // Added before the cancel button, which stays last.
    std::int64_t addButtonWithTitle(const std::string& title);

    // Shows the sheet over `view` (held weakly, for readers).
    void showInView(View& view);
    View* shownInView() const;

    std::string description() const override;

private:
    void tellClicked(std::int64_t index) override;
    void tellWillDismiss(std::int64_t index) override;
    void tellDidDismiss(std::int64_t index) override;
    void tellWillPresent() override;
    void tellDidPresent() override;

    WeakRef<ActionSheetDelegate> delegate_;
    std::int64_t destructiveIndex_ = -1;
    std::weak_ptr<View> view_;
};

// The dialogs on show, oldest first.
class AlertCenter {
public:
    static AlertCenter& shared();

    const std::vector<std::shared_ptr<SystemDialog>>& dialogs() const { return dialogs_; }
    SystemDialog* top() const { return dialogs_.empty() ? nullptr : dialogs_.back().get(); }
    // The top-most alert (action sheet), if any.
    AlertView* topAlert() const;
    ActionSheet* topActionSheet() const;
    // Taps the button titled `title` of the top dialog. False when there is no such button.
    bool tapButton(const std::string& title);
    // One line per dialog, top last.
    std::string dump() const;
    // Forgets every dialog without telling anybody (tests).
    void reset();

private:
    friend class SystemDialog;
    void add(std::shared_ptr<SystemDialog> dialog);
    void remove(const SystemDialog& dialog);
    std::vector<std::shared_ptr<SystemDialog>> dialogs_;
};

}  // namespace ui
