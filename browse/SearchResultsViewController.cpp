/*
 * Fetches the videos of one subject that match a search text and lists them, with a second, purely
 * local search over the titles already received. The service's reply and the local matches live in
 * two separate vectors, and isSearchAction_ says which of them the table shows. The row count, the
 * video cells and the taps read through listInForce(), so they agree on what a row means: row 0 is
 * the subject, row n is entry n - 1. The flag therefore has to change before the table is
 * reloaded.
 */
#include "browse/SearchResultsViewController.h"

#include "browse/SearchResultsTableViewCell.h"
#include "browse/SearchVideoViewController.h"
#include "browse/UnitDetailViewController.h"
#include "core/providers/SearchVideoProvider.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/ZRMessageView.h"

namespace {

constexpr const char* kSubjectIdentifier = "SubjectIdentifier";
constexpr const char* kResultIdentifier = "SearchResultIdentifier";

}  // namespace

SearchResultsViewController::SearchResultsViewController() = default;
SearchResultsViewController::~SearchResultsViewController() = default;

// Both values must be in place before the view loads, since viewDidLoad sends the request that
// carries them.
std::shared_ptr<SearchResultsViewController> SearchResultsViewController::createSearchResultsViewWithSubjectId(
    const std::string& subjectId, const std::string& searchText) {
    auto controller = std::make_shared<SearchResultsViewController>();
    controller->subjectId_ = subjectId;
    controller->searchText_ = searchText;
    return controller;
}

void SearchResultsViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView()->setRowHeight(kRowHeight);
    resultsVideoEntityList_.clear();
    searchBar()->setPlaceholder("在结果中搜索");
    rightButton_ = ui::BarButtonItem::withCustomView(searchBar());
    navigationItem().setRightBarButtonItem(rightButton_);
    requestSearchVideo();
}

void SearchResultsViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void SearchResultsViewController::requestSearchVideo() {
    showProgressHUD();
    auto provider = std::make_shared<SearchVideoProvider>();
    searchVideoProvider_ = provider;
    provider->category_id = subjectId_;
    provider->search_value = searchText_;
    // Held until its reply, which it applies only while it shows.
    provider->requestSearchVideoHandler(completionFor(
        screencompletion::held(this),
        [](const auto& self, std::optional<std::vector<SearchSubjectEntity>> list) {
            // A reply without a list counts as no hits: the old entries go first, and the empty
            // vector then gives the table no sections. On an error, by contrast, the entries stay
            // and the table is not reloaded.
            self->searchVideoProvider_.reset();
            self->searchResultsVideoEntityList_.clear();
            if (list) self->searchResultsVideoEntityList_ = std::move(*list);
            self->tableView()->reloadData();
        },
        [](const auto& self, const foundation::Error&) { self->searchVideoProvider_.reset(); }));
}

const std::vector<VideoListModel>& SearchResultsViewController::listInForce() const {
    // Static, so that the reference returned for no videos stays valid after the call. The other
    // references point into members and hold only until a reply or a filter replaces those
    // vectors.
    static const std::vector<VideoListModel> none;
    if (isSearchAction_) return resultsVideoEntityList_;
    if (searchResultsVideoEntityList_.empty() || !searchResultsVideoEntityList_.front().video_list) return none;
    return *searchResultsVideoEntityList_.front().video_list;
}

void SearchResultsViewController::searchVideoInSearchResults(const std::string& text) {
    if (searchResultsVideoEntityList_.empty()) return;
    searchBar()->resignFirstResponder();
    searchBar()->setShowsCancelButton(false, true);
    std::vector<VideoListModel> matches;
    // Each filter starts from the full list of the reply, not from the previous matches, so a
    // search for "ab" and then for "c" also finds titles that lack "ab". Videos without a title do
    // not match.
    if (const auto& videos = searchResultsVideoEntityList_.front().video_list) {
        for (const auto& video : *videos)
            if (video.video_title && video.video_title->find(text) != std::string::npos) matches.push_back(video);
    }
    auto& table = *tableView();
    if (!matches.empty()) {
        resultsVideoEntityList_ = std::move(matches);
        ZRMessageView::hideMSGForView(table, true);
    } else {
        resultsVideoEntityList_.clear();
        ZRMessageView::showMSGAddedTo_text_xOffset_yOffset_animated(table, kNoResultText, 0, kMessageYOffset, true);
    }
    table.reloadData();
}

