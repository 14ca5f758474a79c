/*
 * Shows three password fields in two table sections, checks them and asks the service for the
 * change, then signs the user out after a delay. Each field carries a tag that copyFor maps to one
 * of three member strings; these strings, not the cells, are the lasting state, written when
 * editing ends and read back when a cell is filled. upPawButtonAction refreshes them from the
 * visible fields, validates them and calls requestData. changing_ blocks further taps from the
 * request until a refusal or an error.
 */
#include "account/UpdatePasswordViewController.h"

#include "account/AccountForm.h"
#include "account/LoginTableViewCell.h"
#include "account/UpPasswordTableViewCell.h"
#include "core/providers/UpdatePasswordProvider.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Timer.h"
#include "core/UserSession.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"

namespace {
// Field tags: the current password, the new one, its repetition.
constexpr std::int64_t kOldTag = 3;
// The tags must differ from one another, since copyFor finds the string by the tag alone.
constexpr std::int64_t kNewTag = 0;
constexpr std::int64_t kRepeatTag = 1;
}  // namespace

std::shared_ptr<UpdatePasswordViewController> UpdatePasswordViewController::createUpdatePasswordViewController() {
    return std::make_shared<UpdatePasswordViewController>();
}

UpdatePasswordViewController::UpdatePasswordViewController() = default;
UpdatePasswordViewController::~UpdatePasswordViewController() = default;

void UpdatePasswordViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("ChangePassword");
    // The footer has to exist before the table is given it. Its button is as wide as the view less
    // 10 on both sides: 320 gives 300.
    layoutTableFootView();
    tableView()->setTableFooterView(upPasswordTableFootView_);
}

void UpdatePasswordViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void UpdatePasswordViewController::layoutTableFootView() {
    const double width = view().width();
    upPasswordTableFootView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 200});
    upPasswordTableFootView_->setBackgroundColor(ui::Color::clear());
    upPawButton_ = std::make_shared<ui::Button>(ui::Rect{10, 10, width - 20, 50});
    upPawButton_->setTitle("完成修改");
    upPawButton_->setTitleColor(ui::Color::whiteColor());
    upPawButton_->setBackgroundColor(VelloraColor::themeYellowColor());
    auto weak = ui::weakSelf(this);
    upPawButton_->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->upPawButtonAction();
    });
    upPasswordTableFootView_->addSubview(upPawButton_);
}

std::int64_t UpdatePasswordViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

std::int64_t UpdatePasswordViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    // The current password stands alone in section 0; section 1 holds the new one in row 0 and its
    // repetition in row 1. cellForRowAtIndexPath and fieldAt rely on this order.
    return section == 0 ? 1 : 2;
}

std::optional<std::string> UpdatePasswordViewController::titleForHeaderInSection(ui::TableView&, std::int64_t section) {
    if (section == 1) return "新密码长度请设置在6-20位:";
    return std::nullopt;
}

ui::TableViewCellPtr UpdatePasswordViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    const ui::WeakRef<ui::TextFieldDelegate> delegate(ui::weakSelf(this));
    ui::TableViewCellPtr cell;
    ui::TextField* field = nullptr;
    if (indexPath.section == 0) {
        // The cast gives null both when the table has nothing to reuse and when the reused cell is
        // of another class; either way a new row is loaded.
        auto row = std::dynamic_pointer_cast<LoginTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(LoginTableViewCell::kReuseIdentifier));
        if (!row) row = LoginTableViewCell::loadFromInterfaceFile();
        row->titleLable->setText("原密码:");
        field = row->inputTextField.get();
        field->setTag(kOldTag);
        cell = row;
    } else {
        auto row = std::dynamic_pointer_cast<UpPasswordTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(UpPasswordTableViewCell::kReuseIdentifier));
        if (!row) row = UpPasswordTableViewCell::loadFromInterfaceFile();
        const bool first = indexPath.row == 0;
        row->titleLabel->setText(first ? "输入新密码:" : "确认新密码:");
        field = row->inputTextField.get();
        // A reused row may have served the other position, so its title and tag are set anew each
        // time.
        field->setTag(first ? kNewTag : kRepeatTag);
        cell = row;
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    field->setDelegate(delegate);
    field->setSecureTextEntry(true);
    // Puts back what was typed before the row was reused. The tag must be set by now, and copyFor
    // gives a string for each of the three tags used above, so the pointer is not null.
    field->setText(*copyFor(field->tag()));
    return cell;
}

