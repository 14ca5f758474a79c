/*
 * Draws the user centre from userInfoEntity_, a copy of the stored record, and routes its taps.
 * The copy is read again at each appearance, on a refresh, after a log-out and around the guest
 * merge; userState sorts it into signed out, guest or registered, which decides the header card
 * and what section 0 opens. A finished login or registration leads to checkBindingGuestAction,
 * which may offer the merge that requestBingingGuest carries out. viewDidLoad must have run first,
 * as it creates the DAO, the settings rows and the red mark.
 */
#include "account/UserCenterViewController.h"

#include <cstdint>
#include <iterator>

#include "account/AccountLogOut.h"
#include "account/GuestUpInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/StudyHistoryViewController.h"
#include "account/UCHeaderTableViewCell.h"
#include "account/UserAttentionViewController.h"
#include "account/UserDetailViewController.h"
#include "account/UserFavoritesListViewController.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/UserBindingGuestInfoProvider.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WeakRef.h"
#include "shell/Block.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRKeys.h"
#include "shell/ZRPages.h"
#include "shell/velloraImage.h"
#include "support/FeedbackTableViewController.h"
#include "support/VlrAppFamilyViewController.h"
#include "support/ZRSettingViewController.h"

namespace {
constexpr char kCenterRowIdentifier[] = "cardIdentifierDefault";
constexpr char kMergeMessage[] = "是否将游客账号下关注的内容绑定到维洛拉账号?";
constexpr char kBindMessage[] = "是否确认将游客账号下关注的内容绑定到维洛拉账号?";

// The rows of the student's own videos, with their icons.
struct OwnVideosRow {
    const char* title;
    const char* image;
};
// The order is tied to the switch in openOwnVideos, which goes by row number: 0 offline, 1
// favourites, 2 history. Moving an entry here means moving its case there.
constexpr OwnVideosRow kOwnVideosRows[] = {
    {UserCenterViewController::kOfflineRow, "ico_offline_cache"},
    {UserCenterViewController::kFavouritesRow, "ico_favorites"},
    {UserCenterViewController::kHistoryRow, "ico_study_history"},
};
constexpr std::int64_t kOwnVideosRowCount = static_cast<std::int64_t>(std::size(kOwnVideosRows));

enum class UserState { SignedOut, Guest, Registered };

// A missing record, a missing user_id and an empty user_id all count as signed out, so the other
// two states guarantee a record with an id.
UserState userState(const std::optional<UserInfoEntity>& record) {
    if (!record || !record->user_id || record->user_id->empty()) return UserState::SignedOut;
    return record->is_visitor ? UserState::Guest : UserState::Registered;
}
}  // namespace

UserCenterViewController::UserCenterViewController() = default;
UserCenterViewController::~UserCenterViewController() = default;

void UserCenterViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    UsageEvent::send("UserCenter");
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(SETSHOWSTATUSBAR);
    // Titles, images and the row switch in didSelectRowAtIndexPath share one order: row 0 is
    // feedback, row 1 settings, row 2 the recommended apps. Change the three together.
    settingArray_ = {"意见反馈", "设置", "精品推荐"};
    settingImageArray_ = {ui::Image::named("advise"), ui::Image::named("set"), ui::Image::named("recommend")};
    auto frame = tableView()->frame();
    // Moves the table up by the height of the first section's header, so that this gap doesn't
    // show above the header card.
    frame.y = -kSectionGap;
    tableView()->setFrame(frame);
    // requestBingingGuest uses this DAO without a null check, so it is created before the
    // observers that can lead there are registered.
    vUserInfoDao_ = std::make_unique<VisitorUserInfoDao>();
    // The observers hold the screen weakly: the notification centre outlives it, and a strong
    // reference in a closure would keep the screen alive.
    auto weak = ui::weakSelf(this);
    registerObserver_ = center.addObserver(RegisterFinishKey, [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->checkBindingGuestAction();
    });
    refreshObserver_ = center.addObserver(RefreshUserCenterKey, [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->refreshUserCenter();
    });
    // A radius of 4 on an 8 × 8 view makes a full disc. This one view is reused for the feedback
    // row at every draw.
    redCircleImage_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 8, 8});
    redCircleImage_->setBackgroundColor(ui::Color::rgb255(255, 59, 48));
    redCircleImage_->setCornerRadius(4);
    redCircleImage_->setClipsToBounds(true);
}

void UserCenterViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
    resetUserArray();
    // Read again at each appearance, because a screen opened from here, such as the login, may
    // have changed the record. It has to come before the reload, which draws from this copy.
    userInfoEntity_ = UserSession::getUserInfoEntity();
    tableView()->reloadData();
}

// The first entry counts as a row but its text is not drawn, since row 0 of section 0 is the
// header card. The second is the title of the followed courses row.
void UserCenterViewController::resetUserArray() { userArray_ = {"用户头像", kFollowedRow}; }

// Does what an appearance does to the data, and also tells the listeners of
// RefreshRecommendViewKey, as the signed-in user may have changed.
void UserCenterViewController::refreshUserCenter() {
    resetUserArray();
    userInfoEntity_ = UserSession::getUserInfoEntity();
    foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
    if (tableView()) tableView()->reloadData();
}

// --- Table ---

std::int64_t UserCenterViewController::numberOfSectionsInTableView(ui::TableView&) { return kOwnVideosSection + 1; }

// Section 0 counts userArray_, the own-videos section has its fixed three rows, and what remains
// counts settingArray_. The own-videos section is the last one, as the section count is its index
// plus one.
std::int64_t UserCenterViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section == kOwnVideosSection) return kOwnVideosRowCount;
    return static_cast<std::int64_t>(section == 0 ? userArray_.size() : settingArray_.size());
}

double UserCenterViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    return indexPath.section == 0 && indexPath.row == 0 ? kHeaderRowHeight : kRowHeight;
}

double UserCenterViewController::heightForHeaderInSection(ui::TableView&, std::int64_t) { return kSectionGap; }
double UserCenterViewController::heightForFooterInSection(ui::TableView&, std::int64_t) { return kSectionGap; }

ui::TableViewCellPtr UserCenterViewController::headerCard(ui::TableView& tableView) {
    auto card = std::dynamic_pointer_cast<UCHeaderTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(UCHeaderTableViewCell::kReuseIdentifier));
    // The delegate is set just once, when the card is created; a dequeued card still has it. The
    // reference is weak because the screen's table holds the card.
    if (!card) {
        card = UCHeaderTableViewCell::loadFromInterfaceFile();
        card->setDelegate(ui::WeakRef<UCHeaderTableViewCellDelegate>(
            std::static_pointer_cast<UserCenterViewController>(shared_from_this())));
    }
    card->setAccessoryType(ui::TableViewCellAccessoryType::None);
    // The card is reused across sign-in and sign-out, so both paths below set the picture, both
    // labels and the bind button afresh.
    const auto state = userState(userInfoEntity_);
    if (state == UserState::SignedOut) {
        card->userAvatarImageView->setImage(velloraImage::userPortraitImage());
        card->UserNameLabel->setText(UCHeaderTableViewCell::kSignedOutName);
        card->SubtitleLabel->setText(UCHeaderTableViewCell::kSignedOutSubtitle);
        card->visitorCompleteButton->setHidden(true);
        return card;
    }
    // userInfoEntity_ can't be null from here on, since a missing record was sorted as signed out
    // above.
    card->userAvatarImageView->setImageWithURL(userInfoEntity_->avatar.value_or(""), velloraImage::userPortraitImage());
    card->UserNameLabel->setText(userInfoEntity_->nickname.value_or(""));
    card->SubtitleLabel->setText("");
    // The button depends on the record's flag, not on the state; the state picks its wording. A
    // guest is offered an account to bind to, a registered user the guest to bind.
    if (userInfoEntity_->can_binding_guest)
        card->showBindButton(state == UserState::Guest ? "绑定账号" : "绑定游客");
    else
        card->visitorCompleteButton->setHidden(true);
    return card;
}

