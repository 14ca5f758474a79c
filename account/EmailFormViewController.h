#pragma once
// The base of the e-mail form screens (login, registration, guest binding): a table of two form
// rows, the e-mail and the password, with the icons "icon_email" and "icon_password" and their
// fields answering to the screen. Return on the e-mail row moves to the password row; on the
// password row it submits the form. The guest row's store opens with the view.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseTableViewController.h"

class RegisterTableViewCell;
class VisitorUserInfoDao;

class EmailFormViewController : public ZRBaseTableViewController, public ui::TextFieldDelegate {
public:
    EmailFormViewController();
    ~EmailFormViewController() override;

    void viewDidLoad() override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    // Closes the modal stack.
    void cancelButtonAction();
    // The current text of the field in row `row` ("" when the row is not on show).
    std::string inputTextWithIndexPathForRow(std::int64_t row);
    RegisterTableViewCell* getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow);
    // Both fields give up the keyboard.
    void textFieldResignFirstResponder();
    // Scrolls the table's content to (0, offset) in 0.3 s.
    void keyboardAnimations(double offset);
    // Where a field's editing scrolls the form while a keyboard shows on the screen (none where a
    // physical keyboard types: the form stays where the pointer found it). As the keyboard hides,
    // the form on show scrolls back within its content (in keyboardAnimations' time) when that
    // left it past its end.
    static constexpr double kEditingOffset = 100;
    void makeRoomForKeyboard();

protected:
    VisitorUserInfoDao& vUserInfoDao() const { return *vUserInfoDao_; }
    // The form's own button: checks the fields and sends the request.
    virtual void submitForm() = 0;
    // The form row for `indexPath` with its icon; the screen then sets its placeholder and kind.
    std::shared_ptr<RegisterTableViewCell> formRowFor(ui::TableView& tableView, const ui::IndexPath& indexPath);
    // A grey "取消" on the left of the navigation bar that runs cancelButtonAction.
    void addCancelItem();
    // A control action that runs `action` on `screen` while the screen lives.
    template <class Screen>
    static ui::Control::Action act(Screen* screen, void (Screen::*action)()) {
        return [weak = ui::weakSelf(screen), action](ui::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    }
    // Fills an account request: the e-mail, the password, whether it takes over the device's
    // guest account, and the guest row's id (none without a guest row).
    template <class Request>
    void fillAccountRequest(Request& request, const std::string& email, const std::string& password, bool bindingNow) {
        request.login_name = email;
        request.setPassword(password);
        request.binding_now = bindingNow;
        request.guest_id = guestUserId();
    }

private:
    std::optional<std::string> guestUserId();
    // Row icons, in row order.
    std::vector<ui::ImagePtr> titleArray_;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao_;
    foundation::ObserverToken keyboardHides_;
};
