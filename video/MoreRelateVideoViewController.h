#pragma once
// Every video related to one video, one row each (thumbnail and title, 100 high). A picked row
// goes back to the opener, which shows that video, and the screen pops itself.
#include <memory>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRBaseTableViewController.h"
#include "video/MoreRelateVideoViewDetegate.h"

class GetRelatedVideoProvider;

class MoreRelateVideoViewController : public ZRBaseTableViewController {
public:
    static constexpr double kRowHeight = 100;

    // A new screen of the videos related to `videoId`; the caller sets the delegate and pushes it.
    static std::shared_ptr<MoreRelateVideoViewController> createMoreRelateVideoViewControllerWithVideoId(
        const std::string& videoId);
    MoreRelateVideoViewController();
    ~MoreRelateVideoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void requestData();
    void reloadData();

    MoreRelateVideoViewDetegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<MoreRelateVideoViewDetegate> delegate) { delegate_ = delegate; }
    const std::string& videoId() const { return videoId_; }
    // The base table with its row height set.
    ui::TableView& relateVideoTableView();
    const std::vector<VideoEntity>& relatedVideoArray() const { return relatedVideoArray_; }

    std::int64_t numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    ui::WeakRef<MoreRelateVideoViewDetegate> delegate_;
    std::string videoId_;
    std::shared_ptr<GetRelatedVideoProvider> relatedVideoProvider_;
    std::vector<VideoEntity> relatedVideoArray_;
};
