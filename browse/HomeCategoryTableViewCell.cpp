/*
 * Shows one home category with its videos in a strip. reloadVideoDataWithEntity stores the id and
 * the videos and reloads the strip, which asks back through numberOfTiles and tileAtIndex. A new
 * tile comes from layoutViewWithEntity and a reused one goes to fillTile, which the former calls
 * as well, so both get their contents the same way. Taps go to the delegate with what the row
 * holds at that moment.
 */
#include "browse/HomeCategoryTableViewCell.h"

#include <algorithm>

#include "platform/foundation/Expand.h"
#include "shell/VideoTiles.h"

HomeCategoryTableViewCell::HomeCategoryTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

// The strip is shared through videoScrollView() and may outlive the row, so it must stop asking
// this object for tiles.
HomeCategoryTableViewCell::~HomeCategoryTableViewCell() { videoScrollView_->setDataSource(nullptr); }

void HomeCategoryTableViewCell::layoutView() {
    auto& content = contentView();
    // Taken before the label is made, because the label is pinned only further down, once the
    // button that limits it exists. On a repeated call nothing is built or pinned twice; only the
    // list is emptied.
    const bool building = !titleLabel_;
    if (building) {
        titleLabel_ = std::make_shared<ui::Label>();
        titleLabel_->setTextColor(ui::Color::rgb255(68, 68, 68));
        titleLabel_->setFont(ui::Font::systemFont(18));
        content.addSubview(titleLabel_);
    }
    if (!moreButton_) {
        auto arrow = ui::Image::named("jiantou_right");
        const ui::Size arrowSize = arrow ? arrow->size() : ui::Size{};
        moreButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        moreButton_->setTitle("更多");
        moreButton_->setImage(arrow);
        moreButton_->titleLabel().setFont(ui::Font::systemFont(15));
        moreButton_->setTitleColor(ui::Color::white(0.6));
        moreButton_->setTitleEdgeInsets({0, -20, 0, 0});
        moreButton_->setImageEdgeInsets({0, 30, 0, 0});
        moreButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { moreVideos(); });
        content.addSubview(moreButton_);
        moreButton_->pin().right(content, 10).top(content, 22).width(arrowSize.width + 30).height(arrowSize.height);
    }
    // A long name is cut with "…" before "更多", whose title is drawn 20 points left of its frame.
    if (building) titleLabel_->pin().left(content, 10).top(content, 15).leftOf(*moreButton_, kNameGap);
    if (!videoScrollView_) {
        videoScrollView_ = VideoTiles::makeStrip();
        videoScrollView_->setDataSource(ui::WeakRef<ui::TileStripDataSource>(this));
        content.addSubview(videoScrollView_);
        videoScrollView_->pin().below(*titleLabel_, 10).left(*titleLabel_).right(content).height(155);
    }
    entityListArray_.clear();
}

void HomeCategoryTableViewCell::reloadVideoDataWithEntity(const HomeCategoryEntity& entity) {
    // Absent values become empty ones, so a reused row keeps nothing of the category it showed
    // before.
    raster_id_ = entity.category_id.value_or("");
    entityListArray_ = entity.video_list.value_or(std::vector<VideoListModel>{});

    moreButton_->setHidden(!entity.has_more);
    titleLabel_->setText(entity.category_name.value_or(""));

    // One pitch per video, so an empty list gives a width of 0. The list must already be replaced
    // here, since the reload reads its count and its videos.
    videoScrollView_->setContentSize({VideoTiles::kTilePitch * static_cast<double>(entityListArray_.size()), 0});
    videoScrollView_->reloadData();
}

std::int64_t HomeCategoryTableViewCell::numberOfTiles(ui::TileStripView&) {
    return static_cast<std::int64_t>(entityListArray_.size());
}

ui::ViewPtr HomeCategoryTableViewCell::tileAtIndex(ui::TileStripView& strip, std::int64_t index) {
    const VideoListModel& video = entityListArray_.at(static_cast<std::size_t>(index));
    // The lambdas that make and fill a tile borrow `video` and may run only during this call. The
    // tap lambda runs later, so it captures just the row and looks the video up by index.
    return VideoTiles::tileAtIndex(
        strip, index, [&] { return layoutViewWithEntity(video); }, [&](ui::View& tile) { fillTile(tile, video); },
        [this](std::int64_t tapped) { videoViewTapGestAction(tapped); });
}

std::shared_ptr<ui::View> HomeCategoryTableViewCell::layoutViewWithEntity(const VideoListModel& entity) {
    // The badge has to be the third subview, after the picture and the title: fillTile finds the
    // parts by position and casts them unchecked.
    auto tile = VideoTiles::makeTile(2, {});
    auto badge = std::make_shared<ui::Label>();
    badge->setTextColor(ui::Color::whiteColor());
    badge->setFont(ui::Font::systemFont(12));
    tile->addSubview(badge);
    fillTile(*tile, entity);
    return tile;
}

void HomeCategoryTableViewCell::fillTile(ui::View& tile, const VideoListModel& entity) {
    VideoTiles::fillTile(tile, entity.video_image, entity.video_title);
    const auto& parts = tile.subviews();
    const auto& picture = *parts.at(0);
    auto& title = static_cast<ui::Label&>(*parts.at(1));
    auto& badge = static_cast<ui::Label&>(*parts.at(2));
    // The frame is reset before fitting because a reused tile still has the size of its last
    // title. The text must be set by then, as the fit measures it.
    title.setFrame({0, picture.bottom() + 8, VideoTiles::kTileWidth, 0});
    title.sizeToFit();

    // The badge sits at a fixed 50 points below the picture, whatever the title's height. The
    // title starts at 8, which leaves it 42 points.
    badge.setFrame({title.left(), picture.bottom() + 50, 0, 0});
    badge.setText(entity.subject_name.value_or(""));
    badge.setBackgroundColor(ui::Color::hex(Expand::HexFromString(entity.subject_color)));
    badge.sizeToFit();
    // A long subject is cut with "…" at the tile's right edge, before the next tile.
    badge.setWidth(std::min(badge.width(), VideoTiles::kTileWidth - badge.left()));
}

void HomeCategoryTableViewCell::videoViewTapGestAction(std::int64_t index) {
    // The negative check comes before the cast, which would turn -1 into a huge number. An index
    // beyond the present list is dropped, as is a tap without a delegate.
    if (index < 0 || static_cast<std::size_t>(index) >= entityListArray_.size()) return;
    if (auto* d = delegate_.get()) d->gotoVideoDetaViewWithIndex(index, entityListArray_);
}

void HomeCategoryTableViewCell::moreVideos() {
    if (auto* d = delegate_.get()) d->gotoMoreVideoWithVideo_id(raster_id_, titleLabel_->text());
}
