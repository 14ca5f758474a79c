#pragma once
// "批量缓存": the videos of one unit by knowledge section, the table always editing with multiple
// selection. Each video is downloaded, queued or selectable, worked out from storage whenever it
// is needed; only selectable rows get a circle. "开始缓存" hands the ticked videos to the download
// engine's picker entry (each queued once, waiting), kicks the queue and closes the screen.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/records/UnitDetailModel.h"
#include "shell/ZRBaseTableViewController.h"

namespace ui {
class Button;
class Label;
class Toolbar;
}  // namespace ui

class UnitDownloadViewController : public ZRBaseTableViewController {
public:
    static constexpr const char* kTitle = "批量缓存";
    static constexpr const char* kCellIdentifier = "UnitDownloadIdentifier";
    static constexpr double kRowHeight = 64;
    static constexpr double kSectionHeaderHeight = 34;
    static constexpr double kToolBarHeight = 49;

    static std::shared_ptr<UnitDownloadViewController> createUnitDownloadViewWithUnitDetailModel(
        const UnitDetailModel& unitDetailModel);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::TableViewStyle tableViewStyle() const override { return ui::TableViewStyle::Grouped; }

    // Stored and queued: the base screen's isStored and isQueued.
    bool hasDownloadedVideoWithVideoId(const std::string& videoId);
    bool hasDownloadingVideoWithVideoId(const std::string& videoId);
    // Videos neither stored nor queued, over all sections.
    std::int64_t canSelectedRowCount();
    // Whether any video can be ticked (canSelectedRowCount() >= 1, without counting them all).
    bool anySelectable();
    // The size of a regular file at the path in bytes, 0 for anything else.
    static float fileSizeAtPath(const std::filesystem::path& path);

    // None when the download folder does not exist.
    ui::ViewPtr createTableHeaderView();
    void layoutToolBar();
    ui::ViewPtr layoutSectionViewWithKnowledgeName(const std::string& knowledgeName);
    void multipleChoiceAction();
    void downloadAction();

    // --- Table ---
    std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // A stored or queued video's row takes no touches.
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::Label>& cacheLabel() const { return cacheLabel_; }
    const std::shared_ptr<ui::Button>& multipleChoiceBtn() const { return multipleChoiceBtn_; }
    const std::shared_ptr<ui::Button>& downloadButton() const { return downloadButton_; }
    const std::shared_ptr<ui::Toolbar>& toolBar() const { return toolBar_; }

    ui::TableView& unitDownloadTableView() const { return *tableView(); }

private:
    const VideoListModel* videoAt(const ui::IndexPath& indexPath) const;
    bool isSelectable(const VideoListModel& video);
    void updateButtons();
    UnitDetailModel unitDetailModel_;
    std::shared_ptr<ui::Label> cacheLabel_;
    std::shared_ptr<ui::Button> multipleChoiceBtn_;
    std::shared_ptr<ui::Button> downloadButton_;
    std::shared_ptr<ui::Toolbar> toolBar_;
};
