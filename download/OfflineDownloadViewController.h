#pragma once
// The offline overview: a row to the download queue while it is not empty, one row per subject of
// the downloaded videos, and one per older-format download, which plays its file in the movie
// player. Signed out it shows one login row instead. Below the table a strip tells the free
// space; while older-format downloads exist a prompt offers to sort them into subjects (the
// migration, in batches of five behind a progress card). Entries are deleted with the shared
// edit pattern or a swipe; an entry leaves only when storage no longer holds it. The migration is
// a helper of its own (OfflineMigration).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records/DownVideoModel.h"
#include "download/DownloadedListEditor.h"
#include "download/NoLoginTableViewCellDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseTableViewController.h"

namespace ui {
class Label;
}
class OfflineMigration;

class OfflineDownloadViewController : public ZRBaseTableViewController,
                                      public NoLoginTableViewCellDelegate,
                                      public DownloadedListEditing {
public:
    static constexpr const char* kEmptyText = "空空如也,快去缓存一些儿吧～";
    static constexpr const char* kDeleteMessage = "确定删除所选学科中已下载的视频吗?";
    static constexpr double kQueueRowHeight = 70;
    static constexpr double kSubjectRowHeight = 70;
    static constexpr double kOlderRowHeight = 85;

    static std::shared_ptr<OfflineDownloadViewController> createOffineDownladView();

    OfflineDownloadViewController();
    ~OfflineDownloadViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The table, on every read with row height 90 and the view's height less 18.
    ui::TableView& DownloadTableView();
    // Rebuilds the lists and reloads the table.
    void videoHasDownloadNotification();
    void noDataActionWithCount(std::int64_t count);
    void usedSpaceAndfreeSpace();
    void layoutView();
    // The migration's prompt as the table header.
    void layoutTableHeaderView();
    static std::string getSubjectImageWithSubjectId(const std::string& subjectId);
    // Plays a file in the movie player, dismissed when it reports its end.
    void playVideoAction(const std::string& path);
    void movieFinishedCallback(const foundation::Notification& notification);
    void jumpLoginView() override;

    // --- Table ---
    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::vector<DownVideoModel> dbDownloadedVideoArray;  // the subjects
    // The older-format list as stored (dictionaries, stored order).
    foundation::Json& udDownloadedVideoArray() { return *udDownloadedVideoArray_; }
    std::size_t downloadingCount = 0;  // the stored queue's length
    std::shared_ptr<ui::Label> deviceSpaceLabel;
    std::shared_ptr<ui::View> downloadedTableHeaderView;
    const std::shared_ptr<OfflineMigration> migration;

private:
    friend class OfflineMigration;
    std::int64_t queueRows() const { return downloadingCount > 0 ? 1 : 0; }
    std::size_t entryCount() const;
    void rebuildLists();
    // The appearing step without the base screen's part.
    void appear();
    void setStripY(double y);
    void editingChanged(bool editing);
    void saveOlderList();
    std::function<void()> prepareDeletion(const std::vector<ui::IndexPath>& selected);

    std::unique_ptr<foundation::Json> udDownloadedVideoArray_;
    foundation::ObserverToken finishedObserver_;
    foundation::ObserverToken movieObserver_;
};
