#pragma once
// "精品推荐": the maker's other applications, each row with an "打开" or "安装" button (none for
// this application); install shows the store sheet. A no-network placeholder stands until a
// non-empty list arrives. The bar's "更多应用" opens the application recommendation page.
#include <memory>
#include <vector>

#include "core/providers/GetAppFamilyProvider.h"
#include "core/records/AppFamilyEntity.h"
#include "platform/services/StoreSheet.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"
#include "support/AppFamilyCellDelegate.h"

class ZRNoNetWorkView;

class VlrAppFamilyViewController : public ZRBaseTableViewController,
                                   public ZRNoNetWorkViewDeleage,
                                   public AppFamilyCellDelegate,
                                   public services::StoreSheetDelegate {
public:
    static constexpr double kRowHeight = 80;
    // The bar's right item: the maker's application recommendation page.
    static constexpr const char* kMoreAppsTitle = "更多应用";

    static std::shared_ptr<VlrAppFamilyViewController> createAppFamilyView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The table, its rows 80 high.
    ui::TableView& appFamilyTableView();
    void requestData();
    void noNetWorkClickRetryAction() override;
    void openOrDownAppActionWithEntity(const AppFamilyEntity& entity, std::int32_t style) override;
    void openAppWithEntity(const AppFamilyEntity& entity);
    void productViewControllerDidFinish(services::StoreSheet& sheet) override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<GetAppFamilyProvider>& appFamilyProvider() const { return provider_; }
    const std::shared_ptr<ZRNoNetWorkView>& netWorkView() const { return netWorkView_; }

private:
    std::shared_ptr<GetAppFamilyProvider> provider_;
    std::shared_ptr<ZRNoNetWorkView> netWorkView_;
    // None (no rows) until a non-empty list arrives.
    std::optional<std::vector<AppFamilyEntity>> appFamilyArray_;
};
