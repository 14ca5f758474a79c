#pragma once
// The units under one node of the category tree, each row a unit's picture and name; a row opens
// the unit page. The navigation bar takes the node's category colour, the tab bar stays shown, and
// a search bar in the table header opens the search screen limited to the node. The bar's
// "全部视频" lists the node's videos.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/records/UnitListModel.h"
#include "core/records/UnitModel.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class GetUnitListProvider;
class ZRNoNetWorkView;

class UnitListViewController : public ZRBaseTableViewController, public ZRNoNetWorkViewDeleage {
public:
    static constexpr double kRowHeight = 79;
    static constexpr const char* kReuseIdentifier = "cardIdentifierDefault";
    // The bar's right item: the videos of the node, one row each.
    static constexpr const char* kAllVideosTitle = "全部视频";

    // The node `model` (its id and name), its category's colour text (none keeps the bar's tint).
    static std::shared_ptr<UnitListViewController> createUnitListViewWithUnitModel(
        const UnitModel& model, const std::optional<std::string>& subjectColor);
    UnitListViewController();
    ~UnitListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& category_id() const { return category_id_; }
    const std::optional<std::string>& subject_color() const { return subject_color_; }

    ui::TableView& unitListTableView() { return *tableView(); }
    const std::shared_ptr<ui::SearchBar>& unitListSearchBar() const { return unitListSearchBar_; }
    const std::shared_ptr<ZRNoNetWorkView>& netWorkView() const { return netWorkView_; }
    const UnitListModel& unitListmodel() const { return unitListmodel_; }

    // Loads the units; a record that arrives replaces the rows.
    void requestData();
    void reloadData();
    void noNetWorkClickRetryAction() override { requestData(); }
    // Opens the search screen; the bar never takes the keyboard.
    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void makeSearchBar();
    void showAllVideos();
    const UnitModel* unitAt(std::int64_t row) const;

    bool hasTitle_ = false;
    std::shared_ptr<ui::SearchBar> unitListSearchBar_;
    std::shared_ptr<ZRNoNetWorkView> netWorkView_;
    std::shared_ptr<GetUnitListProvider> getUnitListProvider_;
    UnitListModel unitListmodel_;
    std::string category_id_;
    std::optional<std::string> subject_color_;
};
