/*
 * Lists a category's videos and opens one on its detail page or, through the cell delegate, in the
 * web player. The factory sets the category id, viewDidLoad requests the list when there is a
 * network, and the reply replaces videoEntityListArray_, from which rows, cells and taps are
 * served. The row handling goes through the video_list_source helpers, with this class supplying
 * the array and the cell callbacks.
 */
#include "browse/VideoListViewController.h"

#include "platform/foundation/Result.h"
#include "shell/VideoListSource.h"
#include "shell/ScreenCompletion.h"
#include "shell/VideoListTableViewCell.h"
#include "browse/WebPlayerLaunch.h"
#include "core/providers/GetVideoListProvider.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "shell/UsageEvent.h"
#include "shell/ZRNoNetWorkView.h"
#include "video/VideoDetailViewController.h"

VideoListViewController::VideoListViewController() = default;
VideoListViewController::~VideoListViewController() = default;

std::shared_ptr<VideoListViewController> VideoListViewController::videoListViewControllerWithCategoryId(
    const std::string& categoryId) {
    auto controller = std::make_shared<VideoListViewController>();
    // Must be set before the view loads, since viewDidLoad may send the request with it straight
    // away.
    controller->categoryid_ = categoryId;
    return controller;
}

void VideoListViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    tableView()->setBackgroundColor(ui::Color::whiteColor());
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView()->setRowHeight(VideoListTableViewCell::kRowHeight);

    netWorkView_ = std::make_shared<ZRNoNetWorkView>(view().bounds());
    // shared_from_this needs the screen to be owned by a shared_ptr already, which the factory
    // sees to. The reference is weak because the screen owns netWorkView_.
    netWorkView_->setDeleage(
        ui::WeakRef<ZRNoNetWorkViewDeleage>(std::static_pointer_cast<VideoListViewController>(shared_from_this())));
    if (isNoNetWork()) {
        netWorkView_->showNoNetworkTo(view());
    } else {
        requestVideoListData();
    }
}

void VideoListViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        auto& bar = nav->navigationBar();
        // Bar items need contrast with the bar: a white bar gets grey (146, 146, 146) items, a
        // coloured one white items. A bar with no tint colour set counts as not white and gets
        // white items too.
        const bool white = bar.barTintColor() && *bar.barTintColor() == ui::Color::whiteColor();
        bar.setTintColor(white ? ui::Color::rgb255(146, 146, 146) : ui::Color::whiteColor());
    }
    if (auto* tabs = tabBarController()) tabs->tabBar().setHidden(false);
}

void VideoListViewController::requestVideoListData() {
    showProgressHUD();
    auto provider = std::make_shared<GetVideoListProvider>();
    // Holds the provider while the request is out; both handlers release it.
    videoListProvider_ = provider;
    provider->category_id = categoryid_;
    provider->requestGetVideoListHandler(completionFor(
        this,
        [](const auto& self, std::optional<std::vector<VideoEntity>> list) {
            self->videoListProvider_.reset();
            // The test has to come before the next line, which moves the contents out of the list.
            // An empty or absent list leaves a retry view that is on screen where it is.
            if (list && !list->empty()) ZRNoNetWorkView::hideNoNetWorkView(self->view(), true);
            // An absent list is treated as an empty one, so the former rows go away. A failure, by
            // contrast, leaves the array and the table untouched.
            self->videoEntityListArray_ = list ? std::move(*list) : std::vector<VideoEntity>{};
            self->tableView()->reloadData();
        },
        [](const auto& self, const foundation::Error&) { self->videoListProvider_.reset(); }));
}

void VideoListViewController::noNetWorkClickRetryAction() { requestVideoListData(); }

void VideoListViewController::gotoPlayWebView(const VideoEntity& entity) {
    // The alert's button reads "继续播放" here in place of the default "继续".
    WebPlayerLaunch::present(*this, entity, "继续播放");
}

std::int64_t VideoListViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return video_list_source::rowCount(videoEntityListArray_);
}

ui::TableViewCellPtr VideoListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
    // The first callback makes a cell and ties it to this screen, the second writes a video into
    // it. The delegate is a weak reference, as the screen owns the table and through it the cells.
    return video_list_source::cellFor<VideoListTableViewCell>(
        tableView, videoEntityListArray_, indexPath,
        [this] {
            auto cell = VideoListTableViewCell::loadFromInterfaceFile();
            cell->setDelegate(ui::WeakRef<VideoListTableCellDelegate>(
                std::static_pointer_cast<VideoListViewController>(shared_from_this())));
            return cell;
        },
        [](VideoListTableViewCell& cell, const VideoEntity& video) { cell.reloadDataWithEntity(video); });
}

void VideoListViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const VideoEntity* video = video_list_source::tapped(tableView, videoEntityListArray_, indexPath);
    // Without a video for the row neither the usage event nor the push happens.
    if (!video) return;
    UsageEvent::send("ChooseVideo", {{"CurrentView", "VideoListView"}});
    auto page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(*video);
    // Set before the push, because the navigation controller decides about the bottom bar while
    // pushing. This list itself keeps the tab bar shown.
    page->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
}