bool SearchResultsViewController::searchBarShouldBeginEditing(ui::SearchBar& bar) {
    navigationItem().setHidesBackButton(true, true);
    // The bar is widened while the back button is hidden and narrowed again on cancel: in a view
    // 375 wide it takes 345 here and 325 there.
    SearchVideoViewController::setSearchBarWidth(navigationItem(), rightButton_, view().width() - 30);
    bar.setShowsCancelButton(true, true);
    bar.setShowsSearchResultsButton(false);
    return true;
}

void SearchResultsViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    navigationItem().setHidesBackButton(false, true);
    SearchVideoViewController::setSearchBarWidth(navigationItem(), rightButton_, view().width() - 50);
    ZRMessageView::hideMSGForView(*tableView(), true);
    // Cleared before the reload below, so that listInForce() gives the full list again; the old
    // matches stay in their vector but the rows no longer read them.
    isSearchAction_ = false;
    bar.setText("");
    bar.setShowsCancelButton(false, true);
    bar.setShowsSearchResultsButton(false);
    bar.resignFirstResponder();
    tableView()->reloadData();
}

void SearchResultsViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    const std::string text = bar.text();
    if (text.empty()) return;
    UsageEvent::send("SearchInResult");
    // Set first, because the filter reloads the table and the rows would otherwise still show the
    // full list.
    isSearchAction_ = true;
    searchVideoInSearchResults(text);
}

// Scrolling puts the keyboard away but leaves a filter in force until cancel ends it.
void SearchResultsViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (!searchBar()) return;
    searchBar()->resignFirstResponder();
    searchBar()->setShowsCancelButton(false, true);
}

void SearchResultsViewController::searchDisplayControllerWillEndSearch() {
    foundation::log("searchDisplayControllerWillEndSearch ");
}

bool SearchResultsViewController::searchDisplayControllerShouldReloadTableForSearchString(
    const std::string& searchString) {
    if (searchString.empty()) return false;
    resultsVideoEntityList_.clear();
    return true;
}

std::int64_t SearchResultsViewController::numberOfSectionsInTableView(ui::TableView&) {
    return searchResultsVideoEntityList_.empty() ? 0 : 1;
}

std::int64_t SearchResultsViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    // With no matches even the subject row is dropped, leaving the table empty behind the message.
    // Otherwise the subject adds one row: 2 matches out of 5 videos give 3 rows, and all 5 give 6.
    if (isSearchAction_ && resultsVideoEntityList_.empty()) return 0;
    return static_cast<std::int64_t>(listInForce().size()) + 1;
}

ui::TableViewCellPtr SearchResultsViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kSubjectIdentifier);
        if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kSubjectIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(ui::Color::rgb255(250, 250, 250));
        cell->textLabel().setText(searchResultsVideoEntityList_.empty()
                                      ? ""
                                      : searchResultsVideoEntityList_.front().subject_name.value_or(""));
        return cell;
    }
    // The cast gives null both when there is no cell to reuse and when it is of another type;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<SearchResultsTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kResultIdentifier));
    if (!cell) cell = std::make_shared<SearchResultsTableViewCell>(ui::TableViewCellStyle::Default, kResultIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& list = listInForce();
    const auto entry = static_cast<std::size_t>(indexPath.row - 1);
    cell->reloadVideoTitleWithString(entry < list.size() ? list[entry].video_title.value_or("") : "",
                                     ui::Image::named("icon_search_video"));
    cell->lineLabel()->setHidden(false);
    return cell;
}

void SearchResultsViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto& list = listInForce();
    // The subject row opens nothing. It is tested first, because 0 - 1 cast to an unsigned size
    // would be a huge number; the upper bound then guards the indexing below.
    if (indexPath.row < 1 || static_cast<std::size_t>(indexPath.row - 1) >= list.size()) return;
    auto page = UnitDetailViewController::createUnitDetailViewWithCategory_id(
        list[static_cast<std::size_t>(indexPath.row - 1)].unit_id.value_or(""), "");
    page->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
}
