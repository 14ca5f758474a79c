#pragma once
// The home page, root of the "推荐" tab: a table of the home categories, refreshed by a pull, by
// RefreshRecommendViewKey and at load; it shows the first-launch tutorial once and asks the root
// screen to show the status bar before each appearance.
#include <cstdint>
#include <memory>

#include "core/records/HomeCategoryModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include "shell/ZRBaseTableViewController.h"

class GetHomeCategoryListProvider;

class RecommendViewController : public ZRBaseTableViewController, public ui::TabBarControllerDelegate {
public:
    // A new home page with the pull-down refresh on.
    static std::shared_ptr<RecommendViewController> recommendViewController();
    RecommendViewController();
    ~RecommendViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Sends the category request; `endRefresh` ends the pull-down refresh when the reply arrives.
    void requestHomeCategoryListData(bool endRefresh);
    void beginRefreshFromHeader() override;

    const HomeCategoryModel& homeCategoryModel() const { return homeCategoryModel_; }

    // Every tab selection scrolls the table back to its top.
    bool shouldSelectViewController(ui::TabBarController& tabBarController, ui::ViewController& controller) override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    HomeCategoryModel homeCategoryModel_;
    std::shared_ptr<GetHomeCategoryListProvider> getHomeCategoryListProvider_;
    foundation::ObserverToken refreshObserver_;
};
