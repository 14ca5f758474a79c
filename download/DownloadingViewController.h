#pragma once
// "正在缓存": the download queue, one row per queued video with its thumbnail, title, progress,
// sizes, state and, on a paused row that failed, the reason. The rows only show the download
// engine's state (they follow its notifications) and send the student's taps to it: a tap pauses
// a running row and starts any other, a swipe deletes a row with its partial file. Opening the
// screen asks the engine to start the next video when nothing runs. Nothing of the screen is held
// by a transfer.
#include <cstdint>
#include <memory>
#include <string>

#include "download/DownloadQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseTableViewController.h"

class DownloadingTableViewCell;

class DownloadingViewController : public ZRBaseTableViewController {
public:
    static constexpr const char* kTitle = "正在缓存";
    static constexpr const char* kCellIdentifier = "cardIdentifierDefault";
    static constexpr const char* kNoNetwork = "没有网络连接";

    static std::shared_ptr<DownloadingViewController> createDownloadingView();

    DownloadingViewController();
    ~DownloadingViewController() override;

    void viewDidLoad() override;
    // Takes what changed in the queue while another screen covered this one.
    void viewWillAppear(bool animated) override;

    // The table, its row height set to 85.
    ui::TableView& downloadingTableView();
    // The queue as the rows show it (row i shows record i).
    const DownloadQueue& downVideoModelArray() const { return rows_; }
    // The visible cell of a row, or none.
    std::shared_ptr<DownloadingTableViewCell> getCurrentCellWithSection_cellWithRow(std::int64_t section,
                                                                                    std::int64_t row);

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;

private:
    bool holdsRow(std::int64_t row) const;
    std::string videoIdOfRow(std::int64_t row) const;
    // Fills a cell with the row's record and what the engine knows of its video.
    void showRow(DownloadingTableViewCell& cell, std::int64_t row);
    // The rows read again from the queue, and the table with them.
    void takeQueueChanges();
    void transferProgressed(const std::string& videoId, std::int64_t bytes, std::int64_t length);

    DownloadQueue rows_;
    foundation::ObserverToken changeObserver_;
    foundation::ObserverToken progressObserver_;
};
