/*
 * Runs one table in two modes, picked by isSearchAction_: the search texts stored on the device,
 * or the service's hits with one section per subject. The counting, cell, footer and selection
 * methods branch on that flag, so it is changed before a reload. A search from the bar is recorded
 * and then requested, while a tapped history row goes straight to the request; the reply fills
 * searchVideoEntityList_ and reloads the table. Cancel returns to the history and reads the stored
 * texts again. The result rows rely on subjectAt() and videoCount() for their bounds.
 */
#include "browse/SearchVideoViewController.h"

#include <algorithm>
#include <cstdio>

#include "browse/SearchResultsTableViewCell.h"
#include "browse/SearchResultsViewController.h"
#include "browse/UnitDetailViewController.h"
#include "core/db/SearchRecordsDao.h"
#include "core/providers/SearchVideoProvider.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/VelloraColor.h"
#include "shell/ZRMessageView.h"

namespace {

constexpr const char* kHistoryIdentifier = "HistoryIdentifier";
constexpr const char* kSearchSubjectIdentifier = "SubjectIdentifier";
constexpr const char* kSearchIdentifier = "searchIdentifier";

// A missing list counts as 0, so an entry below this count proves that video_list holds a value
// and may be dereferenced.
std::size_t videoCount(const SearchSubjectEntity& subject) {
    return subject.video_list ? subject.video_list->size() : 0;
}

// "查看全部%ld条结果〉" while the subject has more hits than it shows.
std::string moreResultsText(const SearchSubjectEntity& subject) {
    // With a total of 12 and 3 videos shown the text names 12; with 3 and 3 it is empty.
    // didSelectResultRow makes the same comparison, so a heading without this text does not react
    // to a tap, and the two tests must change together.
    if (subject.total_count <= static_cast<std::int64_t>(videoCount(subject))) return "";
    // The fixed text is 24 bytes in UTF-8 and the number has at most 19 digits, so 64 bytes are
    // enough with the ending zero.
    char text[64];
    std::snprintf(text, sizeof text, "查看全部%lld条结果〉", static_cast<long long>(subject.total_count));
    return text;
}

// A subject's heading: "查看全部N条结果〉" keeps its whole width at the right and a long subject name
// is cut with "…" 5 points before it.
class SubjectHeadingCell : public ui::TableViewCell {
public:
    // Passes the same reuse name that cellForRowAtIndexPath dequeues headings by.
    SubjectHeadingCell() : ui::TableViewCell(ui::TableViewCellStyle::Value1, kSearchSubjectIdentifier) {}

    void layoutSubviews() override {
        // The base layout must run first: the positions and heights it gives both labels are read
        // below, and only the horizontal extents are changed.
        ui::TableViewCell::layoutSubviews();
        auto* detail = detailTextLabelIfAny();
        if (!detail || detail->text().empty()) return;
        auto& title = textLabel();
        const double right = contentView().width() - 15;
        const ui::Size shown = detail->intrinsicContentSize();
        // The count is served first and the name gets the rest. In a content view 320 wide with
        // the name starting at 15, right is 305; a count 100 wide starts at 205, and the name may
        // take 205 - 5 - 15 = 185. A count wider than 290 is cut to 290 and leaves the name a
        // width of 0, which the outer max keeps from going negative.
        const double detailWidth = std::max(0.0, std::min(shown.width, right - title.left()));
        detail->setFrame({right - detailWidth, detail->top(), detailWidth, detail->height()});
        title.setWidth(std::max(0.0, std::min(title.width(), detail->left() - 5 - title.left())));
    }
};

}  // namespace

// Defined here rather than in the header, because destroying the unique_ptr member needs the full
// SearchRecordsDao type, which the header only declares.
SearchVideoViewController::SearchVideoViewController() = default;
SearchVideoViewController::~SearchVideoViewController() = default;

std::shared_ptr<SearchVideoViewController> SearchVideoViewController::createSearchVideoViewWithCategoryid(
    const std::string& categoryId, const std::string& categoryName) {
    auto controller = std::make_shared<SearchVideoViewController>();
    controller->category_id_ = categoryId;
    controller->category_name_ = categoryName;
    return controller;
}

void SearchVideoViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView()->setBackgroundColor(ui::Color::whiteColor());
    tableView()->setRowHeight(kRowHeight);

    auto& bar = *searchBar();
    bar.setPlaceholder(category_name_);
    bar.setTintColor(ui::Color::rgb255(247, 203, 13));
    rightButton_ = ui::BarButtonItem::withCustomView(searchBar());
    navigationItem().setRightBarButtonItem(rightButton_);

    // Must exist before showSearchRecords(), which uses it without a check, as do the clear and
    // search actions.
    searchRecordsDao_ = std::make_unique<SearchRecordsDao>();
    showSearchRecords();
}

void SearchVideoViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->navigationBar().setTintColor(ui::Color::rgb255(146, 146, 146));
    }
}

void SearchVideoViewController::showMessage(const std::string& text) {
    ZRMessageView::showMSGAddedTo_text_xOffset_yOffset_animated(*tableView(), text, 0, kMessageYOffset, true);
}

void SearchVideoViewController::hideMessage() { ZRMessageView::hideMSGForView(*tableView(), true); }

void SearchVideoViewController::showSearchRecords() {
    searchRecordsArray_ = searchRecordsDao_->getSearchRecords().value_or(std::vector<LSearchRecordsModel>{});
    // Hidden before the check, so that a message left from a search does not stay over a filled
    // history.
    hideMessage();
    if (searchRecordsArray_.empty()) showMessage(kNoHistoryText);
}

void SearchVideoViewController::requestSearchVideoWithSearchValue(const std::string& searchValue) {
    showProgressHUD();
    searchBar()->resignFirstResponder();
    searchBar()->setShowsCancelButton(false, true);

    auto provider = std::make_shared<SearchVideoProvider>();
    searchVideoProvider_ = provider;
    provider->category_id = category_id_;
    provider->search_value = searchValue;
    // Held until its reply, which only the latest search's applies, and only while the screen shows.
    provider->requestSearchVideoHandler(completionFor(
        screencompletion::after(screencompletion::held(this), searches_.next()),
        [](const auto& self, std::optional<std::vector<SearchSubjectEntity>> list) {
            self->searchVideoProvider_.reset();
            // A missing list and an empty one are treated alike: both leave the vector empty and
            // show the message. In results mode the table then has one section with no rows.
            self->searchVideoEntityList_.clear();
            if (list && !list->empty()) {
                self->searchVideoEntityList_ = std::move(*list);
            } else {
                self->showMessage(kNoResultText);
            }
            self->tableView()->reloadData();
        },
        [](const auto& self, const foundation::Error&) {
            self->searchVideoProvider_.reset();
            // Results mode shows what it had: an empty section before any search came back.
            self->tableView()->reloadData();
        }));
}

void SearchVideoViewController::delButtonAction() {
    UsageEvent::send("ClearSearchHistory");
    if (!searchRecordsDao_->emptyAllSearchRecords()) return;
    // Read again rather than just cleared, so the list shows what the store holds; the reload then
    // also removes the footer button, as an empty history has none.
    showSearchRecords();
    tableView()->reloadData();
}

void SearchVideoViewController::setSearchBarWidth(ui::NavigationItem& navigationItem,
                                                  const std::shared_ptr<ui::BarButtonItem>& item, double width) {
    auto& bar = *item->customView();
    // An unchanged width ends here, which spares the navigation bar a new layout when editing
    // begins twice. The item must already carry its custom view, so viewDidLoad has to have run.
    if (bar.width() == width) return;
    bar.setFrame({0, 0, width, 44});
    navigationItem.setRightBarButtonItem(item);
}

bool SearchVideoViewController::searchBarShouldBeginEditing(ui::SearchBar& bar) {
    navigationItem().setHidesBackButton(true, true);
    setSearchBarWidth(navigationItem(), rightButton_, view().width() - 30);
    bar.setShowsCancelButton(true, true);
    bar.setShowsSearchResultsButton(false);
    return true;
}

void SearchVideoViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    navigationItem().setHidesBackButton(false, true);
    setSearchBarWidth(navigationItem(), rightButton_, view().width() - 50);
    hideMessage();
    // The flag goes first, then the history is read again, then the table reloads. The reread is
    // needed because a text recorded by the last search is in the store but not yet in
    // searchRecordsArray_.
    isSearchAction_ = false;
    bar.setText("");
    bar.setShowsSearchResultsButton(false);
    bar.setShowsCancelButton(false, true);
    showSearchRecords();
    tableView()->reloadData();
    bar.resignFirstResponder();
}

void SearchVideoViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    const std::string text = bar.text();
    if (text.empty()) return;
    // A failed write is only logged: the search itself does not depend on the history.
    if (!searchRecordsDao_->insertDataForSearchRecordsTable(text)) foundation::log("cannot record the search text");
    UsageEvent::send("SearchAction");
    isSearchAction_ = true;
    // Kept apart from the bar, whose text can be edited after the search; the screen with all of a
    // subject's results must get the text that was searched for.
    searchBarText_ = text;
    hideMessage();
    requestSearchVideoWithSearchValue(text);
}

void SearchVideoViewController::scrollViewDidScroll(ui::ScrollView&) {
    if (!searchBar()) return;
    searchBar()->resignFirstResponder();
    searchBar()->setShowsCancelButton(false, true);
}

void SearchVideoViewController::searchDisplayControllerWillEndSearch() {
    foundation::log("searchDisplayControllerWillEndSearch ");
    hideMessage();
}

void SearchVideoViewController::searchDisplayControllerDidEndSearch() {
    showSearchRecords();
    tableView()->reloadData();
    foundation::log("searchDisplayControllerDidEndSearch");
}

bool SearchVideoViewController::searchDisplayControllerShouldReloadTableForSearchString(
    const std::string& searchString) {
    if (searchString.empty()) return false;
    searchVideoEntityList_.clear();
    return true;
}

const SearchSubjectEntity* SearchVideoViewController::subjectAt(std::int64_t section) const {
    // Section 0 without a subject does occur: in results mode an empty list still reports one
    // section. The pointer leads into searchVideoEntityList_ and holds only until that vector
    // changes.
    if (section < 0 || static_cast<std::size_t>(section) >= searchVideoEntityList_.size()) return nullptr;
    return &searchVideoEntityList_[static_cast<std::size_t>(section)];
}

std::int64_t SearchVideoViewController::numberOfSectionsInTableView(ui::TableView&) {
    if (!isSearchAction_ || searchVideoEntityList_.empty()) return 1;
    return static_cast<std::int64_t>(searchVideoEntityList_.size());
}

std::int64_t SearchVideoViewController::numberOfRowsInSection(ui::TableView&, std::int64_t section) {
    // The heading adds one row, so 5 stored texts give 6 rows, while an empty history gives 0 and
    // shows no heading under its message.
    if (!isSearchAction_)
        return searchRecordsArray_.empty() ? 0 : static_cast<std::int64_t>(searchRecordsArray_.size()) + 1;
    const auto* subject = subjectAt(section);
    return subject ? static_cast<std::int64_t>(videoCount(*subject)) + 1 : 0;
}

ui::TableViewCellPtr SearchVideoViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
    const auto searchCell = [&] {
        auto cell = std::dynamic_pointer_cast<SearchResultsTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(kSearchIdentifier));
        if (!cell)
            cell = std::make_shared<SearchResultsTableViewCell>(ui::TableViewCellStyle::Default, kSearchIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    };
    if (!isSearchAction_) {
        if (indexPath.row == 0) {
            auto cell = tableView.dequeueReusableCellWithIdentifier(kHistoryIdentifier);
            if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kHistoryIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->textLabel().setText("历史记录");
            cell->textLabel().setFont(ui::Font::systemFont(12));
            cell->textLabel().setTextColor(ui::Color::rgb255(142, 142, 147));
            return cell;
        }
        auto cell = searchCell();
        const auto entry = static_cast<std::size_t>(indexPath.row - 1);
        cell->reloadVideoTitleWithString(
            entry < searchRecordsArray_.size() ? searchRecordsArray_[entry].search_text.value_or("") : "",
            ui::Image::named("icon_search_history"));
        // Set explicitly, because a reused cell may have been the last video of a subject, whose
        // line is hidden.
        cell->lineLabel()->setHidden(false);
        return cell;
    }

    const auto* subject = subjectAt(indexPath.section);
    if (indexPath.row == 0) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kSearchSubjectIdentifier);
        if (!cell) cell = std::make_shared<SubjectHeadingCell>();
        cell->setBackgroundColor(ui::Color::rgb255(250, 250, 250));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->textLabel().setText(subject ? subject->subject_name.value_or("") : "");
        cell->textLabel().setFont(ui::Font::systemFont(18));
        cell->textLabel().setTextColor(ui::Color::rgb255(153, 153, 153));
        if (auto* detail = cell->detailTextLabel()) {
            detail->setText(subject ? moreResultsText(*subject) : "");
            detail->setFont(ui::Font::systemFont(12));
            detail->setTextColor(ui::Color::rgb255(153, 153, 153));
        }
        return cell;
    }
    auto cell = searchCell();
    const auto count = subject ? videoCount(*subject) : 0;
    const auto entry = static_cast<std::size_t>(indexPath.row - 1);
    cell->reloadVideoTitleWithString(entry < count ? (*subject->video_list)[entry].video_title.value_or("") : "",
                                     ui::Image::named("icon_search_video"));
    // The last video of a subject has no bottom line: of 3 videos, entries 0 and 1 keep it and
    // entry 2 hides it, since 2 + 1 >= 3.
    cell->lineLabel()->setHidden(entry + 1 >= count);
    return cell;
}

