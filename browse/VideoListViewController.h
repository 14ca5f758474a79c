#pragma once
// The videos of one category, one row each with its thumbnail and title; a row opens the video
// page. Each reply replaces the rows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/VideoListTableCellDelegate.h"
#include "core/records/VideoEntity.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class GetVideoListProvider;
class ZRNoNetWorkView;

class VideoListViewController : public ZRBaseTableViewController,
                                public VideoListTableCellDelegate,
                                public ZRNoNetWorkViewDeleage {
public:
    static std::shared_ptr<VideoListViewController> videoListViewControllerWithCategoryId(
        const std::string& categoryId);
    VideoListViewController();
    ~VideoListViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    ui::TableView& videoListTableView() { return *tableView(); }
    const std::vector<VideoEntity>& videoEntityListArray() const { return videoEntityListArray_; }
    const std::shared_ptr<ZRNoNetWorkView>& netWorkView() const { return netWorkView_; }

    void noNetWorkClickRetryAction() override;
    // Plays the video in the web player, after a question on a cellular network.
    void gotoPlayWebView(const VideoEntity& entity) override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void requestVideoListData();

    std::vector<VideoEntity> videoEntityListArray_;
    std::shared_ptr<GetVideoListProvider> videoListProvider_;
    std::shared_ptr<ZRNoNetWorkView> netWorkView_;
    std::string categoryid_;
};
