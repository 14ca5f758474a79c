#pragma once
// The video page's strip of related videos: a heading, the more button, a separator line and a
// horizontal scroll view of tiles (picture and title), one per video. Taken ready-made from the
// shared cell file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"
#include "video/RelatedVideoDelegate.h"

class RelatedVideoTableViewCell : public ui::TableViewCell {
public:
    // The row as the shared cell file holds it.
    static constexpr const char* kReuseIdentifier = "relatedVideoIdentifier";
    static constexpr double kRowHeight = 170;
    static constexpr double kTilePitch = 130;
    static constexpr double kTileWidth = 120;
    static constexpr double kTileHeight = 130;

    RelatedVideoTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              std::string reuseIdentifier = {});

    // Adds the row to the shared cell file "Vellora" (again: the same entry).
    static void registerInInterfaceFile();
    // A new row from the shared cell file, completed by awakeFromNib().
    static std::shared_ptr<RelatedVideoTableViewCell> loadFromInterfaceFile();

    // Connects the more button and adds the separator line.
    void awakeFromNib();
    // Replaces the tiles with one per video.
    void reloadRelatedVideoDataWithEntiy(const std::vector<VideoEntity>& entities);
    std::shared_ptr<ui::View> layoutViewWithEntity(const VideoEntity& entity);
    void moreButtonAction(ui::Control& sender);
    void videoViewTapGestAction(ui::GestureRecognizer& sender);

    RelatedVideoDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<RelatedVideoDelegate> delegate) { delegate_ = delegate; }
    // None on a bare row.
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<ui::ScrollView>& relateVideoScrollView() const { return relateVideoScrollView_; }
    const std::shared_ptr<ui::Label>& lineOneLabel() const { return lineOneLabel_; }

private:
    ui::WeakRef<RelatedVideoDelegate> delegate_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::ScrollView> relateVideoScrollView_;
    std::shared_ptr<ui::Label> lineOneLabel_;
    std::size_t count_ = 0;
};
