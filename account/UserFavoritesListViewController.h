#pragma once
// "我的收藏": the signed-in user's favourite videos, asked of the service at every appearance
// (only the reply to the latest request is applied). A row opens its video page; a swipe deletes
// one favourite; the edit button ("编辑"/"取消") turns on an edit mode with a toolbar of
// select-all and delete, the deletion confirmed by "确定删除所选收藏吗?". Deleted rows leave at
// once; every id waiting for deletion goes in one request, and the ids of a failed deletion go
// again with the next one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/KeptVideoListViewController.h"
#include "core/records/VideoEntity.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"

class DeleteCollectVideoProvider;
class GetFavoritesListProvider;

class UserFavoritesListViewController : public KeptVideoListViewController {
public:
    static constexpr const char* kEmptyText = "空空如也,快去收藏一些儿吧～";
    static constexpr const char* kConfirmMessage = "确定删除所选收藏吗?";

    static std::shared_ptr<UserFavoritesListViewController> createUserFavoritesListViewController();
    UserFavoritesListViewController();
    ~UserFavoritesListViewController() override;

    // Ids waiting for deletion on the service; emptied by a successful deletion.
    const std::vector<std::string>& video_id_list() const { return video_id_list_; }
    const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
    const std::shared_ptr<ui::Button>& multipleChoiceBtn() const { return multipleChoiceBtn_; }
    const std::shared_ptr<ui::Button>& delBtn() const { return delBtn_; }
    const std::shared_ptr<ui::TableView>& favoritesTableView() const { return tableView(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestData();
    void requestDeleteFaviriteVideos();
    void editButtonAction();
    void multipleChoiceAction();
    void delAction();
    // Ends edit mode (on a return to the foreground).
    void originateAction();
    void noDataActionWithArray(const std::vector<VideoEntity>& list);
    void noNetWorkClickRetryAction() override;
    bool isEditMode() const { return editButton_ && editButton_->isSelected(); }

    void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override;
    void didHighlightRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    std::vector<VideoEntity>& listedVideos() override { return favoritesArray_; }
    void setUpRow(VideoTableViewCell& cell) override;

private:
    void repaintBadge(std::size_t row);
    void updateDeleteColour();
    void endEditMode();
    void setToolbarHidden(bool hidden);
    void removeRows(std::vector<std::size_t> rows);

    foundation::ObserverToken foregroundObserver_;
    std::vector<VideoEntity> favoritesArray_;
    std::shared_ptr<GetFavoritesListProvider> favoritesProvider_;
    std::shared_ptr<DeleteCollectVideoProvider> deleteCollectVideoProvider_;
    std::vector<std::string> video_id_list_;
    std::shared_ptr<ui::Button> editButton_;
    std::shared_ptr<ui::Button> multipleChoiceBtn_;
    std::shared_ptr<ui::Button> delBtn_;
};