ui::TableViewCellPtr UserCenterViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) return headerCard(tableView);
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCenterRowIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCenterRowIdentifier);
        if (auto* detail = cell->detailTextLabel()) detail->setFont(ui::Font::systemFont(13));
    }
    // Clears what an earlier use may have left: the feedback row swaps the arrow for the red mark,
    // and this cell may since serve another row.
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (auto* detail = cell->detailTextLabel()) detail->setText("");
    // A negative row turns into a huge unsigned number, so the size checks below catch it too and
    // give an empty title.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.section == 0) {
        cell->textLabel().setText(row < userArray_.size() ? userArray_[row] : "");
        cell->imageView().setImage(ui::Image::named("ico_pay_attention_to"));
        return cell;
    }
    if (indexPath.section == kOwnVideosSection) {
        // This branch indexes the array with the signed row, so it needs its own check at both
        // ends.
        if (indexPath.row < 0 || indexPath.row >= kOwnVideosRowCount) return cell;
        const auto& own = kOwnVideosRows[indexPath.row];
        cell->textLabel().setText(own.title);
        cell->imageView().setImage(ui::Image::named(own.image));
        return cell;
    }
    cell->textLabel().setText(row < settingArray_.size() ? settingArray_[row] : "");
    cell->imageView().setImage(row < settingImageArray_.size() ? settingImageArray_[row] : nullptr);
    if (row == 0) {
        // Read from the stored record at each draw: the feedback list clears the mark.
        const auto stored = UserSession::getUserInfoEntity();
        // The red mark takes the place of the arrow, so the arrow is switched off first.
        if (stored && stored->feedback_has_new_reply) {
            cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
            cell->setAccessoryView(redCircleImage_);
        }
    }
    return cell;
}

void UserCenterViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Decided from the copy the table was drawn from, so a tap matches what the card shows.
    const auto state = userState(userInfoEntity_);
    if (indexPath.section == 0) {
        if (indexPath.row == 0) {
            // The card leads to the login when signed out, to the log-out for a guest, and to the
            // user's details when registered.
            if (state == UserState::SignedOut) return presentLogin(true);
            if (state == UserState::Guest) return loginOutAction();
            return push(UserDetailViewController::userDetailViewController());
        }
        // Signed out, the followed courses row shows an alert instead of the list; a guest passes
        // on to the list. The 4 is the tag that clickedOpenButton checks for.
        if (state == UserState::SignedOut) {
            auto alert = std::make_shared<ZRAlertView>(
                "", "",
                std::static_pointer_cast<ZRAlertViewDelegate>(
                    std::static_pointer_cast<UserCenterViewController>(shared_from_this())),
                4);
            alert->showInView(view());
            return;
        }
        if (auto* nav = navigationController())
            nav->pushViewController(UserAttentionViewController::createUserAttentionView(), true);
        return;
    }
    if (indexPath.section == kOwnVideosSection) return openOwnVideos(indexPath.row);
    switch (indexPath.row) {
    case 0:
        // Kept in a member as well as on the stack until feedbackDidFinished releases it.
        feecbackController_ = std::make_shared<FeedbackTableViewController>();
        push(feecbackController_);
        break;
    case 1:
        UsageEvent::send("Settings");
        push(std::make_shared<ZRSettingViewController>());
        break;
    case 2: push(VlrAppFamilyViewController::createAppFamilyView()); break;
    default: break;
    }
}

void UserCenterViewController::openOwnVideos(std::int64_t row) {
    switch (row) {
    case 0:
        // The overview is a hook that may not be installed; the row then does nothing.
        if (const auto& overview = ZRPages::installed().offlineOverview) {
            // The centre hides the bar; the overview and the screens it opens leave it as they find it.
            if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
            push(overview());
        }
        break;
    case 1:
        // The favourites are the signed-in user's.
        if (UserSession::islogin()) return presentLogin(true);
        push(UserFavoritesListViewController::createUserFavoritesListViewController());
        break;
    case 2: push(StudyHistoryViewController::createStudyHistoryViewController()); break;
    default: break;
    }
}

