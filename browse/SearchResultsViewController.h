#pragma once
// All hits of one search text within one subject: the subject's row and its videos, with a local
// filter ("在结果中搜索") that narrows the list to the titles holding a text, without asking the
// service again. A video row opens the unit page of the video's unit. Replies hold the screen
// strongly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/SearchSubjectEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/ui/BarButtonItem.h"
#include "shell/ZRBaseTableViewController.h"

class SearchVideoProvider;

class SearchResultsViewController : public ZRBaseTableViewController {
public:
    static constexpr double kRowHeight = 44;
    static constexpr float kMessageYOffset = 120;
    static constexpr const char* kNoResultText = "抱歉，暂时没有符合的课程\n但是我们会加倍努力满足你的需要";

    static std::shared_ptr<SearchResultsViewController> createSearchResultsViewWithSubjectId(
        const std::string& subjectId, const std::string& searchText);
    SearchResultsViewController();
    ~SearchResultsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& subjectId() const { return subjectId_; }
    const std::string& searchText() const { return searchText_; }

    ui::TableView& searchResultsTableView() { return *tableView(); }
    const std::shared_ptr<ui::SearchBar>& searchResultsVideoBar() const { return searchBar(); }
    const std::shared_ptr<ui::BarButtonItem>& rightButton() const { return rightButton_; }
    bool isSearchAction() const { return isSearchAction_; }
    const std::vector<SearchSubjectEntity>& searchResultsVideoEntityList() const {
        return searchResultsVideoEntityList_;
    }
    const std::vector<VideoListModel>& resultsVideoEntityList() const { return resultsVideoEntityList_; }

    void requestSearchVideo();
    // Narrows the first subject's videos to the titles holding `text` (case-sensitive).
    void searchVideoInSearchResults(const std::string& text);

    bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void searchDisplayControllerWillEndSearch();
    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& searchString);

    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    // The videos the rows show: the filtered ones, or the first subject's.
    const std::vector<VideoListModel>& listInForce() const;

    std::shared_ptr<ui::BarButtonItem> rightButton_;
    std::shared_ptr<SearchVideoProvider> searchVideoProvider_;
    bool isSearchAction_ = false;
    std::vector<SearchSubjectEntity> searchResultsVideoEntityList_;
    std::vector<VideoListModel> resultsVideoEntityList_;
    std::string subjectId_;
    std::string searchText_;
};
