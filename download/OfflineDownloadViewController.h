#pragma once
// The offline overview: a row to the download queue while it is not empty, one row per subject of
// the downloaded videos (then one per unit of those without a subject, which opens the unit's
// videos), and one per older-format download, which plays its file in the movie player. Signed out it shows one login
// row instead. Below the table a strip tells the free space; while older-format downloads exist a prompt offers to sort
// them into subjects (the migration, in batches of five behind a progress card). Entries are deleted with the shared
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
    static constexpr double kLoginRowHeight = 150;
    // The row of videos without a subject that name neither a unit nor a grade.
    static constexpr const char* kNoCatalogueName = "未分类";

    static std::shared_ptr<OfflineDownloadViewController> createOffineDownladView();

    OfflineDownloadViewController();
    ~OfflineDownloadViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Leaving in edit mode ends it: the toolbar it showed does not stay over the screens after it.
    void viewWillDisappear(bool animated) override;

    // The table, on every read with row height 90 and the view's height less 18.
    ui::TableView& DownloadTableView();
    // Rebuilds the lists and reloads the table.
    void videoHasDownloadNotification();
    void noDataActionWithCount(std::int64_t count);
    // Shows the free space: when the screen appears and when a deletion ends.
    void usedSpaceAndfreeSpace();
    void layoutView();
    // The migration's prompt as the table header.
    void layoutTableHeaderView();
    static std::string getSubjectImageWithSubjectId(const std::string& subjectId);
    // What a row of dbDownloadedVideoArray shows: the subject's name; for videos without a subject,
    // their unit's name, else their grade, else kNoCatalogueName.
    static std::string entryName(const DownVideoModel& entry);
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

    // The subjects, then the units of the videos without a subject (`subject_id` unset).
    const std::vector<DownVideoModel>& dbDownloadedVideoArray() const { return dbDownloadedVideoArray_; }
    std::size_t downloadingCount() const { return downloadingCount_; }
    const std::shared_ptr<ui::Label>& deviceSpaceLabel() const { return deviceSpaceLabel_; }
    const std::shared_ptr<OfflineMigration>& migration() const { return migration_; }
    // The older-format list as stored (dictionaries, stored order).
    foundation::Json& udDownloadedVideoArray() { return *udDownloadedVideoArray_; }

private:
    friend class OfflineMigration;
    std::int64_t queueRows() const { return downloadingCount_ > 0 ? 1 : 0; }
    // Signed out by hand: the login row alone. Signed out by the two-day rule (the engine holds the
    // queue for the account): the login row above the downloaded videos, which stay listed.
    bool loginOnly() const;
    std::int64_t loginRows() const;
    // The rows above the entries: the login row or the queue row.
    std::int64_t headRows() const { return loginRows() + queueRows(); }
    std::size_t entryCount() const;
    void rebuildLists();
    // The appearing step without the base screen's part.
    void appear();
    void setStripY(double y);
    void editingChanged(bool editing);
    void saveOlderList();
    std::function<void()> prepareDeletion(const std::vector<ui::IndexPath>& selected);
    // The stored videos of an entry of dbDownloadedVideoArray.
    std::vector<DownVideoModel> videosOfEntry(const DownVideoModel& entry);

    const std::shared_ptr<OfflineMigration> migration_;
    std::unique_ptr<foundation::Json> udDownloadedVideoArray_;
    foundation::ObserverToken finishedObserver_;
    foundation::ObserverToken movieObserver_;
    std::vector<DownVideoModel> dbDownloadedVideoArray_;
    std::size_t downloadingCount_ = 0;  // the stored queue's length
    std::shared_ptr<ui::Label> deviceSpaceLabel_;
    std::shared_ptr<ui::View> downloadedTableHeaderView_;
};
