/*
 * Shows the signed-in user's profile in a table fed from one record, userDetailEntity_, and sends
 * changed fields to the service. viewDidLoad starts the request whose reply fills the record; the
 * table methods then read it by section and row. A tapped row opens an editor, chooser, picker or
 * sheet, and the answer comes back through a delegate call or, for the area, a notification. Text
 * and age answers carry no field name, so currentUpItemStr_, set when the row is tapped, decides
 * where they are stored. Avatar and nickname also live in the session's user record, so their
 * toasts mention a failed save on the device.
 */
#include "account/UserDetailViewController.h"

#include <nlohmann/json.hpp>

#include "account/AccountLogOut.h"
#include "account/AreaSelectionViewController.h"
#include "account/UpdataInfoViewController.h"
#include "account/UpdatePasswordViewController.h"
#include "account/UpdateSexViewController.h"
#include "core/UserSession.h"
#include "core/providers/GetUserDetailProvider.h"
#include "core/providers/UpdateUserInfoProvider.h"
#include "core/providers/UserUpdateAgeProvider.h"
#include "core/providers/UserUpdateAvatarProvider.h"
#include "core/records/CityEntity.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/CustomPickerView.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRKeys.h"
#include "shell/velloraImage.h"

namespace {
// Separate identifiers keep the avatar cell and the plain cells in different reuse pools, so a
// plain cell is not handed out for the avatar row.
constexpr char kDefaultIdentifier[] = "cardIdentifierDefault";
constexpr char kHeaderIdentifier[] = "headerDefault";
// These titles are also the keys by which actionSheetClickedButtonAtIndex tells the buttons apart,
// so the sheet and the handler must share them.
constexpr char kTakePhoto[] = "拍照";
constexpr char kFromAlbum[] = "从相册选择";

// The emptiness test covers an absent value too, so the dereference is reached only when there is
// text.
std::string orEmptyMark(const std::optional<std::string>& text) {
    return UserDetailViewController::isEmptyStringWithString(text) ? UserDetailViewController::kEmptyText : *text;
}
}  // namespace

UDHeaderTableViewCell::UDHeaderTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)) {
    // The placeholder's size fixes the frame, with 60 by 60 when there is no placeholder. On a
    // screen 320 wide, a 60-point picture starts at x = 320 - 60 - 40 = 220 and ends 40 points
    // before the right edge. Its bottom is at 5 + 60 = 65, inside the 75-point row.
    const auto portrait = velloraImage::userPortraitImage();
    const ui::Size size = portrait ? portrait->size() : ui::Size{60, 60};
    const double width = foundation::Screen::bounds().width;
    userHImageView = std::make_shared<ui::ImageView>(ui::Rect{width - size.width - 40, 5, size.width, size.height});
    userHImageView->setImage(portrait);
    // Half the width makes a circle as long as the placeholder is square: 30 for a width of 60.
    // Aspect fill lets a picture that is not square overflow the frame, so clipping has to be on.
    userHImageView->setCornerRadius(size.width / 2);
    userHImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    userHImageView->setClipsToBounds(true);
    contentView().addSubview(userHImageView);
}

// The page has to be owned by a shared_ptr, because its delegates are built from
// shared_from_this().
std::shared_ptr<UserDetailViewController> UserDetailViewController::userDetailViewController() {
    return std::make_shared<UserDetailViewController>();
}

UserDetailViewController::UserDetailViewController() = default;
UserDetailViewController::~UserDetailViewController() = default;

// Absent and zero-length text count as empty; a text of blanks does not.
bool UserDetailViewController::isEmptyStringWithString(const std::optional<std::string>& text) {
    return !text || text->empty();
}

void UserDetailViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    requestData();
    // Creates uDetailFootTableView_, so it has to run before the footer is handed to the table.
    layoutTableFootView();
    tableView()->setTableFooterView(uDetailFootTableView_);
    // The observer holds the page weakly, so the registration does not keep it alive, and a
    // notification that arrives after it has gone does nothing. One without userInfo is ignored as
    // well, since there would be no area to read.
    auto weak = ui::weakSelf(this);
    areaObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        UserUpUserAreaInfoKey, [weak](const foundation::Notification& note) {
            auto self = weak.lock();
            if (self && note.userInfo) self->upUserAreaWithCityEntity(*note.userInfo);
        });
}

void UserDetailViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    // Asks for the bar at each appearance, without animation, whatever state the previous screen
    // left it in.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void UserDetailViewController::layoutTableFootView() {
    const double width = view().width();
    uDetailFootTableView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 50});
    uDetailFootTableView_->setBackgroundColor(ui::Color::whiteColor());
    uDetailFootTableView_->setBorderWidth(0.5);
    uDetailFootTableView_->setBorderColor(VelloraColor::VideoListImageBorderColor());
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, 50});
    button->setTitle("退出登录");
    button->setTitleColor(ui::Color::rgb255(255, 59, 48));
    // The page owns the footer and the footer holds the button, so a strong capture here would
    // form a cycle and keep the page alive.
    auto weak = ui::weakSelf(this);
    button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->loginOutButtonAction();
    });
    uDetailFootTableView_->addSubview(button);
}

void UserDetailViewController::requestData() {
    showProgressHUD();
    auto provider = std::make_shared<GetUserDetailProvider>();
    // The member keeps the provider reachable after this method returns; the other requests on
    // this page do the same with their own members.
    userDetailProvider_ = provider;
    // The reply replaces the whole record and reloads the table. Until then the record is absent
    // and detailText gives blank details.
    provider->requestGetUserDetailHandler(completionFor(this, [](const auto& self, UserInfoDetailEntity result) {
        self->userDetailEntity_ = std::move(result);
        self->tableView()->reloadData();
    }));
}

// --- Table ---

std::int64_t UserDetailViewController::numberOfSectionsInTableView(ui::TableView&) { return 3; }

// Sections 0, 1 and 2 have 3, 1 and 6 rows. The counts come from the title arrays, so a new title
// adds a row, which then also needs a case in detailText and didSelectRowAtIndexPath.
std::int64_t UserDetailViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto& rows = section == 0 ? baseInfoArray_ : section == 1 ? updataInfoArray_ : otherInfoArray_;
    return static_cast<std::int64_t>(rows.size());
}

double UserDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // Only the avatar row is taller, to make room for the picture that UDHeaderTableViewCell
    // places 5 points from its top.
    return indexPath.section == 0 && indexPath.row == 0 ? 75 : 44;
}
double UserDetailViewController::heightForHeaderInSection(ui::TableView&, std::int64_t) { return 10; }
double UserDetailViewController::heightForFooterInSection(ui::TableView&, std::int64_t) { return 10; }

// The row numbers follow the order of baseInfoArray_ and otherInfoArray_, so reordering titles
// means changing the cases here as well. Without a record the result is blank rather than
// kEmptyText, so a profile still loading does not look like one left unfilled.
std::string UserDetailViewController::detailText(const ui::IndexPath& indexPath) const {
    if (!userDetailEntity_) return "";
    const auto& e = *userDetailEntity_;
    if (indexPath.section == 0) {
        if (indexPath.row == 1) return orEmptyMark(e.nickname);
        if (indexPath.row == 2) return orEmptyMark(e.security_login_name);
        return "";
    }
    if (indexPath.section == 1) return "";
    switch (indexPath.row) {
    case 0: return e.sex_info.value_or("");
    case 1: return e.age.value_or("");
    case 2: return orEmptyMark(e.region);
    case 3: return orEmptyMark(e.school);
    case 4: return orEmptyMark(e.specialty);
    case 5: return orEmptyMark(e.profession);
    default: return "";
    }
}

