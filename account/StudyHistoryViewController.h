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

#include "account/KeptVideoListViewController.h"
#include "core/records/VideoEntity.h"

class ClearHistoryProvider;
class GetStudyHistoryProvider;
class UserSyncHistoryProvider;

class StudyHistoryViewController : public KeptVideoListViewController {
public:
    static constexpr const char* kEmptyText = "你太懒了,都没有学习过";

    static std::shared_ptr<StudyHistoryViewController> createStudyHistoryViewController();
    StudyHistoryViewController();
    ~StudyHistoryViewController() override;

    const std::shared_ptr<ui::TableView>& studyHistoryTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void showData();
    std::vector<VideoEntity> getEntityArray() const;
    void requestSyncHistroyData();
    void requestData();
    void requestClearHistory();
    void noDataActionWithArray(const std::vector<VideoEntity>& list);
    void noNetWorkClickRetryAction() override;

    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    std::vector<VideoEntity>& listedVideos() override { return historyArray_; }
    void setUpRow(VideoTableViewCell& cell) override;

private:
    // The list a request for it brought, shown (none as empty).
    static void showListReply(const std::shared_ptr<StudyHistoryViewController>& self,
                              std::optional<std::vector<VideoEntity>> list);
    // Shows `list` as the rows (kept cells dropped), without the placeholder, with the empty
    // text exactly while it is empty.
    void showList(std::vector<VideoEntity> list);
    std::vector<VideoEntity> historyArray_;
    std::shared_ptr<GetStudyHistoryProvider> historyProvider_;
    std::shared_ptr<UserSyncHistoryProvider> syncHistroyProvider_;
    std::shared_ptr<ClearHistoryProvider> clearHistoryProvider_;
    std::vector<std::string> video_id_list_;
    std::int64_t entityIndex_ = 0;
};
