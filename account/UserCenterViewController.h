#pragma once
// The personal centre, root of the "我的" tab: the header card (signed out, guest or registered,
// read from the stored user record at every appearance), "我关注的课程", and "意见反馈" (with a red
// dot while the stored record says a feedback thread has an unread answer), "设置" and "精品推荐",
// and the student's own videos: "离线缓存" (the offline overview), "我的收藏" (signed out it opens the
// login screen) and "学习记录".
// A signed-out card opens the login screen, a guest's card the log-out, a registered card the
// profile page. After a login started here or a registration, and from the bind button, it offers
// to merge the device's guest account into the signed-in one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/UCHeaderTableViewCellDelegate.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "shell/ZRAlertViewDelegate.h"
#include "shell/ZRBaseTableViewController.h"

class FeedbackTableViewController;
class UserBindingGuestInfoProvider;
class VisitorUserInfoDao;

class UserCenterViewController : public ZRBaseTableViewController,
                                 public ZRAlertViewDelegate,
                                 public UCHeaderTableViewCellDelegate {
public:
    static constexpr const char* kSignInText = "点击登录";
    static constexpr const char* kFollowedRow = "我关注的课程";
    static constexpr const char* kOfflineRow = "离线缓存";
    static constexpr const char* kFavouritesRow = "我的收藏";
    static constexpr const char* kHistoryRow = "学习记录";
    // The sections: the card and the followed courses, the settings, the student's own videos.
    static constexpr std::int64_t kSettingSection = 1;
    static constexpr std::int64_t kOwnVideosSection = 2;
    static constexpr double kHeaderRowHeight = 109;
    static constexpr double kRowHeight = 44;
    static constexpr double kSectionGap = 10;

    UserCenterViewController();
    ~UserCenterViewController() override;

    const std::shared_ptr<FeedbackTableViewController>& feecbackController() const { return feecbackController_; }
    const std::shared_ptr<ui::ImageView>& redCircleImage() const { return redCircleImage_; }
    // The stored user record as last read (none while signed out).
    const std::optional<UserInfoEntity>& userInfoEntity() const { return userInfoEntity_; }
    const std::shared_ptr<ui::TableView>& userCenterTableView() const { return tableView(); }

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

    void refreshUserCenter();
    // Offers the merge when the stored record says the guest account can be merged.
    void checkBindingGuestAction();
    void visitorCompleteAction() override;
    void requestBingingGuest();
    void loginOutAction();
    void clickedOpenButton(std::int64_t tag) override;
    // Lets go of the feedback list and shows "反馈提交成功" for 1.5 s.
    void feedbackDidFinished();

private:
    void resetUserArray();
    void presentLogin(bool withFinishBlock);
    void push(const ui::ViewControllerPtr& screen);
    void openOwnVideos(std::int64_t row);
    ui::TableViewCellPtr headerCard(ui::TableView& tableView);

    std::optional<UserInfoEntity> userInfoEntity_;
    foundation::ObserverToken refreshObserver_;
    foundation::ObserverToken registerObserver_;
    std::vector<std::string> userArray_;
    std::vector<std::string> settingArray_;
    std::vector<ui::ImagePtr> settingImageArray_;
    std::shared_ptr<FeedbackTableViewController> feecbackController_;
    std::shared_ptr<UserBindingGuestInfoProvider> userBindingGuestInfoProvider_;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao_;
    std::shared_ptr<ui::ImageView> redCircleImage_;
};
