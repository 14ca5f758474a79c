#pragma once
// A home category row: the category's name, a "更多" button when the service holds more of its
// videos, and a sideways strip of video tiles (picture, title, subject badge). Only the tiles on
// show have views: a tile that leaves the strip is filled again for the video that comes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browse/HomeCategoryTableViewCellDelegate.h"
#include "core/records/HomeCategoryEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TileStripView.h"
#include "platform/ui/WeakRef.h"

class HomeCategoryTableViewCell : public ui::TableViewCell, public ui::TileStripDataSource {
public:
    // Between the category's name and the frame of "更多".
    static constexpr double kNameGap = 30;

    HomeCategoryTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    ~HomeCategoryTableViewCell() override;

    // Shows the category: its id, name, "更多" when it has more, and a tile per video on show.
    void reloadVideoDataWithEntity(const HomeCategoryEntity& entity);
    // A new tile for a video (not yet placed).
    std::shared_ptr<ui::View> layoutViewWithEntity(const VideoListModel& entity);
    // Shows another video in a tile made by layoutViewWithEntity.
    static void fillTile(ui::View& tile, const VideoListModel& entity);
    // A tap on the tile of `index`: the delegate hears the index and the row's list.
    void videoViewTapGestAction(std::int64_t index);
    // "更多": the delegate hears the row's id and the name shown.
    void moreVideos();

    const std::string& raster_id() const { return raster_id_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ui::TileStripView>& videoScrollView() const { return videoScrollView_; }
    const std::vector<VideoListModel>& entityListArray() const { return entityListArray_; }

    HomeCategoryTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<HomeCategoryTableViewCellDelegate> delegate) { delegate_ = delegate; }

    std::int64_t numberOfTiles(ui::TileStripView& strip) override;
    // Tile `index`, reused or new, filled with its video, tagged with its index and taking taps.
    ui::ViewPtr tileAtIndex(ui::TileStripView& strip, std::int64_t index) override;

private:
    void layoutView();

    std::string raster_id_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::TileStripView> videoScrollView_;
    std::vector<VideoListModel> entityListArray_;
    ui::WeakRef<HomeCategoryTableViewCellDelegate> delegate_;
};
