#pragma once
// The unit page ("单元详情") of one unit, pushed by the browsing screens. It loads the unit and
// shows its name in a band, two tabs over a two-page pager (the introduction text and the
// catalogue of knowledge points with their videos) and a toolbar: praise (remembered on the
// device while signed out), follow, and a cache button that hands the unit to the maker's main
// application (its deep link, or its store sheet when it is not installed). A catalogue row plays
// the whole unit from that video in the landscape player; the page shows the advertisement the
// closed player hands it. Once the unit has arrived, the bar's "批量缓存" opens the unit's batch
// caching.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records/UnitDetailModel.h"
#include "core/records/UserInfoEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/services/StoreSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "shell/ZRAlertViewDelegate.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"
#include "video/VePlayerViewDelegate.h"

namespace ui {
class Button;
class Label;
class ScrollView;
class Toolbar;
class View;
}  // namespace ui
class CollectCategoryProvider;
class GetUnitDetailProvider;
class PraiseCategoryProvider;
class UnCollectCategoryProvider;
class UnitDetailDao;
class ZRNoNetWorkView;

class UnitDetailViewController : public ZRBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::TextViewDelegate,
                                 public ZRAlertViewDelegate,
                                 public ZRNoNetWorkViewDeleage,
                                 public VePlayerViewDelegate,
                                 public services::StoreSheetDelegate {
public:
    static constexpr double kToolBarHeight = 49;
    static constexpr double kTabHeight = 37;
    static constexpr double kSectionHeaderHeight = 34;
    static constexpr double kRowHeight = 64;  // a video with a duration
    static constexpr double kRowHeightNoDuration = 44;
    static constexpr const char* kMainAppName = "维洛拉";  // the main application's name in the alerts
    // Toolbar button tags.
    static constexpr std::int64_t kPraiseTag = 1;
    static constexpr std::int64_t kCollectTag = 2;
    static constexpr std::int64_t kDownloadTag = 3;

    // The title argument is not used: the page is always titled "单元详情".
    static std::shared_ptr<UnitDetailViewController> createUnitDetailViewWithCategory_id(const std::string& categoryId,
                                                                                         const std::string& viewTitle);
    UnitDetailViewController();
    ~UnitDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- Loading and building ---
    void requestUnitDetailData();
    void noNetWorkClickRetryAction() override { requestUnitDetailData(); }
    // The body, then the toolbar; a later reply replaces the views of the one before.
    void layoutUnitDetailViewController();
    void layoutUnitDetailView();
    void layoutToolBar();
    // The navigation bar's "批量缓存", shown once the unit has arrived: the unit's batch caching,
    // which asks a signed-out student to sign in first.
    static constexpr const char* kBatchCacheTitle = "批量缓存";
    void layoutBatchCacheItem();
    void batchCacheAction();

    // --- Tabs and pager ---
    void sliderAction(ui::Button& button);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    bool textViewShouldBeginEditing(ui::TextView& textView) override;

    // --- Catalogue ---
    // Cached: the base screen's isStored.
    bool hasDownloadedVideoWithVideoId(const std::string& videoId);
    // Queued: the base screen's isQueued.
    bool hasDownloadingVideoWithVideoId(const std::string& videoId);
    // Every video of the unit, knowledge points in order.
    std::vector<VideoListModel> playList() const;
    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    // Plays the whole unit from the tapped video.
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void showGDT_ADActionWithGDTMobInterstitial(const std::shared_ptr<services::InterstitialAd>& interstitial) override;

    // --- Toolbar ---
    void toolbarActions(ui::Button& button);
    void praiseAction();
    void requestPraiseCount();
    void requestCollectCategory();
    void requestUnCollectCategory();
    // The main application's deep link for the unit.
    std::string mainAppDeepLink() const;
    static bool checkIfAppInstalledWithUrl(const std::string& url);
    // 0 opens the main application, 1 shows its store sheet, 4 presents the login screen.
    void clickedOpenButton(std::int64_t tag) override;
    void productViewControllerDidFinish(services::StoreSheet& sheet) override;

    // --- State ---
    // The unit's id, set by the factory.
    const std::string& category_id() const { return category_id_; }
    // The last reply shown.
    const UnitDetailModel& unitDetailModel() const { return unitDetailModel_; }
    const std::shared_ptr<ZRNoNetWorkView>& noNetWorkView() const { return noNetWorkView_; }
    // The views of the last reply (null before one has come).
    const std::shared_ptr<ui::View>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ScrollView>& unitScrollView() const { return unitScrollView_; }
    const std::shared_ptr<ui::View>& sliderView() const { return sliderView_; }
    double viewWidth() const { return viewWidth_; }
    const std::shared_ptr<ui::Button>& introductionButton() const { return introductionButton_; }
    const std::shared_ptr<ui::Button>& catalogueButton() const { return catalogueButton_; }
    // The tab on show: 0 the introduction, 1 the catalogue.
    std::int64_t oldTag() const { return oldTag_; }
    const std::shared_ptr<ui::Button>& praiseButton() const { return praiseButton_; }
    const std::shared_ptr<ui::Button>& collectButton() const { return collectButton_; }
    const std::shared_ptr<ui::Button>& downloadButton() const { return downloadButton_; }
    const std::shared_ptr<ui::Label>& badgeLabel() const { return badgeLabel_; }
    const std::shared_ptr<ui::Toolbar>& toolBar() const { return toolBar_; }
    const std::shared_ptr<ui::TextView>& introductionTestView() const { return introductionTestView_; }
    const std::shared_ptr<ui::TableView>& unitListTableView() const { return unitListTableView_; }

    // Whether a praise (a follow or unfollow) request awaits its reply; taps of that kind wait.
    bool isPraiseRequesting() const { return praiseRequesting_; }
    bool isCollectRequesting() const { return collectRequesting_; }

private:
    std::shared_ptr<UnitDetailViewController> self();
    std::shared_ptr<ui::Button> makeToolbarButton(std::int64_t tag, const char* image, const char* selectedImage,
                                                  double width);
    void selectTab(std::int64_t tag);
    void sendCollect(bool follow);

    std::shared_ptr<GetUnitDetailProvider> getUnitDetailProvider_;
    UnitDetailModel unitDetailModel_;
    std::shared_ptr<PraiseCategoryProvider> praiseCategoryProvider_;
    std::unique_ptr<UnitDetailDao> unitDetailDao_;
    std::shared_ptr<CollectCategoryProvider> collectCategoryProvider_;
    std::shared_ptr<UnCollectCategoryProvider> unCollectCategoryProvider_;
    std::optional<UserInfoEntity> userEntity_;
    std::shared_ptr<ZRNoNetWorkView> noNetWorkView_;
    std::string category_id_;  // the unit's id
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ScrollView> unitScrollView_;
    std::shared_ptr<ui::View> sliderView_;
    double viewWidth_ = 0;
    std::shared_ptr<ui::Button> introductionButton_;
    std::shared_ptr<ui::Button> catalogueButton_;
    std::int64_t oldTag_ = 1;
    std::shared_ptr<ui::Button> praiseButton_;
    std::shared_ptr<ui::Button> collectButton_;
    std::shared_ptr<ui::Button> downloadButton_;
    std::shared_ptr<ui::Label> badgeLabel_;
    std::shared_ptr<ui::Toolbar> toolBar_;
    std::shared_ptr<ui::TextView> introductionTestView_;
    std::shared_ptr<ui::TableView> unitListTableView_;
    // The store sheet on show, if any.
    std::shared_ptr<services::StoreSheet> storeSheet_;
    std::vector<std::shared_ptr<ui::View>> builtViews_;  // body and toolbar of the last reply
    bool praiseRequesting_ = false;
    bool collectRequesting_ = false;
};