std::string* UpdatePasswordViewController::copyFor(std::int64_t tag) {
    switch (tag) {
    case kOldTag: return &oldPaw_;
    case kNewTag: return &nOnePaw_;
    case kRepeatTag: return &nTowPaw_;
    default: return nullptr;
    }
}

bool UpdatePasswordViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void UpdatePasswordViewController::textFieldDidEndEditing(ui::TextField& field) {
    // Leaving a field stores its text, so it outlives the cell. A field with an unknown tag is
    // ignored.
    if (auto* copy = copyFor(field.tag())) *copy = field.text();
}

ui::TableViewCell* UpdatePasswordViewController::getCurrentCellWithSection(std::int64_t section,
                                                                           std::int64_t indexRow) {
    return tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(indexRow, section)).get();
}

ui::TextField* UpdatePasswordViewController::fieldAt(std::int64_t section, std::int64_t row) {
    auto* cell = getCurrentCellWithSection(section, row);
    // The two sections use different row classes, so both are tried. With no cell at that position
    // both casts give null and so does the method; callers then keep the stored string.
    if (auto* login = dynamic_cast<LoginTableViewCell*>(cell)) return login->inputTextField.get();
    if (auto* upPassword = dynamic_cast<UpPasswordTableViewCell*>(cell)) return upPassword->inputTextField.get();
    return nullptr;
}

void UpdatePasswordViewController::upPawButtonAction() {
    if (changing_) return;
    // What is typed counts even while its field still has the keyboard.
    if (auto* field = fieldAt(0, 0)) oldPaw_ = field->text();
    if (auto* field = fieldAt(1, 0)) nOnePaw_ = field->text();
    if (auto* field = fieldAt(1, 1)) nTowPaw_ = field->text();

    // Counted in UTF-16 units, not bytes or visible characters: six Latin letters count 6, and
    // three emoji of two units each count 6 as well.
    const auto length = text::utf16Length(nOnePaw_);
    // The first failed check ends the method with its message, so an empty new password is
    // reported as empty and not as too short, and the repetition is compared only once the new
    // password itself is acceptable.
    if (oldPaw_.empty()) return userInteractionSolution(kEmptyOldPassword);
    if (nOnePaw_.empty()) return userInteractionSolution(kEmptyNewPassword);
    if (length < AccountForm::kMinPasswordLength || length > AccountForm::kMaxPasswordLength)
        return userInteractionSolution(AccountForm::kPasswordLength);
    if (nTowPaw_ != nOnePaw_) return userInteractionSolution(kMismatch);
    UsageEvent::send("CompleteChangePassword");
    requestData();
}

void UpdatePasswordViewController::requestData() {
    changing_ = true;
    auto provider = std::make_shared<UpdatePasswordProvider>();
    upPawProvider_ = provider;
    // Sends the member strings, which upPawButtonAction has just refreshed and checked;
    // requestData makes no checks of its own.
    provider->setOld_password(oldPaw_);
    provider->setN_password(nOnePaw_);
    provider->requestUpdatePasswordHandler(completionFor(
        this,
        // The sign-out follows the service's yes also when the screen was left meanwhile.
        screencompletion::keep([weak = ui::weakSelf(this)](bool changed) {
            if (!changed) return;
            // The screen, while there is one, is held until then.
            foundation::dispatchAfter(kSignOutDelay, [screen = weak.lock()] {
                // The choice was made when the reply came, not when the delay ends: a screen alive
                // then goes through loginOut, which may also navigate, while without one only the
                // session is ended.
                if (screen)
                    screen->loginOut();
                else
                    UserSession::signOut();
            });
        }),
        [](const auto& self, bool changed) {
            // After a yes the flag stays set, so no second change can start during the delay
            // before the sign-out. A refusal or an error clears it and the user can try again.
            self->changing_ = changed;
            if (changed) self->userInteractionSolution(kChanged);
        },
        [](const auto& self, const foundation::Error&) { self->changing_ = false; }));
}

void UpdatePasswordViewController::loginOut() {
    UserSession::signOut();  // the queue stays
    // The session has ended by this point in either case. Only the navigation depends on the
    // screen still being in place, so that a user who has moved on is not pulled back to the root.
    if (!screencompletion::isInPlace(*this)) return;
    if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}
