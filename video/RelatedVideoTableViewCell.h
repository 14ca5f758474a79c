#pragma once
// The video page's strip of related videos: a heading, the more button, a separator line and a
// horizontal strip of tiles (picture and title), a tile per video on show, reused as the strip
// scrolls. Taken ready-made from the shared cell file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TileStripView.h"
#include "platform/ui/WeakRef.h"
#include "video/RelatedVideoDelegate.h"

class RelatedVideoTableViewCell : public ui::TableViewCell, public ui::TileStripDataSource {
public:
    // The row as the shared cell file holds it.
    static constexpr const char* kReuseIdentifier = "relatedVideoIdentifier";
    static constexpr double kRowHeight = 170;

    RelatedVideoTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              std::string reuseIdentifier = {});
    ~RelatedVideoTableViewCell() override;

    // Adds the row to the shared cell file "Vellora" (again: the same entry).
    static void registerInInterfaceFile();
    // A new row from the shared cell file, completed by awakeFromNib().
    static std::shared_ptr<RelatedVideoTableViewCell> loadFromInterfaceFile();

    // Connects the more button and adds the separator line.
    void awakeFromNib();
    // Shows the videos: a tile per video on show. The row keeps the list.
    void reloadRelatedVideoDataWithEntiy(std::vector<VideoEntity> entities);
    std::shared_ptr<ui::View> layoutViewWithEntity(const VideoEntity& entity);
    // Shows another video in a tile made by layoutViewWithEntity.
    static void fillTile(ui::View& tile, const VideoEntity& entity);
    void moreButtonAction(ui::Control& sender);
    // A tap on the tile of `index`: the delegate hears the index.
    void videoViewTapGestAction(std::int64_t index);

    std::int64_t numberOfTiles(ui::TileStripView& strip) override;
    // Tile `index`, reused or new, filled with its video, tagged with its index and taking taps.
    ui::ViewPtr tileAtIndex(ui::TileStripView& strip, std::int64_t index) override;

    RelatedVideoDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<RelatedVideoDelegate> delegate) { delegate_ = delegate; }
    // None on a bare row.
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ui::TileStripView>& relateVideoScrollView() const { return relateVideoScrollView_; }
    const std::shared_ptr<ui::Label>& lineOneLabel() const { return lineOneLabel_; }

private:
    ui::WeakRef<RelatedVideoDelegate> delegate_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::TileStripView> relateVideoScrollView_;
    std::shared_ptr<ui::Label> lineOneLabel_;
    std::vector<VideoEntity> entities_;
};
