#pragma once
// One level of the category tree under a search bar. A row opens the category tree one level
// deeper; the search bar opens the search screen. Each reply replaces the rows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/VideoTableViewCellDelegate.h"
#include "core/records/ZRCategoryEntity.h"
#include "platform/ui/Color.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class GetCategoryProvider;
class ZRNoNetWorkView;

class ClassifyViewController : public ZRBaseTableViewController,
                               public VideoTableViewCellDelegate,
                               public ZRNoNetWorkViewDeleage {
public:
    static constexpr double kRowHeight = 60;
    static constexpr const char* kReuseIdentifier = "cardIdentifierDefault";
    static constexpr double kStripeWidth = 10;
    static constexpr double kStripeHeight = 59;

    // Lists the children of `categoryId` ("" when none is given) at tree level `CategoryLevel`.
    static std::shared_ptr<ClassifyViewController> classifyViewControllerWithCategoryId(
        const std::optional<std::string>& categoryId, std::int64_t CategoryLevel);
    ClassifyViewController();
    ~ClassifyViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    const std::string& categoryId() const { return categoryId_; }
    // Sent with the request and handed on to the next screen.
    std::int64_t level() const { return level_; }
    // The bar's colour and a selected row's; the opener's, none by default.
    const std::optional<ui::Color>& currentSubjectColor() const { return currentSubjectColor_; }
    void setCurrentSubjectColor(const std::optional<ui::Color>& color) { currentSubjectColor_ = color; }

    ui::TableView& classifyTableView() { return *tableView(); }
    const std::vector<ZRCategoryEntity>& categoryEntityList() const { return categoryEntityList_; }
    const std::shared_ptr<ZRNoNetWorkView>& netWorkView() const { return netWorkView_; }
    const std::shared_ptr<ui::SearchBar>& cSearchBar() const { return cSearchBar_; }

    // The colour of a category's hexadecimal colour text (the number 1 when it has none).
    static ui::Color categoryColor(const ZRCategoryEntity& entity);

    void noNetWorkClickRetryAction() override;
    // Opens the search screen; the bar never takes the keyboard.
    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
    void gotoPlayWebView(const VideoEntity& entity) override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void makeSearchBar();
    void requestCategoryData();
    bool isFirstOfItsStack();

    std::vector<ZRCategoryEntity> categoryEntityList_;
    std::shared_ptr<GetCategoryProvider> categoryProvider_;
    std::shared_ptr<ZRNoNetWorkView> netWorkView_;
    std::shared_ptr<ui::SearchBar> cSearchBar_;
    std::string categoryId_;
    std::int64_t level_ = 0;
    std::optional<ui::Color> currentSubjectColor_;
};
