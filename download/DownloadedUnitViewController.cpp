#include "download/DownloadedUnitViewController.h"

#include <algorithm>

#include "core/db/DownloadedVideoDao.h"
#include "download/DownloadFiles.h"
#include "download/DownloadUnitTableViewCell.h"
#include "download/DownloadedVideoViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "shell/UsageEvent.h"

std::shared_ptr<DownloadedUnitViewController> DownloadedUnitViewController::createDownloadedUnitViewWithSubjectId(
    const std::string& subjectId) {
    auto screen = std::make_shared<DownloadedUnitViewController>();
    screen->subject_id = subjectId;
    return screen;
}

ui::TableView& DownloadedUnitViewController::DownloadedUnitTableView() {
    auto& table = *tableView();
    table.setRowHeight(DownloadUnitTableViewCell::kRowHeight);
    return table;
}

void DownloadedUnitViewController::viewDidLoad() {
    ZRBaseTableViewController::viewDidLoad();
    DownloadedUnitTableView().setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    DownloadedListEditor::Options options;
    options.editPage = "DownloadedUnitList";
    options.selectAllPage = "DownloadedUnitList";
    options.selectAllEvents = DownloadedListEditor::SelectAllEvents::EveryTap;
    options.deleteMessage = kDeleteMessage;
    options.prepareDeletion = [this](const std::vector<ui::IndexPath>& selected) {
        std::vector<std::int64_t> rows;
        for (const auto& path : selected) rows.push_back(path.row);
        std::sort(rows.begin(), rows.end());
        video_id_list.clear();
        for (const auto row : rows) {
            if (static_cast<std::size_t>(row) >= downloadedUnitArry.size()) continue;
            const auto videos = downloadedVideoDao().getDownloadedVideoWithUnitid(
                downloadedUnitArry[static_cast<std::size_t>(row)].unit_id.value_or(""));
            if (videos)
                for (const auto& v : *videos) video_id_list.push_back(v.videoId.value_or(""));
        }
        return std::function<void()>([this, ids = video_id_list] {
            deleteVideos(ids);
            const auto gone = dropEmptyUnits();
            if (!gone.empty()) DownloadedUnitTableView().deleteRowsAtIndexPaths(gone, ui::TableViewRowAnimation::Automatic);
            if (downloadedUnitArry.empty()) popSelf();
            editor_->cancelEditState();
        });
    };
    editor_ = std::make_unique<DownloadedListEditor>(*this, std::move(options));
    layoutView();
    editor_->observeForeground();
}

void DownloadedUnitViewController::layoutView() { editor_->layoutToolbar(); }

void DownloadedUnitViewController::viewWillAppear(bool animated) {
    ZRBaseTableViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setToolbarHidden(true);
    downloadedVideoDao();
    downloadedUnitArry = downloadedVideoDao().getDownloadedVideoUnitWithSubjectid(subject_id).value_or(
        std::vector<DownVideoModel>{});
    if (downloadedUnitArry.empty()) return;
    editor_->makeEditButton();
    DownloadedUnitTableView().setEditing(false, true);
    DownloadedUnitTableView().reloadData();
}

void DownloadedUnitViewController::viewDidAppear(bool animated) {
    ZRBaseTableViewController::viewDidAppear(animated);
    if (downloadedUnitArry.empty()) popSelf();
}

void DownloadedUnitViewController::popSelf() {
    auto* nav = navigationController();
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().back().get() == this)
        nav->popViewControllerAnimated(true);
}

// --- Deletion ---

void DownloadedUnitViewController::deleteVideos(const std::vector<std::string>& videoIds) {
    for (const auto& id : videoIds)
        if (DownloadFiles::removeVideoFile(id)) downloadedVideoDao().delDataDownloadedVideoWithVideoid(id);
}

bool DownloadedUnitViewController::unitHasVideos(const DownVideoModel& unit) {
    const auto videos = downloadedVideoDao().getDownloadedVideoWithUnitid(unit.unit_id.value_or(""));
    return videos && !videos->empty();
}

std::vector<ui::IndexPath> DownloadedUnitViewController::dropEmptyUnits() {
    std::vector<ui::IndexPath> gone;
    for (auto row = static_cast<std::int64_t>(downloadedUnitArry.size()) - 1; row >= 0; --row) {
        if (unitHasVideos(downloadedUnitArry[static_cast<std::size_t>(row)])) continue;
        downloadedUnitArry.erase(downloadedUnitArry.begin() + row);
        gone.insert(gone.begin(), ui::IndexPath::forRow(row, 0));
    }
    return gone;
}

// --- Table ---

std::int64_t DownloadedUnitViewController::numberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(downloadedUnitArry.size());
}

ui::TableViewCellPtr DownloadedUnitViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<DownloadUnitTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<DownloadUnitTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
        auto selected = std::make_shared<ui::View>(cell->frame());
        selected->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectedBackgroundView(selected);
    }
    if (static_cast<std::size_t>(indexPath.row) < downloadedUnitArry.size()) {
        const auto& unit = downloadedUnitArry[static_cast<std::size_t>(indexPath.row)];
        cell->titleLabel()->setText(unit.unit_name.value_or(""));
        cell->descriptionLabel()->setText(unit.grade_name.value_or(""));
    }
    return cell;
}

bool DownloadedUnitViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

ui::TableViewCellEditingStyle DownloadedUnitViewController::editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

bool DownloadedUnitViewController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return true;
}

void DownloadedUnitViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                      const ui::IndexPath& indexPath) {
    if (static_cast<std::size_t>(indexPath.row) >= downloadedUnitArry.size()) return;
    const auto videos = downloadedVideoDao().getDownloadedVideoWithUnitid(
        downloadedUnitArry[static_cast<std::size_t>(indexPath.row)].unit_id.value_or(""));
    std::vector<std::string> ids;
    if (videos)
        for (const auto& v : *videos) ids.push_back(v.videoId.value_or(""));
    deleteVideos(ids);
    const auto gone = dropEmptyUnits();
    if (!gone.empty()) table.deleteRowsAtIndexPaths(gone, ui::TableViewRowAnimation::Fade);
    if (downloadedUnitArry.empty()) popSelf();
    foundation::log("commitEditingStyle");
}

void DownloadedUnitViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    editor_->updateDeleteColour();
    if (table.isEditing()) return;
    table.deselectRowAtIndexPath(indexPath, true);
    if (static_cast<std::size_t>(indexPath.row) >= downloadedUnitArry.size()) return;
    const auto& unit = downloadedUnitArry[static_cast<std::size_t>(indexPath.row)];
    UsageEvent::send("ClickHasDownloadList", {{"unit_id", unit.unit_name.value_or("")}});
    auto videos = DownloadedVideoViewController::createDownloadedVideoViewWithUnitId(unit.unit_id.value_or(""));
    videos->setTitle(unit.unit_name.value_or(""));
    videos->setHidesBottomBarWhenPushed(true);
    if (auto* nav = navigationController()) nav->pushViewController(videos, true);
}

void DownloadedUnitViewController::didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    editor_->updateDeleteColour();
}
