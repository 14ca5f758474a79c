#pragma once
// All the videos of one home category row, ten at a time: the first page when the list loads,
// the next one at each pull-up at the end. A row opens the unit page of its video's unit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/VideoTableViewCellDelegate.h"
#include "core/records/VideoListModel.h"
#include "shell/ZRBaseTableViewController.h"

class GetMoreRasterVideoProvider;

class MoreVideosViewController : public ZRBaseTableViewController, public VideoTableViewCellDelegate {
public:
    static constexpr std::int64_t kPageSize = 10;
    static constexpr double kRowHeight = 80;

    // A new list with the pull-up control on; the opener sets the row (setRaster_id) and the title.
    static std::shared_ptr<MoreVideosViewController> moreVideosViewController();
    MoreVideosViewController();
    ~MoreVideosViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Asks for the page after the videos held; `firstPage` is false when the pull-up asked.
    void requestMoreVideosData(bool firstPage);
    // A pull-up while a page is on its way is ignored: the control ends at once.
    void beginRefreshFromFooter() override;
    void reloadData();

    const std::string& raster_id() const { return raster_id_; }
    void setRaster_id(const std::string& rasterId) { raster_id_ = rasterId; }
    const std::vector<VideoListModel>& moreVideoArray() const { return moreVideoArray_; }
    // The base table; also sets its row height.
    ui::TableView& moreVideosTableView();

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::vector<VideoListModel> moreVideoArray_;
    std::shared_ptr<GetMoreRasterVideoProvider> getMoreRasterVideoProvider_;
    bool pageRequested_ = false;  // a page request has not completed yet
    std::string raster_id_;       // the home row whose videos are listed
};