// Needs a screen that isn't null, as the flag is set on it even without a navigation controller.
// The flag comes before the push so that the bottom bar is hidden for the new screen.
void UserCenterViewController::push(const ui::ViewControllerPtr& screen) {
    screen->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

// With the finish block, a completed login goes on to the guest merge question; without it, the
// login simply ends. The block holds this screen weakly, so the login screen doesn't keep it
// alive.
void UserCenterViewController::presentLogin(bool withFinishBlock) {
    auto login = LoginViewController::loginViewController();
    if (withFinishBlock) {
        auto weak = ui::weakSelf(this);
        login->loginFinishBlock = [weak] {
            if (auto self = weak.lock()) self->checkBindingGuestAction();
        };
    }
    presentViewController(std::make_shared<ZRBaseNavigationViewController>(login), true);
}

void UserCenterViewController::clickedOpenButton(std::int64_t tag) {
    // Answers to alerts with other tags are ignored. As in openOwnVideos, a true islogin() leads
    // to the login screen; here no merge question follows the login.
    if (tag == 4 && UserSession::islogin()) presentLogin(false);
}

// --- Merge ---

void UserCenterViewController::checkBindingGuestAction() {
    // Reads the stored record rather than userInfoEntity_, which may still date from before the
    // login or registration that led here. Without a record, or without the flag, no question is
    // asked.
    const auto stored = UserSession::getUserInfoEntity();
    if (!stored || !stored->can_binding_guest) return;
    auto weak = ui::weakSelf(this);
    Block::alertViewWithTitle("检测到游客账号", kMergeMessage, std::string("以后再说"), {"立即绑定"},
                              [weak](std::int32_t) {
                                  if (auto self = weak.lock()) self->requestBingingGuest();
                              },
                              {});
}

void UserCenterViewController::visitorCompleteAction() {
    foundation::log("绑定账号");
    // Refreshes the copy before choosing, as the card may have been drawn from an older record. A
    // guest gets the form for completing an account, a registered user is asked to confirm the
    // merge, and a signed-out user gets nothing.
    userInfoEntity_ = UserSession::getUserInfoEntity();
    const auto state = userState(userInfoEntity_);
    if (state == UserState::Guest) {
        presentViewController(
            std::make_shared<ZRBaseNavigationViewController>(GuestUpInfoViewController::createGuestUpInfoView()), true);
        return;
    }
    if (state != UserState::Registered) return;
    auto weak = ui::weakSelf(this);
    Block::alertViewWithTitle("绑定游客账号", kBindMessage, std::string("以后再说"), {"立即绑定"},
                              [weak](std::int32_t) {
                                  if (auto self = weak.lock()) self->requestBingingGuest();
                              },
                              {});
}

void UserCenterViewController::requestBingingGuest() {
    showProgressHUD();
    // The guest comes from the visitor DAO, not from the session, whose record may by now be a
    // registered user's. When there is none, the request still goes out, with guest_id left as the
    // provider had it.
    const auto guest = vUserInfoDao_->getVisitorUserInfo();
    auto provider = std::make_shared<UserBindingGuestInfoProvider>();
    userBindingGuestInfoProvider_ = provider;
    if (guest) provider->guest_id = guest->user_id;
    // Split in two: the first callback works on the stored record alone and needs no screen, while
    // the second gets the screen and redraws it from that record.
    provider->requestUserBindingGuestInfoHandler(completionFor(this, screencompletion::keep([] {
                                                                   if (auto stored = UserSession::getUserInfoEntity()) {
                                                                       // With the flag cleared and saved, the card hides
                                                                       // its bind button at the next draw, and
                                                                       // checkBindingGuestAction stops asking.
                                                                       stored->can_binding_guest = false;
                                                                       UserSession::saveUserInfoEntity(stored);
                                                                   }
                                                               }),
                                                               [](const auto& self) {
                                                                   self->userInfoEntity_ =
                                                                       UserSession::getUserInfoEntity();
                                                                   self->tableView()->reloadData();
                                                                   self->userInteractionSolution("绑定成功!");
                                                               }));
}

// --- Log-out ---

void UserCenterViewController::loginOutAction() {
    auto weak = ui::weakSelf(this);
    // The callback repeats the steps of refreshUserCenter once the log-out reports back. The weak
    // reference lets it do nothing if this screen is gone by then.
    AccountLogOut::loginOutAction([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->resetUserArray();
        // Read after the log-out, so the card shows whatever record is left, or the signed-out
        // text when there is none.
        self->userInfoEntity_ = UserSession::getUserInfoEntity();
        foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
        self->tableView()->reloadData();
    });
}

void UserCenterViewController::feedbackDidFinished() {
    // Drops the reference taken when the feedback row was tapped; the next tap makes a new screen.
    feecbackController_.reset();
    auto hud = ui::ProgressHUD::showHUDAddedTo(view(), true);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setLabelText("反馈提交成功");
    hud->setMargin(10);
    hud->setYOffset(150);
    // Each call adds a new HUD to the view, so it has to be removed when it hides, 1.5 s later, or
    // the hidden ones would pile up.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, 1.5);
}