ui::TableViewCellPtr UserDetailViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) {
        // With nothing to reuse, the cast gives null and a new cell is made, so both cases meet in
        // the one test below.
        auto cell = std::dynamic_pointer_cast<UDHeaderTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kHeaderIdentifier));
        if (!cell) cell = std::make_shared<UDHeaderTableViewCell>(kHeaderIdentifier);
        cell->textLabel().setText(baseInfoArray_[0]);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        // Without a record the cell keeps the picture it has, which for a new cell is the
        // placeholder. An absent avatar is passed on as an empty address together with that
        // placeholder.
        if (userDetailEntity_)
            cell->userHImageView->setImageWithURL(userDetailEntity_->avatar.value_or(""),
                                                  velloraImage::userPortraitImage());
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kDefaultIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kDefaultIdentifier);
    const auto row = static_cast<std::size_t>(indexPath.row);
    const auto& titles = indexPath.section == 0   ? baseInfoArray_
                         : indexPath.section == 1 ? updataInfoArray_
                                                  : otherInfoArray_;
    // Title, detail and accessory are set on each pass because a reused cell still carries those
    // of the row it served before.
    cell->textLabel().setText(row < titles.size() ? titles[row] : "");
    if (auto* detail = cell->detailTextLabel()) detail->setText(detailText(indexPath));
    // The e-mail row gets no arrow because tapping it opens nothing.
    const bool email = indexPath.section == 0 && indexPath.row == 2;
    cell->setAccessoryType(email ? ui::TableViewCellAccessoryType::None
                                 : ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

// Opens the text editor for one field. The item name is remembered here because
// reloadRelatedDataWithText receives only the new text; it must be one of the names compared
// there, or the answer is stored nowhere. An absent value starts the editor with empty text.
void UserDetailViewController::openEditor(const std::string& item, const std::string& title,
                                          const std::optional<std::string>& value) {
    currentUpItemStr_ = item;
    const std::string start = isEmptyStringWithString(value) ? "" : *value;
    auto editor =
        UpdataInfoViewController::createUpdataInfoViewControllerWithText(start, item, item == "nickName" ? 0 : 1);
    editor->setTitle(title);
    // The editor refers back to the page weakly, so the page's lifetime does not depend on it.
    // shared_from_this() yields a base pointer, hence the cast before the delegate interface can
    // be taken from it.
    editor->setDelegate(
        ui::WeakRef<UpdataInfoViewDelegate>(std::static_pointer_cast<UserDetailViewController>(shared_from_this())));
    if (auto* nav = navigationController()) nav->pushViewController(editor, true);
}

void UserDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto* nav = navigationController();
    // A tap before the profile has arrived works on a blank record, so the editors open empty
    // instead of being blocked.
    const UserInfoDetailEntity record = userDetailEntity_.value_or(UserInfoDetailEntity{});
    if (indexPath.section == 0) {
        if (indexPath.row == 0) showAvatarSheet();
        if (indexPath.row == 1) openEditor("nickName", "昵称", record.nickname);
        return;
    }
    // This section has a single row, so the row number is not looked at.
    if (indexPath.section == 1) {
        auto screen = UpdatePasswordViewController::createUpdatePasswordViewController();
        screen->setHidesBottomBarWhenPushed(true);
        if (nav) nav->pushViewController(screen, true);
        return;
    }
    switch (indexPath.row) {
    case 0: {
        currentUpItemStr_ = "sex";
        // Passes the stored number, not the shown text; reloadSexDataWithText keeps the two
        // together so that the next visit starts from the last choice.
        auto chooser = UpdateSexViewController::createUpdateSexViewControllerWithModeifyItem("sex", record.sex);
        chooser->setDelegate(
            ui::WeakRef<UpdateSexViewDelegate>(std::static_pointer_cast<UserDetailViewController>(shared_from_this())));
        if (nav) nav->pushViewController(chooser, true);
        break;
    }
    case 1: {
        // The picker's answer ends in reloadRelatedDataWithText, which files it under age because
        // of this name.
        currentUpItemStr_ = "age";
        auto picker = std::make_shared<CustomPickerView>(ui::Rect{0, 0, view().width(), 0});
        picker->setDelegate(ui::WeakRef<CustomPickerViewDelegate>(
            std::static_pointer_cast<UserDetailViewController>(shared_from_this())));
        picker->present(true);
        break;
    }
    case 2: {
        // No delegate is set and currentUpItemStr_ stays as it was, because the chosen area comes
        // in through the observer registered in viewDidLoad and has its own handler.
        auto chooser = AreaSelectionViewController::createAreaSelectionViewControllerWithIsOneLevel(true);
        chooser->setHidesBottomBarWhenPushed(true);
        if (nav) nav->pushViewController(chooser, true);
        break;
    }
    case 3: openEditor("school", "学校", record.school); break;
    case 4: openEditor("specialty", "专业", record.specialty); break;
    case 5: openEditor("profession", "职业", record.profession); break;
    default: break;
    }
}

ui::TableViewCellPtr UserDetailViewController::getCurrentCellWithSection(std::int64_t section, std::int64_t indexRow) {
    return tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(indexRow, section));
}

// --- Avatar ---

void UserDetailViewController::showAvatarSheet() {
    // Without a camera its button is left out, so the positions of the remaining buttons shift.
    const bool camera = ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera);
    std::vector<std::string> buttons;
    if (camera) buttons.emplace_back(kTakePhoto);
    buttons.emplace_back(kFromAlbum);
    buttons.emplace_back("取消");
    auto sheet = ui::ActionSheet::create(
        "选择图像",
        ui::WeakRef<ui::ActionSheetDelegate>(std::static_pointer_cast<UserDetailViewController>(shared_from_this())),
        std::nullopt, std::nullopt, buttons);
    // Marks the last button, the cancel one, as the destructive one: index 3 - 1 = 2 with a
    // camera, 2 - 1 = 1 without.
    sheet->setDestructiveButtonIndex(static_cast<std::int64_t>(buttons.size()) - 1);
    sheet->setTag(kAvatarSheetTag);
    sheet->showInView(view());
}

