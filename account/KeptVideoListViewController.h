#pragma once
// The base of the favourites and the study history: one section of video rows over the screen's
// list, each row's cell built once and kept, every row deletable by a swipe, a row's play button
// playing in the web player, and the no-network placeholder whose retry the screen handles.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "account/KeptVideoRows.h"
#include "shell/VideoTableViewCellDelegate.h"
#include "core/records/VideoEntity.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class ZRNoNetWorkView;

class KeptVideoListViewController : public ZRBaseTableViewController,
                                    public VideoTableViewCellDelegate,
                                    public ZRNoNetWorkViewDeleage {
public:
    KeptVideoListViewController();
    ~KeptVideoListViewController() override;

    void gotoPlayWebView(const VideoEntity& entity) override;

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    // The videos the rows show, row N being element N.
    virtual std::vector<VideoEntity>& listedVideos() = 0;
    // Sets up a new row's cell, this screen already its delegate.
    virtual void setUpRow(VideoTableViewCell& cell) = 0;

    std::shared_ptr<VideoTableViewCell> rowCell(std::size_t row);
    // The built rows by row position.
    KeptVideoRows& keptRows() { return keptRows_; }
    // Makes a new no-network placeholder; without network shows it and answers true.
    bool showsNoNetWork();

private:
    std::shared_ptr<ZRNoNetWorkView> netWorkView_;
    KeptVideoRows keptRows_;
};
