#pragma once
// A home category row: the category's name, a "更多" button when the service holds more of its
// videos, and a sideways strip of video tiles (picture, title, subject badge), all rebuilt for
// every category the row shows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browse/HomeCategoryTableViewCellDelegate.h"
#include "core/records/HomeCategoryEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

namespace ui {
class GestureRecognizer;
}

class HomeCategoryTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kTileWidth = 120;
    static constexpr double kTileHeight = 130;
    static constexpr double kTilePitch = 130;

    HomeCategoryTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    // Shows the category: its id, name, "更多" when it has more, and one tile per video.
    void reloadVideoDataWithEntity(const HomeCategoryEntity& entity);
    // A new tile for a video (not yet placed).
    std::shared_ptr<ui::View> layoutViewWithEntity(const VideoListModel& entity);
    // A tile's tap: the delegate hears the tile's index and the row's list.
    void videoViewTapGestAction(ui::GestureRecognizer& recognizer);
    // "更多": the delegate hears the row's id and the name shown.
    void moreVideos();

    const std::string& raster_id() const { return raster_id_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ui::ScrollView>& videoScrollView() const { return videoScrollView_; }
    const std::vector<VideoListModel>& entityListArray() const { return entityListArray_; }

    HomeCategoryTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<HomeCategoryTableViewCellDelegate> delegate) { delegate_ = delegate; }

private:
    void layoutView();

    std::string raster_id_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::ScrollView> videoScrollView_;
    std::vector<VideoListModel> entityListArray_;
    ui::WeakRef<HomeCategoryTableViewCellDelegate> delegate_;
};
