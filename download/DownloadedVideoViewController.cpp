#include "download/DownloadedVideoViewController.h"

#include <algorithm>
#include <set>

#include "core/db/DownloadedVideoDao.h"
#include "download/DownVideoTableViewCell.h"
#include "download/DownloadFiles.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/UsageEvent.h"
#include "video/VePlayerViewController.h"

std::shared_ptr<DownloadedVideoViewController> DownloadedVideoViewController::createDownloadedVideoViewWithUnitId(
    const std::string& unitId) {
    auto screen = std::make_shared<DownloadedVideoViewController>();
    screen->unit_id = unitId;
    return screen;
}

ui::TableView& DownloadedVideoViewController::downloadedVideoTableView() {
    auto& table = *tableView();
    table.setRowHeight(kRowHeight);
    return table;
}

void DownloadedVideoViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    downloadedVideoTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    downloadedVideoDao();
    DownloadedListEditor::Options options;
    options.editPage = "DownloadedVideo";
    options.selectAllPage = "DownloadedVideoList";
    options.selectAllEvents = DownloadedListEditor::SelectAllEvents::WhenSelecting;
    options.deleteMessage = kDeleteMessage;
    options.prepareDeletion = [this](const std::vector<ui::IndexPath>& selected) {
        std::vector<std::int64_t> rows;
        for (const auto& path : selected) rows.push_back(path.row);
        std::sort(rows.begin(), rows.end());
        video_id_list.clear();
        for (const auto row : rows)
            if (static_cast<std::size_t>(row) < downloadedVideoArray.size())
                video_id_list.push_back(downloadedVideoArray[static_cast<std::size_t>(row)].videoId.value_or(""));
        return std::function<void()>([this, ids = video_id_list] {
            std::set<std::string> gone;
            for (const auto& id : ids) {
                if (!DownloadFiles::removeVideoFile(id)) continue;
                downloadedVideoDao().delDataDownloadedVideoWithVideoid(id);
                gone.insert(id);
            }
            // Rows follow storage: only the videos whose files went leave the list.
            std::vector<ui::IndexPath> paths;
            for (auto row = static_cast<std::int64_t>(downloadedVideoArray.size()) - 1; row >= 0; --row) {
                if (!gone.count(downloadedVideoArray[static_cast<std::size_t>(row)].videoId.value_or(""))) continue;
                downloadedVideoArray.erase(downloadedVideoArray.begin() + row);
                paths.insert(paths.begin(), ui::IndexPath::forRow(row, 0));
            }
            if (!paths.empty())
                downloadedVideoTableView().deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Automatic);
            if (downloadedVideoArray.empty()) popSelf();
            editor_->cancelEditState();
        });
    };
    editor_ = std::make_unique<DownloadedListEditor>(*this, std::move(options));
    layoutView();
    editor_->observeForeground();
}

void DownloadedVideoViewController::layoutView() {
    downloadedVideoArray = downloadedVideoDao().getDownloadedVideoWithUnitid(unit_id).value_or(std::vector<DownVideoModel>{});
    if (!downloadedVideoArray.empty()) editor_->makeEditButton();
    editor_->layoutToolbar();
}

void DownloadedVideoViewController::popSelf() {
    auto* nav = navigationController();
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().back().get() == this)
        nav->popViewControllerAnimated(true);
}

std::string DownloadedVideoViewController::getNetType() {
    if (isNoNetWork()) return "无网";
    if (isPlayWith3G()) return "移动网络";
    return "Wifi";
}

void DownloadedVideoViewController::playVideoAction(const std::string& path) {
    UsageEvent::send("PlayDownloaded");
    foundation::log(" ------- url :file://" + path);
}

void DownloadedVideoViewController::movieFinishedCallback(const foundation::Notification&) {
    if (presentedViewController()) dismissViewControllerAnimated(true);
}

// --- Table ---

std::int64_t DownloadedVideoViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(downloadedVideoArray.size());
}

ui::TableViewCellPtr DownloadedVideoViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<DownVideoTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<DownVideoTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto selected = std::make_shared<ui::View>(cell->frame());
        selected->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectedBackgroundView(selected);
    }
    if (static_cast<std::size_t>(indexPath.row) < downloadedVideoArray.size())
        cell->reloadDataWithEntity(downloadedVideoArray[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

bool DownloadedVideoViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle DownloadedVideoViewController::editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

bool DownloadedVideoViewController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return true;
}

void DownloadedVideoViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                       const ui::IndexPath& indexPath) {
    const auto row = indexPath.row;
    if (row < 0 || static_cast<std::size_t>(row) >= downloadedVideoArray.size()) return;
    const std::string id = downloadedVideoArray[static_cast<std::size_t>(row)].videoId.value_or("");
    if (DownloadFiles::removeVideoFile(id)) {
        downloadedVideoArray.erase(downloadedVideoArray.begin() + row);
        downloadedVideoDao().delDataDownloadedVideoWithVideoid(id);
        table.deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);
    }
    if (downloadedVideoArray.empty()) popSelf();
    foundation::log("commitEditingStyle");
}

void DownloadedVideoViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    editor_->updateDeleteColour();
    if (table.isEditing()) return;
    table.deselectRowAtIndexPath(indexPath, true);
    if (static_cast<std::size_t>(indexPath.row) >= downloadedVideoArray.size()) return;
    UsageEvent::send("PlayDownloaded", {{"NetType", getNetType()}});
    auto player =
        VePlayerViewController::createAVPlayerViewWithEntityArray(downloadedVideoArray, indexPath.row, true, true);
    presentViewController(player, true);
}

void DownloadedVideoViewController::didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    editor_->updateDeleteColour();
}