double SearchVideoViewController::heightForHeaderInSection(ui::TableView&, std::int64_t) { return kHeaderHeight; }

double SearchVideoViewController::heightForFooterInSection(ui::TableView&, std::int64_t) {
    return isSearchAction_ ? kResultsFooterHeight : kHistoryFooterHeight;
}

ui::ViewPtr SearchVideoViewController::viewForFooterInSection(ui::TableView&, std::int64_t) {
    // Results have no footer view, and neither has an empty history, which leaves nothing to
    // clear.
    if (isSearchAction_ || searchRecordsArray_.empty()) return nullptr;
    delButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    delButton_->setBackgroundColor(ui::Color::clear());
    delButton_->setTitle(std::string(kClearTitle));
    delButton_->titleLabel().setFont(ui::Font::systemFont(15));
    delButton_->setTitleColor(VelloraColor::LabelTitleColor());
    delButton_->setImage(ui::Image::named("icon_delete_history"));
    delButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    // The screen owns the button through delButton_, so a strong capture would form a cycle and
    // keep both alive.
    delButton_->addAction(ui::ControlEvent::TouchUpInside, [weak = ui::weakSelf(this)](ui::Control&) {
        if (auto self = weak.lock()) self->delButtonAction();
    });
    return delButton_;
}

void SearchVideoViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (isSearchAction_) {
        didSelectResultRow(indexPath);
    } else {
        didSelectHistoryRow(indexPath.row);
    }
}

void SearchVideoViewController::didSelectHistoryRow(std::int64_t row) {
    // Row 0 is the heading and does nothing. It is tested first, because 0 - 1 cast to an unsigned
    // size would be a huge number. Row 2 is entry 1.
    if (row < 1 || static_cast<std::size_t>(row - 1) >= searchRecordsArray_.size()) return;
    const std::string text = searchRecordsArray_[static_cast<std::size_t>(row - 1)].search_text.value_or("");
    foundation::log("历史记录");
    UsageEvent::send("SearchHistory");
    isSearchAction_ = true;
    navigationItem().setHidesBackButton(true, true);
    setSearchBarWidth(navigationItem(), rightButton_, view().width() - 30);
    auto& bar = *searchBar();
    bar.setShowsSearchResultsButton(false);
    searchBarText_ = text;
    bar.setText(text);
    bar.becomeFirstResponder();
    bar.setShowsCancelButton(true, true);
    requestSearchVideoWithSearchValue(text);
}

void SearchVideoViewController::didSelectResultRow(const ui::IndexPath& indexPath) {
    const auto* subject = subjectAt(indexPath.section);
    if (!subject || indexPath.row < 0) return;
    if (indexPath.row == 0) {
        if (subject->total_count <= static_cast<std::int64_t>(videoCount(*subject))) return;
        foundation::log("查看更多搜索视频");
        UsageEvent::send("AllSearchResult");
        // The subject's id becomes the category of the new screen's own request, sent with the
        // text searched for here; the videos already received are not handed over.
        auto results = SearchResultsViewController::createSearchResultsViewWithSubjectId(
            subject->subject_id.value_or(""), searchBarText_);
        if (auto* nav = navigationController()) nav->pushViewController(results, true);
        return;
    }
    const auto entry = static_cast<std::size_t>(indexPath.row - 1);
    if (entry >= videoCount(*subject)) return;
    foundation::log("视频详情");
    auto page = UnitDetailViewController::createUnitDetailViewWithCategory_id(
        (*subject->video_list)[entry].unit_id.value_or(""), "");
    page->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
}
