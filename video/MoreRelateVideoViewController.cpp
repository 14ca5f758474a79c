#include "video/MoreRelateVideoViewController.h"

#include "platform/foundation/Result.h"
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
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

ui::TableView& MoreRelateVideoViewController::relateVideoTableView() {
    tableView()->setRowHeight(kRowHeight);
    return *tableView();
}

void MoreRelateVideoViewController::requestData() {
    auto provider = std::make_shared<GetRelatedVideoProvider>();
    relatedVideoProvider_ = provider;
    provider->video_id = videoId_;
    provider->requestGetRelatedVideoHandler(
        completionFor(this, [](const auto& self, std::optional<std::vector<VideoEntity>> list) {
            self->relatedVideoArray_ = std::move(list).value_or(std::vector<VideoEntity>{});
            self->reloadData();
        }));
}

void MoreRelateVideoViewController::reloadData() { relateVideoTableView().reloadData(); }

std::int64_t MoreRelateVideoViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(relatedVideoArray_.size());
}

ui::TableViewCellPtr MoreRelateVideoViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<VideoListTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(VideoListTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = VideoListTableViewCell::loadFromInterfaceFile();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < relatedVideoArray_.size()) cell->reloadDataWithEntity(relatedVideoArray_[row]);
    return cell;
}

void MoreRelateVideoViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= relatedVideoArray_.size()) return;
    UsageEvent::send("ChooseVideo", {{"CurrentView", "MoreRelatedView"}});
    // Kept alive through the pop: the delegate may replace what the screen holds.
    auto keep = shared_from_this();
    const VideoEntity chosen = relatedVideoArray_[row];
    if (auto* d = delegate_.get()) d->gotoVideoDetailViewWithVideoEntity(chosen);
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}
