#pragma once
// The home page, root of the "推荐" tab: the banner of recommended items as the table's header,
// one row per home category with its video tiles, and a subscribe row (first when the user follows
// nothing yet, last otherwise). Offline at load it shows a placeholder over the banner and one
// over the rows, each retrying its own request. It reloads its rows on RefreshRecommendViewKey,
// shows the first-launch tutorial once, scrolls back to the top at every tab selection and
// reports its taps to both analytics services.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/HomeCategoryTableViewCellDelegate.h"
#include "browse/RecommendBannerViewDelegate.h"
#include "browse/SubscribeButtonTableViewCellDelegate.h"
#include "shell/VideoTableViewCellDelegate.h"
#include "core/records/HomeCategoryModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBarController.h"
#include "shell/HomeNoNetWorkViewDelegate.h"
#include "shell/ZRBaseTableViewController.h"

class GetHomeCategoryListProvider;
class GetRecommendVideoProvider;
class HomeNoNetWorkView;
class RecommendBannerView;

class RecommendViewController : public ZRBaseTableViewController,
                                public ui::TabBarControllerDelegate,
                                public RecommendBannerViewDelegate,
                                public HomeNoNetWorkViewDelegate,
                                public SubscribeButtonTableViewCellDelegate,
                                public HomeCategoryTableViewCellDelegate,
                                public VideoTableViewCellDelegate {
public:
    static constexpr double kBannerHeight = 180;
    static constexpr double kSubscribeRowHeight = 44;
    static constexpr double kCategoryRowHeight = 195;
    static constexpr const char* kSearchPlaceholder = "搜索一个课题、单元、知识点";

    // A new home page with the pull-down refresh on.
    static std::shared_ptr<RecommendViewController> recommendViewController();
    RecommendViewController();
    ~RecommendViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- Requests ---
    // The banner's items.
    void requestRecommendData();
    // The category rows; `endRefresh` ends the pull-down refresh when the reply arrives.
    void requestHomeCategoryListData(bool endRefresh);
    // The category reply: the rows show it (an error shows its toast and changes nothing).
    void homeCategoryListDidComplete(foundation::Result<HomeCategoryModel> result, bool endRefresh);
    // The rows-area placeholder's retry.
    void initRequestData();
    void reloadData();
    void reloadRecommendDataWithObjectArray(const std::vector<RecommendEntity>& list);
    void searchButtonAction();
    void beginRefreshFromHeader() override;

    // --- Parts ---
    ui::TableView& recommendTableView() const { return *tableView(); }
    const std::shared_ptr<RecommendBannerView>& recommendBannderView() const { return recommendBannderView_; }
    const std::shared_ptr<HomeNoNetWorkView>& netWorkBannerView() const { return netWorkBannerView_; }
    const std::shared_ptr<ui::View>& noNewView() const { return noNewView_; }
    const std::shared_ptr<ui::Button>& noNetWorkButton() const { return noNetWorkButton_; }
    const HomeCategoryModel& homeCategoryModel() const { return homeCategoryModel_; }
    const std::optional<HomeCategoryEntity>& homeCategoryEntity() const { return homeCategoryEntity_; }

    // --- What the parts report ---
    void gotoPlayDetailView(const RecommendEntity& entity) override;
    void noNetWorkClickRetryAction() override;
    void toLoginViewOrToSubscribeView() override;
    void gotoMoreVideoWithVideo_id(const std::string& rowId, const std::string& categoryName) override;
    void gotoVideoDetaViewWithIndex(std::int64_t index, const std::vector<VideoListModel>& listArray) override;
    void gotoPlayWebView(const VideoEntity& entity) override;
    // Every tab selection scrolls the table back to its top and goes ahead.
    bool shouldSelectViewController(ui::TabBarController& tabBarController, ui::ViewController& controller) override;

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void layoutView();
    bool isSubscribeRow(std::int64_t row) const;
    // The category a row shows; none for the subscribe row and rows out of range.
    const HomeCategoryEntity* categoryForRow(std::int64_t row) const;
    void push(const std::shared_ptr<ui::ViewController>& controller);

    std::shared_ptr<RecommendBannerView> recommendBannderView_;
    std::shared_ptr<HomeNoNetWorkView> netWorkBannerView_;
    std::shared_ptr<ui::View> noNewView_;
    std::shared_ptr<ui::Button> noNetWorkButton_;
    std::shared_ptr<GetRecommendVideoProvider> recommendVieoProvider_;
    std::shared_ptr<GetHomeCategoryListProvider> getHomeCategoryListProvider_;
    HomeCategoryModel homeCategoryModel_;
    std::optional<HomeCategoryEntity> homeCategoryEntity_;
    foundation::ObserverToken refreshObserver_;
};
