#pragma once
// The downloaded videos of one unit (or those of it without a subject), by their order in the
// unit, read once when the screen loads.
// A tap plays the whole list from the tapped video in the landscape player from the files; the
// edit pattern and a swipe delete videos: the file, then the row once no file is left. A video
// whose file stays keeps its row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/DownVideoModel.h"
#include "download/DownloadedListViewController.h"
#include "platform/foundation/NotificationCenter.h"

class DownloadedVideoViewController : public DownloadedListViewController {
public:
    static constexpr const char* kCellIdentifier = "cardIdentifierDefault";
    static constexpr const char* kDeleteMessage = "确定删除所选已下载的视频吗?";
    static constexpr double kRowHeight = 64;

    static std::shared_ptr<DownloadedVideoViewController> createDownloadedVideoViewWithUnitId(
        const std::string& unitId);
    // The videos without a subject whose unit id is `unitId`; for "" (no unit), those of the grade
    // `gradeName` ("" for none).
    static std::shared_ptr<DownloadedVideoViewController> createDownloadedVideoViewWithoutSubject(
        const std::string& unitId, const std::string& gradeName = "");

    void viewDidLoad() override;

    void layoutView() override;
    // "无网", "移动网络" or "Wifi".
    static std::string getNetType();
    // Sends PlayDownloaded and logs the file's address; plays nothing.
    void playVideoAction(const std::string& path);
    // Dismisses the movie player this screen presents.
    void movieFinishedCallback(const foundation::Notification& notification);
    void movieStateChangeCallback(const foundation::Notification&) {}

    // The table, its row height set to 64.
    ui::TableView& downloadedVideoTableView();

    // --- Table ---
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::string& unit_id() const { return unit_id_; }
    const std::vector<DownVideoModel>& downloadedVideoArray() const { return downloadedVideoArray_; }

protected:
    std::vector<DownVideoModel>& listedRows() override { return downloadedVideoArray_; }

private:
    // Deletes the videos; only those whose files went leave the list.
    void deleteListedVideos(ui::TableView& table, const std::vector<std::string>& videoIds,
                            ui::TableViewRowAnimation animation);
    std::string unit_id_;
    bool withoutSubject_ = false;  // lists only the unit's videos that have no subject
    std::string gradeName_;        // without a subject and a unit: the grade listed
    std::vector<DownVideoModel> downloadedVideoArray_;
    std::vector<std::string> video_id_list_;
};
