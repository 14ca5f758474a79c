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
#include "download/DownloadedListEditor.h"
#include "shell/ZRBaseTableViewController.h"

class DownloadedUnitViewController : public ZRBaseTableViewController {
public:
    static constexpr const char* kCellIdentifier = "dluSubjectIdentifier";
    static constexpr const char* kDeleteMessage = "确定删除所选单元中已下载的视频吗?";

    static std::shared_ptr<DownloadedUnitViewController> createDownloadedUnitViewWithSubjectId(
        const std::string& subjectId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void layoutView();
    void rightEditingAction() { editor_->rightEditingAction(); }
    void multipleChoiceAction() { editor_->multipleChoiceAction(); }
    void delAction() { editor_->delAction(); }
    void cancelEditState() { editor_->cancelEditState(); }
    void originateAction() { editor_->originateAction(); }

    // The table, its row height set to 58.
    ui::TableView& DownloadedUnitTableView();
    DownloadedListEditor& editor() { return *editor_; }

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                              const ui::IndexPath& indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string subject_id;
    std::vector<DownVideoModel> downloadedUnitArry;
    std::vector<std::string> video_id_list;

private:
    // Removes each video's file and, once no file is left, its row.
    void deleteVideos(const std::vector<std::string>& videoIds);
    bool unitHasVideos(const DownVideoModel& unit);
    // Drops the units that have no video left; answers their rows.
    std::vector<ui::IndexPath> dropEmptyUnits();
    void popSelf();

    std::unique_ptr<DownloadedListEditor> editor_;
};
