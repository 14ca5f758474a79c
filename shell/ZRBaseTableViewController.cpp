/*
 * Creates the table and the search bar when the view loads and keeps the refresh controls in step
 * with two flags. Set before loading, the flags are acted on at the end of viewDidLoad; set later,
 * the setters attach or remove the control at once. A pull calls a beginRefresh hook, and the
 * matching finishRefresh call ends the refreshing state.
 */
#include "shell/ZRBaseTableViewController.h"

#include "platform/ui/WeakRef.h"
#include "platform/ui/Application.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/VelloraColor.h"

ZRBaseTableViewController::ZRBaseTableViewController() = default;
ZRBaseTableViewController::~ZRBaseTableViewController() = default;

void ZRBaseTableViewController::viewDidLoad() {
    // The base goes first because it makes the loading overlay that createTableView raises above
    // the table. The table in turn must exist before attachHeader and attachFooter dereference it.
    ZRBaseViewController::viewDidLoad();
    isLoaded_ = true;
    createTableView();
    createSeachBarView();
    if (hasHeaderRefresh_) attachHeader();
    if (hasFooterRefresh_) attachFooter();
}

void ZRBaseTableViewController::createTableView() {
    tableView_ = std::make_shared<ui::TableView>(view().bounds(), tableViewStyle());
    // shared_from_this needs the screen to be owned by a shared pointer before its view loads. The
    // table gets weak references because the screen owns the table, and strong ones would form a
    // cycle.
    auto self = std::static_pointer_cast<ZRBaseTableViewController>(shared_from_this());
    tableView_->setDataSource(ui::WeakRef<ui::TableViewDataSource>(self));
    tableView_->setDelegate(ui::WeakRef<ui::TableViewDelegate>(self));
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view().addSubview(tableView_);
    // The loading overlay stays above the table.
    if (progressHUD()) view().bringSubviewToFront(*progressHUD());
}

void ZRBaseTableViewController::createSeachBarView() {
    // The bar is 50 points narrower than the view, for example 270 in a view 320 wide, and is not
    // added to any view here.
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, view().width() - 50, 44});
    auto self = std::static_pointer_cast<ZRBaseTableViewController>(shared_from_this());
    searchBar_->setDelegate(ui::WeakRef<ui::SearchBarDelegate>(self));
    searchBar_->textField().setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    searchBar_->setTintColor(VelloraColor::themeYellowColor());
    searchBar_->setShowsSearchResultsButton(false);
    searchBar_->setBarTintColor(ui::Color::rgb255(238, 238, 238));
    searchBar_->setBackgroundColor(ui::Color::clear());
    searchBar_->textField().setBackgroundColor(ui::Color::rgb255(238, 238, 238));
}

void ZRBaseTableViewController::attachHeader() {
    // The closure lives with the table's control, so it holds the screen weakly; once the screen
    // is gone, a pull does nothing.
    auto weak = ui::weakSelf(this);
    ui::RefreshHeader::attach(*tableView_, [weak] {
        if (auto self = weak.lock()) self->beginRefreshFromHeader();
    });
}

void ZRBaseTableViewController::attachFooter() {
    auto weak = ui::weakSelf(this);
    ui::RefreshFooter::attach(*tableView_, [weak] {
        if (auto self = weak.lock()) self->beginRefreshFromFooter();
    });
}

void ZRBaseTableViewController::setHasHeaderRefresh(bool on) {
    hasHeaderRefresh_ = on;
    if (!tableView_) return;
    if (on) {
        // Turning the flag on twice does not attach a second control.
        if (!ui::RefreshHeader::of(*tableView_)) attachHeader();
    } else if (auto header = ui::RefreshHeader::of(*tableView_)) {
        header->remove();
    }
}

void ZRBaseTableViewController::setHasFooterRefresh(bool on) {
    hasFooterRefresh_ = on;
    // With no table yet, the flag alone is enough, since viewDidLoad reads it.
    if (!tableView_) return;
    if (on) {
        if (!ui::RefreshFooter::of(*tableView_)) attachFooter();
    } else if (auto footer = ui::RefreshFooter::of(*tableView_)) {
        footer->remove();
    }
}

void ZRBaseTableViewController::finishRefreshFromHeader() {
    // May be called before the view loads or after the control was removed, as when a request ends
    // late; then nothing happens.
    if (!tableView_) return;
    if (auto header = ui::RefreshHeader::of(*tableView_)) header->endRefreshing();
}

void ZRBaseTableViewController::finishRefreshFromFooter() {
    if (!tableView_) return;
    if (auto footer = ui::RefreshFooter::of(*tableView_)) footer->endRefreshing();
}

// The line covers 43.5 to 44, the bottom edge of a bar 44 high. Each call adds another line to
// `bar`, so call it once per bar.
ui::ImagePtr ZRBaseTableViewController::imageWithColor_SearchBar(const ui::Color& color, ui::SearchBar& bar) const {
    const double width = ui::Application::shared().portraitFrame().width;
    auto line = std::make_shared<ui::View>(ui::Rect{0, 43.5, width, 0.5});
    line->setBackgroundColor(ui::Color::rgb255(200, 200, 200));
    bar.addSubview(line);
    return ui::Image::imageWithColor(color);
}

std::int64_t ZRBaseTableViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) { return 0; }

ui::TableViewCellPtr ZRBaseTableViewController::cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // A plain fallback: a subclass that reports rows should override this as well, or its rows
    // stay blank.
    return std::make_shared<ui::TableViewCell>();
}