// Goes by the button's title because its index depends on whether the camera button is there: the
// album is button 1 with a camera and button 0 without. The cancel title matches no branch, so
// nothing happens.
void UserDetailViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, std::int64_t index) {
    if (sheet.tag() != kAvatarSheetTag) return;
    const std::string title = sheet.buttonTitleAtIndex(index);
    const bool camera = ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera);
    if (title == kTakePhoto) {
        UsageEvent::send("ChangeHeadImage", {{"Type", "Camera"}});
        openImagePicker(ui::ImagePickerSourceType::Camera);
    } else if (title == kFromAlbum && camera) {
        UsageEvent::send("ChangeHeadImage", {{"Type", "Photo"}});
        openImagePicker(ui::ImagePickerSourceType::PhotoLibrary);
    } else if (title == kFromAlbum) {
        openImagePicker(ui::ImagePickerSourceType::SavedPhotosAlbum);
    }
}

void UserDetailViewController::openImagePicker(ui::ImagePickerSourceType source) {
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(source);
    // Lets the user crop the picture; imagePickerDidFinishPicking prefers that edited result over
    // the original.
    picker->setAllowsEditing(true);
    picker->setDelegate(ui::WeakRef<ui::ImagePickerControllerDelegate>(
        std::static_pointer_cast<UserDetailViewController>(shared_from_this())));
    presentViewController(picker, true);
}

void UserDetailViewController::imagePickerDidFinishPicking(ui::ImagePickerController& picker,
                                                           const ui::PickedImage& picked) {
    // Dismissed before the image is checked, so the picker closes even when it delivered no
    // picture.
    picker.dismissViewControllerAnimated(true);
    const ui::ImagePtr image = picked.editedImage ? picked.editedImage : picked.originalImage;
    if (!image) return;
    // The avatar row may be scrolled out of sight, in which case there is no cell to update; the
    // upload below goes ahead either way.
    if (auto cell = std::dynamic_pointer_cast<UDHeaderTableViewCell>(getCurrentCellWithSection(0, 0))) {
        // Through the address setter, so that a fetch of the old picture still under way no
        // longer lands on the row.
        cell->userHImageView->setImageWithURL("", image);
    }
    requestUpAvatarWithImage(image);
}

// A picture of 600 by 600 pixels is encoded as it is, while one of 800 by 600 fails the width test
// and is scaled down first. Quality 0 asks for the strongest JPEG compression, which keeps the
// Base64 text short.
std::string UserDetailViewController::avatarDataWithImage(const ui::Image& image) {
    const auto pixels = image.bitmap();
    if (!pixels || pixels->empty()) return "";
    if (pixels->fits(kAvatarMaxPixels, kAvatarMaxPixels))
        return Expand::base64Encoding(ui::ImageCoding::encodeJPEG(*pixels, 0.0));
    return Expand::base64Encoding(
        ui::ImageCoding::encodeJPEG(pixels->scaledToFit(kAvatarMaxPixels, kAvatarMaxPixels), 0.0));
}

// The reply is handled in two parts. The first works without the page and puts the new address
// into the session's user record; the second needs the page, updating its profile record and
// showing the toast. A null image is sent as an empty string.
void UserDetailViewController::requestUpAvatarWithImage(const ui::ImagePtr& image) {
    auto provider = std::make_shared<UserUpdateAvatarProvider>();
    upAvatarProvider_ = provider;
    provider->avatar = image ? avatarDataWithImage(*image) : "";
    provider->requestUserUpdateAvatarHandler(completionFor(
        this, screencompletion::keep([](const AvatarEntity& result) {
            // With no stored user there is nothing to update and the address goes into the page's
            // record only.
            if (auto user = UserSession::getUserInfoEntity()) {
                user->avatar = result.avatar_url.value_or("");
                UserSession::saveUserInfoEntity(user);
            }
        }),
        [](const auto& self, const AvatarEntity& result) { self->saveDataWithText(result.avatar_url.value_or("")); }));
}

void UserDetailViewController::saveDataWithText(const std::string& text) {
    // A blank record is made when the profile has not arrived, so the address is not lost. The
    // table is not reloaded, because a visible avatar row already shows the picked image.
    if (!userDetailEntity_) userDetailEntity_ = UserInfoDetailEntity{};
    userDetailEntity_->avatar = text;
    userInteractionSolution(std::string("头像修改成功") + (UserSession::recordIsOnDisk() ? "" : kNotKeptNote));
}

