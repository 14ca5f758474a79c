#pragma once
// The search screen, its bar in the navigation bar. Until a search is made it lists the texts
// searched before on this device (newest first, with a clear button); a search lists the service's
// hits grouped by subject, each subject with its first videos and, when it has more, a row that
// opens all of that subject's results. A video row opens the unit page of the video's unit.
//
// Each search is numbered: only the reply of the latest one is applied, so an earlier text's
// results never replace those of the text in the bar. Replies hold the screen strongly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/LSearchRecordsModel.h"
#include "core/records/SearchSubjectEntity.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "shell/ScreenCompletion.h"
#include "shell/ZRBaseTableViewController.h"

class SearchRecordsDao;
class SearchVideoProvider;

class SearchVideoViewController : public ZRBaseTableViewController {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 0.0001;
    static constexpr double kHistoryFooterHeight = 44;
    static constexpr double kResultsFooterHeight = 0.001;
    static constexpr float kMessageYOffset = 120;
    static constexpr const char* kNoHistoryText = "没有搜索记录\n快来开启你的搜索之旅吧～";
    static constexpr const char* kNoResultText = "抱歉，暂时没有符合的课程\n但是我们会加倍努力满足你的需要";
    static constexpr const char* kClearTitle = " 清空历史纪录";

    // `categoryId` "" searches everything; `categoryName` is the search bar's placeholder.
    static std::shared_ptr<SearchVideoViewController> createSearchVideoViewWithCategoryid(
        const std::string& categoryId, const std::string& categoryName);
    SearchVideoViewController();
    ~SearchVideoViewController() override;

    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& category_id() const { return category_id_; }
    const std::string& category_name() const { return category_name_; }

    ui::TableView& searchTableView() { return *tableView(); }
    const std::shared_ptr<ui::SearchBar>& searchVideoBar() const { return searchBar(); }
    const std::shared_ptr<ui::BarButtonItem>& rightButton() const { return rightButton_; }
    bool isSearchAction() const { return isSearchAction_; }
    const std::string& searchBarText() const { return searchBarText_; }
    const std::vector<LSearchRecordsModel>& searchRecordsArray() const { return searchRecordsArray_; }
    const std::vector<SearchSubjectEntity>& searchVideoEntityList() const { return searchVideoEntityList_; }
    // The clear button of the history footer, made each time the footer is asked for.
    const std::shared_ptr<ui::Button>& delButton() const { return delButton_; }

    // Gives the search bar of `item` (the navigation bar's right item) `width`; the navigation bar
    // places it again at its right.
    static void setSearchBarWidth(ui::NavigationItem& navigationItem, const std::shared_ptr<ui::BarButtonItem>& item,
                                  double width);

    // Reads the history; an empty (or unreadable) one shows the empty-history message.
    void showSearchRecords();
    // Sends one search for `searchValue` in the screen's category.
    void requestSearchVideoWithSearchValue(const std::string& searchValue);
    void delButtonAction();

    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void searchDisplayControllerWillEndSearch();
    void searchDisplayControllerDidEndSearch();
    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& searchString);

    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::ViewPtr viewForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void showMessage(const std::string& text);
    void hideMessage();
    void didSelectHistoryRow(std::int64_t row);
    void didSelectResultRow(const ui::IndexPath& indexPath);
    const SearchSubjectEntity* subjectAt(std::int64_t section) const;

    std::shared_ptr<ui::BarButtonItem> rightButton_;
    std::unique_ptr<SearchRecordsDao> searchRecordsDao_;
    std::shared_ptr<SearchVideoProvider> searchVideoProvider_;
    std::shared_ptr<ui::Button> delButton_;
    bool isSearchAction_ = false;
    std::string searchBarText_;
    std::vector<LSearchRecordsModel> searchRecordsArray_;
    std::vector<SearchSubjectEntity> searchVideoEntityList_;
    screencompletion::Latest searches_;  // only the latest search's reply is applied
    std::string category_id_;
    std::string category_name_;
};
