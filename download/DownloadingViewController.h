#pragma once
// "正在缓存": the download queue, one row per queued video with its thumbnail, title, progress,
// sizes and state. Opening it gives transfers to the first entry with an address and to the paused
// ones and starts the downloading rows; a tap pauses, resumes or starts a row; a swipe deletes a
// row with its partial file. Its transfers report to handlers of its own, which keep the screen
// alive after it has been popped.
//
// Rows and transfers meet by video id: a row's transfer is the shared state's transfer for the
// row's videoId, and every handler acts on the entry with its video's id wherever it stands now
// (nothing when it has left). The screen keeps its own copy of the queue for its rows, brought back
// to the queue's videos on each return to the screen; what a
// transfer's end does to the queue and the transfers the download engine decides
// (DownloadEngine::transferEnded); the screen shows it and names the video that goes next after a
// success: the row that moved up into the finished row's place, when it waits.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "download/DownloadQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseTableViewController.h"

class DownloadingTableViewCell;
class GetDownloadUrlProvider;
struct DownloadUrlModel;
namespace foundation {
struct Error;
}
namespace net {
class DownloadOperation;
}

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
    // The screen's copy of the queue (row i shows record i); never saved.
    const DownloadQueue& downVideoModelArray() const { return rows_; }
    // The shared list of live transfers.
    static const std::vector<std::shared_ptr<net::DownloadOperation>>& downOperateionArray();

    // Gives transfers to the first entry with an address and to later paused ones (an existing
    // transfer is kept); a later downloading entry waits, in the copy only.
    void crateNewDownOperateionWithModelList(const DownloadQueue& list);
    // The visible cell of a row, or none.
    std::shared_ptr<DownloadingTableViewCell> getCurrentCellWithSection_cellWithRow(std::int64_t section,
                                                                                    std::int64_t row);
    // Binds the row's transfer to the row's video and, unless it is downloaded, starts it.
    void beginDownWithIndexRow_VideoEntity(std::int64_t row, const DownVideoModel& model);
    // Asks for the address of a row without one, or starts a downloading row with its own; the
    // screen keeps the request and the address, and hands the address to the row's start.
    void downloadingRequestDownloadUrlWithModel_WithIndex(const DownVideoModel& model, std::int64_t row);
    // Starts the row's video with the screen's address.
    void downloadingBeginDownloadActionWithIndex(std::int64_t row);
    // Puts the record, whole, into the copy at the row (nothing outside the copy).
    void upDateDownVideoModelArrayWithModle_Index(const DownVideoModel& model, std::int64_t row);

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
    using Transfer = std::shared_ptr<net::DownloadOperation>;

    std::int64_t rowOfVideo(const std::string& videoId) const;
    bool holdsRow(std::int64_t row) const;
    DownVideoModel recordAt(std::int64_t row) const;
    // The row's video id; "" for a row outside the copy or a record without one.
    std::string videoIdOfRow(std::int64_t row) const;
    Transfer transferOfRow(std::int64_t row) const;
    // Writes the address into the entry of the row's video and starts that video.
    void beginRowWithAddress(std::int64_t row, const DownloadUrlModel& address);
    // The row's state in the copy and on its visible cell, with the reason of a refused file.
    void setRowState(std::int64_t row, DownVideoModel& model, DownloadState state);
    // A paused record whose video's transfer stands in for one whose file was refused.
    static bool showsRefused(const DownVideoModel& model);

    // A transfer's end (`error` tells a failure), shown in the rows.
    // `bound`: the row's record the transfer was armed with.
    void transferEnded(const DownVideoModel& bound, net::DownloadOperation& transfer, const foundation::Error* error);
    void transferProgressed(const std::string& videoId, std::int64_t bytesForFile, std::int64_t fileLength);
    // The row's bytes in the copy and on its visible cell.
    void showRowSize(std::int64_t row, DownVideoModel& model, double bytes);
    // After a stay in the background: the sizes and paused states the stopped transfers left.
    void takeStoppedTransfers();
    // The rows follow the queue's videos: a video that left it loses its row, one queued since the
    // rows were read gets a row at the end, as the queue has it.
    void takeQueueChanges();

    DownloadQueue rows_;
    std::shared_ptr<GetDownloadUrlProvider> downloadingDownloadUrlProvider_;  // the last address request
    std::shared_ptr<DownloadUrlModel> downloadingDownloadUrlModel_;           // the last address
    foundation::ObserverToken backgroundObserver_;
};
