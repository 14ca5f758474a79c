#pragma once
// "学习记录": the videos watched. Loaded once, when the screen loads (without network a
// placeholder whose retry loads). Signed out: the local study history. Signed in with local
// entries: those at once, then their ids uploaded; a reply with entries takes their place and the
// local history goes. Signed in without: the service's history. A swiped row leaves the local
// history (signed out) or the service's (signed in).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/KeptVideoRows.h"
#include "browse/VideoTableViewCellDelegate.h"
#include "core/records/VideoEntity.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class ClearHistoryProvider;
class GetStudyHistoryProvider;
class UserSyncHistoryProvider;
class ZRNoNetWorkView;

class StudyHistoryViewController : public ZRBaseTableViewController,
                                   public VideoTableViewCellDelegate,
                                   public ZRNoNetWorkViewDeleage {
public:
    static constexpr const char* kEmptyText = "你太懒了,都没有学习过";

    static std::shared_ptr<StudyHistoryViewController> createStudyHistoryViewController();
    StudyHistoryViewController();
    ~StudyHistoryViewController() override;

    std::vector<VideoEntity> historyArray;
    std::shared_ptr<GetStudyHistoryProvider> historyProvider;
    std::shared_ptr<UserSyncHistoryProvider> syncHistroyProvider;
    std::shared_ptr<ClearHistoryProvider> clearHistoryProvider;
    std::vector<std::string> video_id_list;
    std::int64_t entityIndex = 0;
    std::shared_ptr<ZRNoNetWorkView> netWorkView;
    // The built rows by row position.
    KeptVideoRows keptRows;
    const std::shared_ptr<ui::TableView>& studyHistoryTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void showData();
    std::vector<VideoEntity> getEntityArray() const;
    void requestSyncHistroyData();
    void requestData();
    void requestClearHistory();
    void noDataActionWithArray(const std::vector<VideoEntity>& list);
    void gotoPlayWebView(const VideoEntity& entity) override;
    void noNetWorkClickRetryAction() override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<VideoTableViewCell> rowCell(std::size_t row);
    // Shows `list` as the rows (kept cells dropped), without the placeholder, with the empty
    // text exactly while it is empty.
    void showList(std::vector<VideoEntity> list);
};
