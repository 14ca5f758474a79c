#pragma once
// The offline overview: a row to the download queue while it is not empty, one row per subject of
// the downloaded videos, and one per older-format download, which plays its file in the movie
// player. Signed out it shows one login row instead. Below the table a strip tells the free
// space; while older-format downloads exist a prompt offers to sort them into subjects (the
// migration, in batches of five behind a progress card). Entries are deleted with the shared
// edit pattern or a swipe; an entry leaves only when storage no longer holds it.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/records/DownVideoModel.h"
#include "download/DownloadAlertViewDelegate.h"
#include "download/DownloadedListEditor.h"
#include "download/NoLoginTableViewCellDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseTableViewController.h"

namespace ui {
class Label;
}
class DownloadAlertView;
struct DownloadVideoInfoEntity;
class GetDownloadedVideoInfoProvider;

class OfflineDownloadViewController : public ZRBaseTableViewController,
                                      public DownloadAlertViewDelegate,
                                      public NoLoginTableViewCellDelegate,
                                      public DownloadedListEditing {
public:
    static constexpr const char* kEmptyText = "空空如也,快去缓存一些儿吧～";
    static constexpr const char* kPromptText = "是否更新缓存分类,让课程更有序?";
    static constexpr const char* kDeleteMessage = "确定删除所选学科中已下载的视频吗?";
    static constexpr double kQueueRowHeight = 70;
    static constexpr double kSubjectRowHeight = 70;
    static constexpr double kOlderRowHeight = 85;
    static constexpr std::size_t kBatchSize = 5;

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
    void layoutTableHeaderView();
    static std::string getSubjectImageWithSubjectId(const std::string& subjectId);
    // Plays a file in the movie player, dismissed when it reports its end.
    void playVideoAction(const std::string& path);
    void movieFinishedCallback(const foundation::Notification& notification);
    void jumpLoginView() override;

    // --- Migration ---
    void upButtonAction();
    void showDownloadAlertView();
    // The next batch: the first ids of the entries not passed over in this run.
    std::vector<std::string> getSyncVideo();
    void requestGetDownloadedVideoInfo(const std::vector<std::string>& ids);
    void clickedOpenButton(std::int64_t tag) override;
    void cancelUpdateAction();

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
    std::shared_ptr<GetDownloadedVideoInfoProvider> downloadVideoInfoProvider;
    std::shared_ptr<DownloadAlertView> dAlertView;
    bool cancelUpdate = false;

private:
    std::int64_t queueRows() const { return downloadingCount > 0 ? 1 : 0; }
    std::size_t entryCount() const;
    void rebuildLists();
    // The appearing step without the base screen's part.
    void appear();
    void setStripY(double y);
    void editingChanged(bool editing);
    void saveOlderList();
    void showUpdateOffer(const std::string& updateType);
    void showOffer();
    void startRun();
    void handleReply(const std::vector<std::string>& asked, const std::vector<DownloadVideoInfoEntity>& items);
    std::function<void()> prepareDeletion(const std::vector<ui::IndexPath>& selected);

    std::unique_ptr<foundation::Json> udDownloadedVideoArray_;
    std::set<std::string> passedOver_;  // entries this run no longer asks for
    foundation::ObserverToken finishedObserver_;
    foundation::ObserverToken movieObserver_;
};
