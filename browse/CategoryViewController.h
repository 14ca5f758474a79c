#pragma once
// The category tab: one level of the category tree as collapsible sections (a category each, its
// nodes as rows) under a search bar. A header tap opens or closes its section; a row opens the
// node's unit list; the search bar opens the search screen. A pushed tree level carries its
// category's name as title and its colour on the navigation bar. The tab's own screen offers
// "全部分类" on the bar: the one-level list of its categories.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/CategoryHeaderViewDelegate.h"
#include "core/records/ZRCategoryEntity.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class CategoryHeaderView;
class GetCategoryProvider;
class ZRNoNetWorkView;

class CategoryViewController : public ZRBaseTableViewController,
                               public CategoryHeaderViewDelegate,
                               public ZRNoNetWorkViewDeleage {
public:
    static constexpr double kHeaderHeight = 50;
    static constexpr double kRowHeight = 44;
    static constexpr double kFooterHeight = 0.001;
    static constexpr const char* kReuseIdentifier = "CategoryIdentifier";
    // The tab's own screen offers the one-level list of its categories on the bar's right.
    static constexpr const char* kAllCategoriesTitle = "全部分类";

    static std::shared_ptr<CategoryViewController> createCategoryViewWithCategoryId(const std::string& categoryId,
                                                                                    const std::string& categoryLevel);
    // A level deeper in the tree: the category's children, titled with its name, in its colour.
    static std::shared_ptr<CategoryViewController> createCategoryViewWithCategoryEntity(
        const ZRCategoryEntity& entity, const std::string& Category_level);
    CategoryViewController();
    ~CategoryViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& category_id() const { return category_id_; }
    const std::string& category_level() const { return category_level_; }
    const std::optional<std::string>& subject_color() const { return subject_color_; }

    ui::TableView& categoryTableView() { return *tableView(); }
    const std::shared_ptr<ui::SearchBar>& categorySearchBar() const { return categorySearchBar_; }
    const std::shared_ptr<ZRNoNetWorkView>& noNetWorkView() const { return noNetWorkView_; }
    const std::vector<ZRCategoryEntity>& categoryArray() const { return categoryArray_; }
    const std::vector<std::shared_ptr<CategoryHeaderView>>& headViewArray() const { return headViewArray_; }

    // Loads the level; a non-empty list replaces the sections, all closed.
    void requestCategoryData();
    // One closed header per category, in order.
    void layoutTableHeaderView();
    void reloadTableViewDataWithSection(std::int64_t section) override;
    void noNetWorkClickRetryAction() override { requestCategoryData(); }
    // Opens the search screen; the bar never takes the keyboard.
    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;

    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void makeSearchBar();
    void showAllCategories();
    // The header of `section` when it is one of the list's; none otherwise.
    CategoryHeaderView* header(std::int64_t section) const;
    bool isOpen(std::int64_t section) const;
    void showNoNetWorkViewUnlessShown();

    bool hasTitle_ = false;  // made from a category record that has a name
    std::shared_ptr<ui::SearchBar> categorySearchBar_;
    std::shared_ptr<ZRNoNetWorkView> noNetWorkView_;
    std::shared_ptr<GetCategoryProvider> getCategoryProvider_;
    std::vector<ZRCategoryEntity> categoryArray_;
    std::vector<std::shared_ptr<CategoryHeaderView>> headViewArray_;
    std::string category_id_;
    std::string category_level_;
    std::optional<std::string> subject_color_;  // hexadecimal colour text; none: a white bar
};
