/*
 * Edits one text in a single table row and sends it either as the nickname or as the value of a
 * named column. The factory stores the text, the column and the style, and the row takes the text
 * when the table first asks for it. Typing passes through the two text field hooks, which refuse a
 * space and cut the length. The save button runs upButtonAction, which checks the text and picks
 * one of two requests; both end in savedCompletion, and saving_ keeps a second save from starting
 * meanwhile.
 */
#include "account/UpdataInfoViewController.h"

#include "account/UpUserInfoTableViewCell.h"
#include "core/providers/UpdateNickNameProvider.h"
#include "core/providers/UpdateUserInfoProvider.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/Expand.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "shell/VelloraColor.h"

std::shared_ptr<UpdataInfoViewController> UpdataInfoViewController::createUpdataInfoViewControllerWithText(
    const std::string& text, const std::string& ModeifyItem, std::int32_t UpDataInfoStyle) {
    // The fields are set before the screen is shown, since the row copies textFliedText_ only
    // once, when it is made.
    auto editor = std::make_shared<UpdataInfoViewController>();
    editor->textFliedText_ = text;
    editor->modifyItem_ = ModeifyItem;
    editor->upInfoStyle_ = UpDataInfoStyle;
    return editor;
}

void UpdataInfoViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    auto weak = ui::weakSelf(this);
    upButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 70, 30});
    upButton_->setTitle("存储");
    upButton_->setTitleColor(VelloraColor::themeYellowColor());
    upButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->upButtonAction();
    });
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(upButton_));
}

void UpdataInfoViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
}

void UpdataInfoViewController::viewDidAppear(bool animated) {
    ZRBaseTableViewController::viewDidAppear(animated);
    if (auto* nav = navigationController()) nav->interactivePopGestureRecognizer().setEnabled(false);
}

void UpdataInfoViewController::viewWillDisappear(bool animated) {
    ZRBaseTableViewController::viewWillDisappear(animated);
    // The gesture belongs to the navigation controller and serves its other screens too, so what
    // viewDidAppear switched off has to be switched on again here.
    if (auto* nav = navigationController()) nav->interactivePopGestureRecognizer().setEnabled(true);
}

std::int64_t UpdataInfoViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) { return 1; }

ui::TableViewCellPtr UpdataInfoViewController::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // One row, made once: its field keeps what the user typed.
    if (!cell_) {
        cell_ = UpUserInfoTableViewCell::loadFromInterfaceFile();
        cell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell_->inputTextField->setDelegate(
            ui::WeakRef<ui::TextFieldDelegate>(std::static_pointer_cast<UpdataInfoViewController>(shared_from_this())));
        auto weak = ui::weakSelf(this);
        // The cast in the action holds because it is registered on a text field and so is called
        // with that one.
        cell_->inputTextField->addAction(ui::ControlEvent::EditingChanged, [weak](ui::Control& control) {
            if (auto self = weak.lock()) self->textFieldDidChange(static_cast<ui::TextField&>(control));
        });
        cell_->inputTextField->setText(textFliedText_);
        cell_->inputTextField->becomeFirstResponder();
    }
    return cell_;
}

ui::TextField* UpdataInfoViewController::field() const { return cell_ ? cell_->inputTextField.get() : nullptr; }

bool UpdataInfoViewController::textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                      const std::string& replacement) {
    // Refuses only a replacement that is exactly one space. A pasted "a b" is a longer string and
    // goes in with its space.
    return replacement != " ";
}

bool UpdataInfoViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

std::string UpdataInfoViewController::cutToUnits(const std::string& text, std::size_t units) {
    if (text::utf16Length(text) <= units) return text;
    // Units are UTF-16 units while the string is UTF-8. Take "a" followed by an emoji of two units
    // and four bytes, cut to 2 units: the whole is 3 units, and the rounded-up offset of 5 bytes
    // still leaves 3, so the loop below steps back over the three continuation bytes to the lead
    // byte at 1 and leaves "a".
    auto cut = text.substr(0, text::utf8Offset(text, units));
    // utf8Offset rounds up inside a surrogate pair: drop that code point instead.
    while (text::utf16Length(cut) > units) {
        auto end = cut.size();
        do --end;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80);
        cut.resize(end);
    }
    return cut;
}

void UpdataInfoViewController::textFieldDidChange(ui::TextField& field) {
    // The text is set again only when it is too long, so ordinary typing leaves the field
    // untouched.
    if (text::utf16Length(field.text()) > kMaxLength) field.setText(cutToUnits(field.text(), kMaxLength));
}

void UpdataInfoViewController::upButtonAction() {
    auto* input = field();
    // There is no field until the table has asked for its row.
    if (!input || saving_) return;
    input->resignFirstResponder();
    const auto text = input->text();
    const auto length = text::utf16Length(text);
    // Style 0 is the nickname. The field lets 50 units in, so a nickname of 12 is not cut while
    // typing but refused here, and the user can shorten it.
    if (upInfoStyle_ == 0) {
        if (length > kMaxNickname) return userInteractionSolution("昵称最多为10个字");
        return requestUpNickNameWithText(text);
    }
    if (length > kMaxLength) return userInteractionSolution("最多填写50个字");
    requestUpUserInfoWithUpDataValue(text);
}

void UpdataInfoViewController::requestUpNickNameWithText(const std::string& text) {
    showProgressHUD();
    // Set before the request goes out, so that the completion has the last word on the flag.
    saving_ = true;
    auto provider = std::make_shared<UpdateNickNameProvider>();
    upNickNameProvider_ = provider;
    provider->nickname = text;
    provider->requestUpdateNickNameHandler(savedCompletion(text, true));
}

void UpdataInfoViewController::requestUpUserInfoWithUpDataValue(const std::string& text) {
    showProgressHUD();
    saving_ = true;
    auto provider = std::make_shared<UpdateUserInfoProvider>();
    upUserInfoProvider_ = provider;
    provider->column_name = modifyItem_;
    provider->value = text;
    provider->requestUpdateUserInfoHandler(savedCompletion(text, false));
}

requests::Completion<bool> UpdataInfoViewController::savedCompletion(const std::string& text, bool nickname) {
    // The part inside keep works from its own copies of the text and the delegate and does not
    // touch the editor, so it does not depend on the screen. The delegate is the one set when the
    // save began.
    return completionFor(
        this, screencompletion::keep([text, nickname, delegate = delegate_](bool isSuccess) {
            if (!isSuccess) return;
            // The session record is saved before the delegate is told, so a delegate that reads
            // the session finds the new nickname. Without a stored record only the delegate is
            // told.
            if (auto stored = UserSession::getUserInfoEntity(); stored && nickname) {
                stored->nickname = text;
                UserSession::saveUserInfoEntity(stored);
            }
            if (auto* d = screencompletion::reportTo(delegate)) d->reloadRelatedDataWithText(text);
        }),
        [](const auto& self, bool isSuccess) {
            // A yes leaves the flag set, so a tap during the pop sends nothing; a no clears it for
            // another try.
            self->saving_ = isSuccess;
            if (isSuccess) screencompletion::popSelf(*self);
        },
        [](const auto& self, const foundation::Error&) { self->saving_ = false; });
}
