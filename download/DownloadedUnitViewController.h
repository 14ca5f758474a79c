#pragma once
// The units of one subject with downloaded videos, one row per unit (name over grade), read at
// every appearance; the screen pops itself when it finds none. A tap opens the unit's downloaded
// videos; the edit pattern and a swipe delete whole units: each video's file, then its row once
// no file is left. A unit stays listed while rows of it remain.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/DownVideoModel.h"
#include "download/DownloadedListViewController.h"

class DownloadedUnitViewController : public DownloadedListViewController {
public:
    static constexpr const char* kCellIdentifier = "dluSubjectIdentifier";
    static constexpr const char* kDeleteMessage = "确定删除所选单元中已下载的视频吗?";

    static std::shared_ptr<DownloadedUnitViewController> createDownloadedUnitViewWithSubjectId(
        const std::string& subjectId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void layoutView() override;

    // The table, its row height set to 58.
    ui::TableView& DownloadedUnitTableView();

    // --- Table ---
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::string& subject_id() const { return subject_id_; }
    const std::vector<DownVideoModel>& downloadedUnitArry() const { return downloadedUnitArry_; }

protected:
    std::vector<DownVideoModel>& listedRows() override { return downloadedUnitArry_; }

private:
    std::vector<std::string> videoIdsOfUnit(const DownVideoModel& unit);
    // Deletes the videos and drops the units that have none left.
    void deleteUnitVideos(ui::TableView& table, const std::vector<std::string>& videoIds,
                          ui::TableViewRowAnimation animation);
    std::string subject_id_;
    std::vector<DownVideoModel> downloadedUnitArry_;
    std::vector<std::string> video_id_list_;
};
