#include "account/EmailFormViewController.h"

#include <algorithm>

#include "account/AccountFormSupport.h"
#include "account/RegisterTableViewCell.h"
#include "core/db/VisitorUserInfoDao.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"

EmailFormViewController::EmailFormViewController() = default;
EmailFormViewController::~EmailFormViewController() = default;

void EmailFormViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    titleArray_ = {ui::Image::named("icon_email"), ui::Image::named("icon_password")};
    vUserInfoDao_ = std::make_unique<VisitorUserInfoDao>();
    keyboardHides_ = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::kKeyboardWillHideNotification, [weak = ui::weakSelf(this)](const foundation::Notification&) {
            auto self = weak.lock();
            ui::TableView* table = self ? self->tableView().get() : nullptr;
            if (!table || !table->window()) return;
            const double y = table->contentOffset().y;
            const double within = std::clamp(y, table->minContentOffset().y, table->maxContentOffset().y);
            if (within != y) self->keyboardAnimations(within);
        });
}

std::int64_t EmailFormViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(titleArray_.size());
}

bool EmailFormViewController::textFieldShouldReturn(ui::TextField& field) {
    AccountFormSupport::returnPressed(*tableView(), field, [this] { submitForm(); });
    return true;
}

void EmailFormViewController::cancelButtonAction() { dismissViewControllerAnimated(true); }

std::string EmailFormViewController::inputTextWithIndexPathForRow(std::int64_t row) {
    return AccountFormSupport::fieldText(*tableView(), row);
}

RegisterTableViewCell* EmailFormViewController::getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow) {
    return AccountFormSupport::formRow(*tableView(), section, indexRow);
}

void EmailFormViewController::textFieldResignFirstResponder() { AccountFormSupport::resignFields(*tableView()); }

void EmailFormViewController::makeRoomForKeyboard() {
    if (ui::Keyboard::shared().heightOnScreen() > 0) keyboardAnimations(kEditingOffset);
}

void EmailFormViewController::keyboardAnimations(double offset) {
    AccountFormSupport::scrollTable(*tableView(), offset);
}

std::shared_ptr<RegisterTableViewCell> EmailFormViewController::formRowFor(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
    const ui::WeakRef<ui::TextFieldDelegate> delegate(ui::weakSelf(this));
    return AccountFormSupport::dequeueFormRow(tableView, indexPath, delegate,
                                              titleArray_.at(static_cast<std::size_t>(indexPath.row)));
}

void EmailFormViewController::addCancelItem() {
    auto cancel = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                               [weak = ui::weakSelf(this)](ui::BarButtonItem&) {
                                                   if (auto self = weak.lock()) self->cancelButtonAction();
                                               });
    cancel->setTintColor(ui::Color::rgb255(153, 153, 153));
    navigationItem().setLeftBarButtonItem(cancel);
}

std::optional<std::string> EmailFormViewController::guestUserId() {
    const auto guest = vUserInfoDao_->getVisitorUserInfo();
    return guest ? guest->user_id : std::nullopt;
}
