#pragma once
// The registered user's profile page: the profile asked of the service once, its fields in three
// sections ("未填写" for an empty text except sex and age), the avatar change (camera or album,
// edited square, shown at once and uploaded as Base64 JPEG), the editors of the nickname, school,
// specialty and profession, the sex chooser, the birth-year picker and the area chooser, and the
// log-out in the footer. Edits keep the page's record up to date without asking again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/UpdataInfoViewDelegate.h"
#include "account/UpdateSexViewDelegate.h"
#include "core/records/UserInfoDetailEntity.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "shell/CustomPickerViewDelegate.h"
#include "shell/ZRBaseTableViewController.h"

class GetUserDetailProvider;
class UpdateUserInfoProvider;
class UserUpdateAgeProvider;
class UserUpdateAvatarProvider;

// The avatar row: the round picture at the right.
class UDHeaderTableViewCell : public ui::TableViewCell {
public:
    explicit UDHeaderTableViewCell(std::string reuseIdentifier);
    std::shared_ptr<ui::ImageView> userHImageView;
};

class UserDetailViewController : public ZRBaseTableViewController,
                                 public UpdataInfoViewDelegate,
                                 public UpdateSexViewDelegate,
                                 public CustomPickerViewDelegate,
                                 public ui::ActionSheetDelegate,
                                 public ui::ImagePickerControllerDelegate {
public:
    static constexpr const char* kEmptyText = "未填写";
    static constexpr std::int64_t kAvatarSheetTag = 255;
    // An avatar larger than this (in pixels, either side) is scaled down before it is encoded.
    static constexpr int kAvatarMaxPixels = 640;

    // The avatar as it travels: scaled down to fit kAvatarMaxPixels, JPEG at quality 0, Base64.
    // "" for an image without pixels.
    static std::string avatarDataWithImage(const ui::Image& image);

    static std::shared_ptr<UserDetailViewController> userDetailViewController();
    UserDetailViewController();
    ~UserDetailViewController() override;

    // The profile of the last reply, kept up to date by the edits.
    const std::optional<UserInfoDetailEntity>& userDetailEntity() const { return userDetailEntity_; }
    const std::shared_ptr<ui::TableView>& userDetailTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void requestData();
    void reloadRelatedDataWithText(const std::string& text) override;
    void reloadSexDataWithText(const std::string& text, std::int64_t CurrentIndex) override;
    void customPickerViewDidDismiss(CustomPickerView& picker) override;
    void upUserAreaWithCityEntity(const foundation::Json& info);
    void loginOutButtonAction();
    static bool isEmptyStringWithString(const std::optional<std::string>& text);
    // The visible cell at that place; none when it is not visible.
    ui::TableViewCellPtr getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow);

    // Avatar change: the sheet, the picker's answer, the upload and its success.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, std::int64_t index) override;
    void imagePickerDidFinishPicking(ui::ImagePickerController& picker, const ui::PickedImage& picked) override;
    void requestUpAvatarWithImage(const ui::ImagePtr& image);
    // The uploaded avatar's address into the profile record, with the toast (the upload's reply
    // has stored it in the signed-in user's record already).
    void saveDataWithText(const std::string& text);

    // Ends the acknowledgement of a change this device keeps (the nickname, the avatar) that the
    // store's file could not take: the service has it, the next start may not.
    static constexpr const char* kNotKeptNote = "，但未能保存到本机";

private:
    void showAvatarSheet();
    void openImagePicker(ui::ImagePickerSourceType source);
    void layoutTableFootView();
    void openEditor(const std::string& item, const std::string& title, const std::optional<std::string>& value);
    std::string detailText(const ui::IndexPath& indexPath) const;

    foundation::ObserverToken areaObserver_;
    std::vector<std::string> baseInfoArray_{"头像", "昵称", "邮箱"};
    std::vector<std::string> updataInfoArray_{"修改密码"};
    std::vector<std::string> otherInfoArray_{"性别", "年龄", "地区", "学校", "专业", "职业"};
    std::shared_ptr<ui::View> uDetailFootTableView_;
    std::shared_ptr<GetUserDetailProvider> userDetailProvider_;
    std::optional<UserInfoDetailEntity> userDetailEntity_;
    std::shared_ptr<UserUpdateAvatarProvider> upAvatarProvider_;
    std::shared_ptr<UpdateUserInfoProvider> upUserInfoProvider_;
    std::string currentUpItemStr_;
    std::shared_ptr<UserUpdateAgeProvider> upAgeProvider_;
    std::string userBirthday_;
};
