#pragma once
// The password change, pushed by the profile page: the current password once, the new one twice,
// checked in order (current empty, new empty, new length 6…20 UTF-16 units, repetition equal) and
// sent as digests. The service's yes signs the user out on this device 1.0 s later (only the
// stored record goes: the download queue and the remembered login stay) and returns to the root
// of the stack, so that the user logs in again.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "shell/ZRBaseTableViewController.h"

class UpdatePasswordProvider;

class UpdatePasswordViewController : public ZRBaseTableViewController, public ui::TextFieldDelegate {
public:
    static constexpr const char* kEmptyOldPassword = "原密码不能为空";
    static constexpr const char* kEmptyNewPassword = "新密码不能为空";
    static constexpr const char* kMismatch = "两次输入不一致";
    static constexpr const char* kChanged = "修改密码成功";
    // Between the success toast and the sign-out.
    static constexpr double kSignOutDelay = 1.0;

    static std::shared_ptr<UpdatePasswordViewController> createUpdatePasswordViewController();
    UpdatePasswordViewController();
    ~UpdatePasswordViewController() override;

    const std::shared_ptr<ui::TableView>& upPasswordTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    void layoutTableFootView();
    void upPawButtonAction();
    void requestData();
    // Signs out, the queue kept, and returns to the root while the screen is in a stack.
    void loginOut();
    // The visible row at `section`, `indexRow`; none when it is not on show.
    ui::TableViewCell* getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow);

private:
    // The field of the visible row at `section`, `row`.
    ui::TextField* fieldAt(std::int64_t section, std::int64_t row);
    // The text copied from the field tagged `tag`.
    std::string* copyFor(std::int64_t tag);

    // A change is on its way (and, once taken, the sign-out follows): "完成修改" sends nothing more.
    bool changing_ = false;
    std::shared_ptr<ui::View> upPasswordTableFootView_;
    std::shared_ptr<ui::Button> upPawButton_;
    std::shared_ptr<UpdatePasswordProvider> upPawProvider_;
    std::string oldPaw_;
    std::string nOnePaw_;
    std::string nTowPaw_;
};
