/*
 * Loads the units of one category node and shows them as table rows, with ways on to the unit
 * page, the search screen and the node's video list. The factory stores the node's id, name and
 * colour before the view loads; viewDidLoad then builds the retry view and starts the request,
 * unless there is no network. A reply is moved into unitListmodel_, which the row count, the cells
 * and the taps all read, the latter two through unitAt. A retry from the no-network view goes back
 * through requestData.
 */
#include "browse/UnitListViewController.h"

#include "browse/SearchVideoViewController.h"
#include "browse/SubjectBarColor.h"
#include "browse/UnitDetailViewController.h"
#include "browse/UnitListTableViewCell.h"
#include "browse/VideoListViewController.h"
#include "core/providers/GetUnitListProvider.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/ZRNoNetWorkView.h"

namespace {

// An absent list and an empty one count the same here.
bool hasUnits(const UnitListModel& model) { return model.unit_list && !model.unit_list->empty(); }

}  // namespace

UnitListViewController::UnitListViewController() = default;
UnitListViewController::~UnitListViewController() = default;

std::shared_ptr<UnitListViewController> UnitListViewController::createUnitListViewWithUnitModel(
    const UnitModel& model, const std::optional<std::string>& subjectColor) {
    auto controller = std::make_shared<UnitListViewController>();
    controller->category_id_ = model.unit_id.value_or("");
    // setTitle receives "" for a missing name, so this flag keeps the difference: makeSearchBar
    // sets a placeholder when the node came with a name.
    controller->hasTitle_ = model.unit_name.has_value();
    controller->setTitle(model.unit_name.value_or(""));
    controller->subject_color_ = subjectColor;
    return controller;
}

void UnitListViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    tableView()->setBackgroundColor(ui::Color::whiteColor());
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView()->setRowHeight(kRowHeight);
    unitListmodel_ = UnitListModel{};
    // Built before any request starts, because the failure handler in requestData uses
    // netWorkView_ without a null check.
    netWorkView_ = std::make_shared<ZRNoNetWorkView>(view().bounds());
    netWorkView_->setDeleage(ui::WeakRef<ZRNoNetWorkViewDeleage>(ui::weakSelf(this)));
    // Without a network no request is sent at load; the units then come through the retry, which
    // calls requestData.
    if (isNoNetWork()) {
        netWorkView_->showNoNetworkTo(view());
    } else {
        requestData();
    }
    makeSearchBar();
    // The button's handler is held by this screen's own navigation item, so a strong reference in
    // it would keep the screen alive in a cycle.
    auto weak = ui::weakSelf(this);
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(kAllVideosTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->showAllVideos();
        }));
}

void UnitListViewController::showAllVideos() {
    // The video list gets the same id the units were requested with, so both screens cover the
    // same node.
    auto videos = VideoListViewController::videoListViewControllerWithCategoryId(category_id_);
    videos->setTitle(kAllVideosTitle);
    if (auto* nav = navigationController()) nav->pushViewController(videos, true);
}

void UnitListViewController::makeSearchBar() {
    unitListSearchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{0, 0, view().width(), 44});
    // The image is made for this particular bar, which is passed in, so the bar has to be
    // constructed first.
    unitListSearchBar_->setBackgroundImage(
        imageWithColor_SearchBar(ui::Color::rgb255(246, 246, 246), *unitListSearchBar_));
    unitListSearchBar_->setDelegate(ui::WeakRef<ui::SearchBarDelegate>(ui::weakSelf(this)));
    unitListSearchBar_->textField().setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    unitListSearchBar_->setBarTintColor(ui::Color::rgb255(238, 238, 238));
    unitListSearchBar_->setBackgroundColor(ui::Color::rgb255(181, 181, 181));
    if (hasTitle_) unitListSearchBar_->setPlaceholder("搜索" + title());
    tableView()->setTableHeaderView(unitListSearchBar_);
}

void UnitListViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        // Applied on each appearance rather than once at load, since the navigation bar is shared
        // with the screens pushed from here and may come back with other colours. Without a colour
        // text, nullopt is passed instead of parsing anything.
        SubjectBarColor::apply(
            nav->navigationBar(),
            subject_color_ ? std::optional<ui::Color>(SubjectBarColor::colorOfText(*subject_color_)) : std::nullopt);
        nav->setNavigationBarHidden(false, true);
    }
    // Shown again although the base hides it on a second screen.
    if (auto* tabs = tabBarController()) tabs->tabBar().setHidden(false);
}

void UnitListViewController::requestData() {
    showProgressHUD();
    auto provider = std::make_shared<GetUnitListProvider>();
    // The member keeps the provider owned after this method returns. A further request puts its
    // own provider here and releases the screen's hold on the former one.
    getUnitListProvider_ = provider;
    provider->category_id = category_id_;
    provider->requestGetUnitListHandler(completionFor(
        this,
        [](const auto& self, UnitListModel record) {
            // A record without units is shown as an empty table under the search bar.
            ZRNoNetWorkView::hideNoNetWorkView(self->view(), true);
            // The record must be in place before reloadData, because the table asks for its row
            // count and cells from unitListmodel_.
            self->unitListmodel_ = std::move(record);
            self->reloadData();
        },
        [](const auto& self, const foundation::Error&) {
            // Until units arrive a failure offers the retry.
            if (!hasUnits(self->unitListmodel_) && !self->netWorkView_->superview())
                self->netWorkView_->showNoNetworkTo(self->view());
        }));
}

void UnitListViewController::reloadData() { tableView()->reloadData(); }

bool UnitListViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
    // For a node without a name title() is empty, so the search screen gets plain "搜索" as its
    // text.
    auto search = SearchVideoViewController::createSearchVideoViewWithCategoryid(category_id_, "搜索" + title());
    if (auto* nav = navigationController()) nav->pushViewController(search, true);
    return false;
}

const UnitModel* UnitListViewController::unitAt(std::int64_t row) const {
    // Rows outside the list give null: with three units, 0 to 2 are found and 3 is not. The
    // pointer leads into unitListmodel_ and is valid until the next record replaces it, so use it
    // at once and don't store it.
    if (!unitListmodel_.unit_list || row < 0 || static_cast<std::size_t>(row) >= unitListmodel_.unit_list->size())
        return nullptr;
    return &(*unitListmodel_.unit_list)[static_cast<std::size_t>(row)];
}

std::int64_t UnitListViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return unitListmodel_.unit_list ? static_cast<std::int64_t>(unitListmodel_.unit_list->size()) : 0;
}

ui::TableViewCellPtr UnitListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // class; a new one is made in either case.
    auto cell =
        std::dynamic_pointer_cast<UnitListTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<UnitListTableViewCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (const auto* unit = unitAt(indexPath.row)) cell->reloadUnitListCellWithModel(*unit);
    return cell;
}

void UnitListViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto* unit = unitAt(indexPath.row);
    // A tap on a row that has no unit ends after the deselection, before a page is made.
    if (!unit) return;
    auto page = UnitDetailViewController::createUnitDetailViewWithCategory_id(unit->unit_id.value_or(""),
                                                                              unit->unit_name.value_or(""));
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
}
