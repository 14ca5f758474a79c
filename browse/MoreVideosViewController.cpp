/*
 * Lists the videos of one raster id page by page. viewDidLoad asks for the first page and the
 * footer refresh for the following ones, both through requestMoreVideosData, which appends each
 * page to moreVideoArray_ and reloads the table. The array's size is also the next start index,
 * and pageRequested_ keeps the footer from asking while a page is under way. A tapped row opens
 * its video's unit page.
 */
#include "browse/MoreVideosViewController.h"

#include "browse/UnitDetailViewController.h"
#include "platform/foundation/Result.h"
#include "shell/VideoListSource.h"
#include "shell/ScreenCompletion.h"
#include "shell/VideoTableViewCell.h"
#include "core/providers/GetMoreRasterVideoProvider.h"
#include "platform/ui/WeakRef.h"
#include "platform/ui/NavigationController.h"

MoreVideosViewController::MoreVideosViewController() = default;
MoreVideosViewController::~MoreVideosViewController() = default;

std::shared_ptr<MoreVideosViewController> MoreVideosViewController::moreVideosViewController() {
    auto controller = std::make_shared<MoreVideosViewController>();
    // Footer refresh is switched on here and not in the constructor, so a screen made without this
    // function has to set it itself.
    controller->setHasFooterRefresh(true);
    return controller;
}

void MoreVideosViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    moreVideoArray_.clear();
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Called for its side effect, the row height; the returned table is not needed.
    moreVideosTableView();
    // The list was emptied above, so this request starts at index 0. It reads raster_id_, which
    // must therefore be set before the view loads.
    requestMoreVideosData(true);
}

void MoreVideosViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

ui::TableView& MoreVideosViewController::moreVideosTableView() {
    tableView()->setRowHeight(kRowHeight);
    return *tableView();
}

void MoreVideosViewController::reloadData() { tableView()->reloadData(); }

void MoreVideosViewController::beginRefreshFromFooter() {
    // A second request now would carry the same start index and append the same page twice. The
    // footer's refresh is ended at once instead, and the page under way arrives as usual.
    if (pageRequested_) {
        finishRefreshFromFooter();
        return;
    }
    requestMoreVideosData(false);
}

void MoreVideosViewController::requestMoreVideosData(bool firstPage) {
    showProgressHUD();
    auto provider = std::make_shared<GetMoreRasterVideoProvider>();
    getMoreRasterVideoProvider_ = provider;
    provider->raster_id = raster_id_;
    // The rows already held are the offset: with 40 videos in the list the next page starts at
    // index 40. Rows must therefore only be added at the end and in the service's order.
    provider->start_index = static_cast<std::int64_t>(moreVideoArray_.size());
    provider->page_size = kPageSize;
    // Set before the request goes out, so that a handler answering at once can clear it and is not
    // overruled afterwards.
    pageRequested_ = true;
    provider->requestGetMoreRasterVideoHandler(completionFor(
        this,
        [firstPage](const auto& self, const std::optional<std::vector<VideoListModel>>& page) {
            self->pageRequested_ = false;
            // The first page was not asked for by the footer, so there is no footer refresh to
            // end.
            if (!firstPage) self->finishRefreshFromFooter();
            if (!page || page->empty()) return self->userInteractionSolution("没有更多视频了");
            self->moreVideoArray_.insert(self->moreVideoArray_.end(), page->begin(), page->end());
            self->reloadData();
        },
        [firstPage](const auto& self, const foundation::Error&) {
            // The list is unchanged after a failure, so the next pull on the footer asks for the
            // same page again.
            self->pageRequested_ = false;
            if (!firstPage) self->finishRefreshFromFooter();
        }));
}

std::int64_t MoreVideosViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return video_list_source::rowCount(moreVideoArray_);
}

ui::TableViewCellPtr MoreVideosViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    return video_list_source::cellFor<VideoTableViewCell>(
        tableView, moreVideoArray_, indexPath,
        [this] {
            auto cell = VideoTableViewCell::loadFromInterfaceFile();
            auto self = std::static_pointer_cast<MoreVideosViewController>(shared_from_this());
            // The cell gets only a weak reference, so it does not keep the screen alive. This runs
            // for cells that are newly made; the last lambda fills a cell with its video.
            cell->setDelegate(ui::WeakRef<VideoTableViewCellDelegate>(self));
            return cell;
        },
        [](VideoTableViewCell& cell, const auto& video) { cell.reloadDataWithEntity(video); });
}

void MoreVideosViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const auto* video = video_list_source::tapped(tableView, moreVideoArray_, indexPath);
    if (!video) return;
    // A video without a unit id still opens the page, with an empty id.
    auto unit = UnitDetailViewController::createUnitDetailViewWithCategory_id(video->unit_id.value_or(""), "");
    if (auto* nav = navigationController()) nav->pushViewController(unit, true);
}
