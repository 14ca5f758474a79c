/*
 * Loads the list of applications into a table and acts on the button of each row. viewDidLoad
 * either shows the placeholder or starts a request, and the placeholder's retry starts the same
 * request. A non-empty reply removes the placeholder, replaces the list and reloads the table. A
 * tap on a row's button comes back through the cell's delegate and either opens the application or
 * presents a store sheet, which reports its end to this screen.
 */
#include "support/VlrAppFamilyViewController.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Log.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakRef.h"
#include "shell/ScreenCompletion.h"
#include "shell/UsageEvent.h"
#include "shell/ZRNoNetWorkView.h"
#include "support/AppRecommendViewController.h"
#include "support/vlrAppFamilyTableViewCell.h"

std::shared_ptr<VlrAppFamilyViewController> VlrAppFamilyViewController::createAppFamilyView() {
    return std::make_shared<VlrAppFamilyViewController>();
}

// Not a plain getter: each call also sets the row height, which viewDidLoad relies on when it
// fetches the table to style it.
ui::TableView& VlrAppFamilyViewController::appFamilyTableView() {
    tableView()->setRowHeight(kRowHeight);
    return *tableView();
}

void VlrAppFamilyViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("精品推荐");
    // The bar item belongs to this screen and keeps the closure, so a strong reference here would
    // form a cycle and the screen would never be freed.
    auto weak = ui::weakSelf(this);
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle(kMoreAppsTitle, ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            auto self = weak.lock();
            if (!self || !self->navigationController()) return;
            auto page = std::make_shared<AppRecommendViewController>();
            page->setHidesBottomBarWhenPushed(true);
            self->navigationController()->pushViewController(page, true);
        }));
    appFamilyTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    netWorkView_ = std::make_shared<ZRNoNetWorkView>(view().bounds());
    // The delegate is set before the placeholder can be shown, so that its retry reaches
    // noNetWorkClickRetryAction.
    netWorkView_->setDeleage(
        ui::WeakRef<ZRNoNetWorkViewDeleage>(std::static_pointer_cast<VlrAppFamilyViewController>(shared_from_this())));
    if (isNoNetWork()) {
        netWorkView_->showNoNetworkTo(view());
    } else {
        requestData();
    }
}

void VlrAppFamilyViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

// Each call makes a new provider, which takes the place of the former one in provider_.
void VlrAppFamilyViewController::requestData() {
    showProgressHUD();
    provider_ = std::make_shared<GetAppFamilyProvider>();
    provider_->requestGetAppFamilyListHandler(
        completionFor(this, [](const auto& self, std::optional<std::vector<AppFamilyEntity>> list) {
            // A missing or empty list changes nothing: earlier rows stay, and so does the
            // placeholder if it is showing, with its retry.
            if (!list || list->empty()) return;
            ZRNoNetWorkView::hideNoNetWorkView(self->view(), true);
            // The list must be stored before the reload, because the table's row count and cells
            // are read from it.
            self->appFamilyArray_ = std::move(*list);
            self->tableView()->reloadData();
        }));
}

// Asks again without testing the network first, unlike viewDidLoad; the placeholder goes only when
// a non-empty list arrives.
void VlrAppFamilyViewController::noNetWorkClickRetryAction() { requestData(); }

std::int64_t VlrAppFamilyViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return appFamilyArray_ ? static_cast<std::int64_t>(appFamilyArray_->size()) : 0;
}

double VlrAppFamilyViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

ui::TableViewCellPtr VlrAppFamilyViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<vlrAppFamilyTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(vlrAppFamilyTableViewCell::kReuseIdentifier));
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // type. The delegate is set only on creation, and a reused cell keeps it.
    if (!cell) {
        cell = std::make_shared<vlrAppFamilyTableViewCell>();
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->delegate = ui::WeakRef<AppFamilyCellDelegate>(
            std::static_pointer_cast<VlrAppFamilyViewController>(shared_from_this()));
    }
    // Dereferencing the list is sound only because numberOfRowsInSection answers 0 while there is
    // none, so the table has no row to ask for. A row beyond the list would make at() throw.
    cell->reloadDataWithEntity(appFamilyArray_->at(static_cast<std::size_t>(indexPath.row)));
    return cell;
}

void VlrAppFamilyViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void VlrAppFamilyViewController::openOrDownAppActionWithEntity(const AppFamilyEntity& entity, std::int32_t) {
    // The installed state is tested again: the row's title may be out of date.
    const services::AnalyticsAttributes attributes = {{"app Name", entity.app_name.value_or("")}};
    if (vlrAppFamilyTableViewCell::canOpen(entity.skip_code)) {
        UsageEvent::send("appWallsOpen", attributes);
        // The address is dereferenced without a test of its own; it depends on canOpen having just
        // answered true for the same skip_code.
        services::URLOpener::shared().openURL(*vlrAppFamilyTableViewCell::schemeAddress(entity.skip_code));
    } else {
        UsageEvent::send("appWallsDownload", attributes);
        openAppWithEntity(entity);
    }
}

void VlrAppFamilyViewController::openAppWithEntity(const AppFamilyEntity& entity) {
    auto sheet = services::StoreSheet::create();
    auto self = std::static_pointer_cast<VlrAppFamilyViewController>(shared_from_this());
    // The sheet gets only a weak reference to this screen as its delegate, through which
    // productViewControllerDidFinish is called to dismiss it.
    sheet->setDelegate(std::weak_ptr<services::StoreSheetDelegate>(self));
    sheet->presentFromViewController(self, true);
    // Loading starts after the sheet is presented. The handler captures nothing, so it does not
    // depend on the screen still existing, and a failed load is only logged.
    sheet->loadProductWithIdentifier(entity.download_url.value_or(""), [](const foundation::Status& loaded) {
        if (!loaded.ok()) foundation::log("error :" + loaded.error().message);
    });
}

void VlrAppFamilyViewController::productViewControllerDidFinish(services::StoreSheet& sheet) { sheet.dismiss(true); }
