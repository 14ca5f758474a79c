/*
 * Lists the videos related to one video id and hands a picked one back to the opener. Loading the
 * view sends one request, and its answer replaces relatedVideoArray_, which the row callbacks and
 * the tap handler read. The id has to be in place before the view loads, because viewDidLoad
 * starts the request; the factory method sets it at creation.
 */
#include "video/MoreRelateVideoViewController.h"

#include "platform/foundation/Result.h"
#include "shell/VideoListSource.h"
#include "shell/ScreenCompletion.h"
#include "shell/VideoListTableViewCell.h"
#include "core/providers/GetRelatedVideoProvider.h"
#include "platform/ui/NavigationController.h"
#include "shell/UsageEvent.h"

std::shared_ptr<MoreRelateVideoViewController>
MoreRelateVideoViewController::createMoreRelateVideoViewControllerWithVideoId(const std::string& videoId) {
    auto screen = std::make_shared<MoreRelateVideoViewController>();
    screen->videoId_ = videoId;
    return screen;
}

MoreRelateVideoViewController::MoreRelateVideoViewController() = default;
MoreRelateVideoViewController::~MoreRelateVideoViewController() = default;

void MoreRelateVideoViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    setTitle("相关视频");
    relateVideoTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    requestData();
}

void MoreRelateVideoViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    // Runs at each appearance, not just on load, so the bar comes back even if another screen hid
    // it in between.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

// Sets the row height on each call, so whoever reaches the table through this accessor, as
// viewDidLoad and reloadData do, has the height in place before using it.
ui::TableView& MoreRelateVideoViewController::relateVideoTableView() {
    tableView()->setRowHeight(kRowHeight);
    return *tableView();
}

void MoreRelateVideoViewController::requestData() {
    auto provider = std::make_shared<GetRelatedVideoProvider>();
    // The member holds a reference, so the provider outlives this function while its request is
    // under way. Another call puts a new provider in its place.
    relatedVideoProvider_ = provider;
    provider->video_id = videoId_;
    provider->requestGetRelatedVideoHandler(
        completionFor(this, [](const auto& self, std::optional<std::vector<VideoEntity>> list) {
            // A missing list counts as an empty one, so rows of an earlier answer do not stay on
            // screen.
            self->relatedVideoArray_ = std::move(list).value_or(std::vector<VideoEntity>{});
            self->reloadData();
        }));
}

void MoreRelateVideoViewController::reloadData() { relateVideoTableView().reloadData(); }

std::int64_t MoreRelateVideoViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return video_list_source::rowCount(relatedVideoArray_);
}

ui::TableViewCellPtr MoreRelateVideoViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
    return video_list_source::cellFor<VideoListTableViewCell>(
        tableView, relatedVideoArray_, indexPath, [] { return VideoListTableViewCell::loadFromInterfaceFile(); },
        [](VideoListTableViewCell& cell, const VideoEntity& video) { cell.reloadDataWithEntity(video); });
}

void MoreRelateVideoViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    const VideoEntity* video = video_list_source::tapped(tableView, relatedVideoArray_, indexPath);
    // Without a video for the tapped row there is no usage event, no delegate call and no pop.
    if (!video) return;
    UsageEvent::send("ChooseVideo", {{"CurrentView", "MoreRelatedView"}});
    // Kept alive through the pop: the delegate may replace what the screen holds.
    auto keep = shared_from_this();
    // `video` points into relatedVideoArray_; the copy stays valid if that array is reassigned
    // during the delegate call.
    const VideoEntity chosen = *video;
    if (auto* d = delegate_.get()) d->gotoVideoDetailViewWithVideoEntity(chosen);
    // The opener has already been told about the video when the pop starts, and the pop happens
    // with or without a delegate.
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}