// --- Edits ---

void UserDetailViewController::reloadRelatedDataWithText(const std::string& text) {
    // The nickname is also in the signed-in user's record, which the editor stored before this.
    const bool kept = currentUpItemStr_ != "nickName" || UserSession::recordIsOnDisk();
    // For a field such as the school, kept is true and the toast stands alone. For the nickname it
    // depends on whether the user record reached the disk, and the note is added when it did not.
    userInteractionSolution(std::string("修改成功") + (kept ? "" : kNotKeptNote));
    if (!userDetailEntity_) userDetailEntity_ = UserInfoDetailEntity{};
    auto& e = *userDetailEntity_;
    // The names are those set by openEditor and didSelectRowAtIndexPath. Any other name leaves the
    // record unchanged, and the nickname branch sends no usage event.
    if (currentUpItemStr_ == "school") {
        UsageEvent::send("ChangeUserInfo", {{"School", text}});
        e.school = text;
    } else if (currentUpItemStr_ == "specialty") {
        UsageEvent::send("ChangeUserInfo", {{"Sepcialty", text}});
        e.specialty = text;
    } else if (currentUpItemStr_ == "profession") {
        UsageEvent::send("ChangeUserInfo", {{"Profession", text}});
        e.profession = text;
    } else if (currentUpItemStr_ == "nickName") {
        e.nickname = text;
    } else if (currentUpItemStr_ == "age") {
        UsageEvent::send("ChangeUserInfo", {{"Age_info", text}});
        e.age = text;
    }
    tableView()->reloadData();
}

// Stores both forms of the answer: sex_info is the text shown in the row and sex the number handed
// to the chooser next time. The toast and the reload happen whatever currentUpItemStr_ holds.
void UserDetailViewController::reloadSexDataWithText(const std::string& text, std::int64_t CurrentIndex) {
    userInteractionSolution("修改成功");
    if (currentUpItemStr_ == "sex") {
        UsageEvent::send("ChangeUserInfo", {{"Sex_info", text}});
        if (!userDetailEntity_) userDetailEntity_ = UserInfoDetailEntity{};
        userDetailEntity_->sex_info = text;
        userDetailEntity_->sex = CurrentIndex;
    }
    tableView()->reloadData();
}

// Sends the picked year and shows the age that the service returns, so no age is worked out here.
// A reply of 20 becomes the text "20" and takes the same path as an edited text field.
void UserDetailViewController::customPickerViewDidDismiss(CustomPickerView& picker) {
    userBirthday_ = picker.yearString();
    showProgressHUD();
    auto provider = std::make_shared<UserUpdateAgeProvider>();
    upAgeProvider_ = provider;
    provider->birthday = userBirthday_;
    provider->requestUserUpdateAgeHandler(completionFor(this, [](const auto& self, const AgeEntity& result) {
        self->reloadRelatedDataWithText(std::to_string(result.age));
    }));
}

void UserDetailViewController::upUserAreaWithCityEntity(const foundation::Json& info) {
    // A notification without a city is read as a null JSON value, and a missing id is then sent as
    // an empty string.
    const auto city = CityEntity::fromJson(info.contains("City") ? info["City"] : foundation::Json());
    // The type is checked first because get<std::string>() throws on a value that is not a string.
    const std::string province = info.contains("ProvinceName") && info["ProvinceName"].is_string()
                                     ? info["ProvinceName"].get<std::string>()
                                     : "";
    showProgressHUD();
    auto provider = std::make_shared<UpdateUserInfoProvider>();
    upUserInfoProvider_ = provider;
    provider->column_name = "region";
    provider->value = city.city_id.value_or("");
    if (!userDetailEntity_) userDetailEntity_ = UserInfoDetailEntity{};
    // The service receives the city's id, while the row shows names joined by a blank, for example
    // "广东 深圳". The row changes before the reply, which adds just the toast.
    userDetailEntity_->region = province + " " + city.city_name.value_or("");
    tableView()->reloadData();
    provider->requestUpdateUserInfoHandler(completionFor(this, [](const auto& self, bool isSuccess) {
        if (isSuccess) self->userInteractionSolution("修改成功");
    }));
}

void UserDetailViewController::loginOutButtonAction() {
    auto weak = ui::weakSelf(this);
    // The callback posts the refresh notification even if the page has gone by then; leaving the
    // page is the one step that needs it alive.
    AccountLogOut::loginOutAction([weak] {
        foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
        if (auto self = weak.lock()) screencompletion::popSelf(*self);
    });
}
