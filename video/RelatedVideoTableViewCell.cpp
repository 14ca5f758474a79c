/*
 * Builds a table row with a heading, a more button and a sideways strip of video tiles, and passes
 * taps on to a delegate. The registered builder lays out the subviews and then calls awakeFromNib,
 * which wires the button and makes the row the strip's data source. A reload stores the list, and
 * the strip then asks the row for its count and its tiles, so a tile's index is a position in that
 * stored list. A row made by the constructor alone has none of these subviews.
 */
#include "video/RelatedVideoTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/CellInterfaceFile.h"
#include "shell/VelloraColor.h"
#include "shell/VideoTiles.h"

RelatedVideoTableViewCell::RelatedVideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

RelatedVideoTableViewCell::~RelatedVideoTableViewCell() {
    // The strip is held by shared pointer and may outlive the row, so it is told to stop asking
    // this row for tiles. A bare row has no strip.
    if (relateVideoScrollView_) relateVideoScrollView_->setDataSource(nullptr);
}

void RelatedVideoTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerCell<RelatedVideoTableViewCell>([](RelatedVideoTableViewCell& cell) {
        const double width = ui::Application::shared().portraitFrame().width;
        cell.setFrame({0, 0, width, kRowHeight});
        cell.contentView().setFrame(cell.bounds());
        auto& content = cell.contentView();
        cell.titleLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 11, 71, 21});
        cell.titleLabel_->setText("相关视频");
        cell.titleLabel_->setFont(ui::Font::systemFont(17));
        cell.titleLabel_->setTextColor(VelloraColor::LabelTitleColor());
        content.addSubview(cell.titleLabel_);
        cell.moreButton_ = std::make_shared<ui::Button>(ui::Rect{width - 50, 11, 40, 21});
        cell.moreButton_->setTitle("更多");
        cell.moreButton_->titleLabel().setFont(ui::Font::systemFont(14));
        content.addSubview(cell.moreButton_);
        cell.relateVideoScrollView_ = VideoTiles::makeStrip(ui::Rect{10, 35, width - 10, 130});
        content.addSubview(cell.relateVideoScrollView_);
        // Comes last because awakeFromNib uses the button and the strip made above without testing
        // them.
        cell.awakeFromNib();
    });
}

std::shared_ptr<RelatedVideoTableViewCell> RelatedVideoTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<RelatedVideoTableViewCell>();
}

void RelatedVideoTableViewCell::awakeFromNib() {
    moreButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control& c) { moreButtonAction(c); });
    moreButton_->setTitleColor(VelloraColor::LabelPlayCountColor());
    relateVideoScrollView_->setDataSource(ui::WeakRef<ui::TileStripDataSource>(this));
    const double width = ui::Application::shared().portraitFrame().width;
    lineOneLabel_ = std::make_shared<ui::Label>(ui::Rect{91, 21, width - 100, 0.5});
    lineOneLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    contentView().addSubview(lineOneLabel_);
}

void RelatedVideoTableViewCell::reloadRelatedVideoDataWithEntiy(std::vector<VideoEntity> entities) {
    if (!relateVideoScrollView_) return;  // a bare row has nothing to fill
    // Replaced before the reload below, since numberOfTiles and tileAtIndex answer from this list.
    entities_ = std::move(entities);
    // One pitch per video plus 10, so an empty list is 10 wide; the height of 0 leaves nothing to
    // scroll vertically.
    relateVideoScrollView_->setContentSize({VideoTiles::kTilePitch * static_cast<double>(entities_.size()) + 10, 0});
    relateVideoScrollView_->reloadData();
}

std::int64_t RelatedVideoTableViewCell::numberOfTiles(ui::TileStripView&) {
    return static_cast<std::int64_t>(entities_.size());
}

ui::ViewPtr RelatedVideoTableViewCell::tileAtIndex(ui::TileStripView& strip, std::int64_t index) {
    const VideoEntity& video = entities_.at(static_cast<std::size_t>(index));
    // The make and fill callbacks borrow `video`, a reference into entities_ that the next reload
    // invalidates, so they must not be kept. The tap callback holds no video, only the row, and
    // receives an index.
    return VideoTiles::tileAtIndex(
        strip, index, [&] { return layoutViewWithEntity(video); }, [&](ui::View& tile) { fillTile(tile, video); },
        [this](std::int64_t tapped) { videoViewTapGestAction(tapped); });
}

std::shared_ptr<ui::View> RelatedVideoTableViewCell::layoutViewWithEntity(const VideoEntity& entity) {
    auto tile = VideoTiles::makeTile(3, {0, VideoTiles::kPictureHeight + 8, VideoTiles::kTileWidth, 50});
    fillTile(*tile, entity);
    return tile;
}

void RelatedVideoTableViewCell::fillTile(ui::View& tile, const VideoEntity& entity) {
    VideoTiles::fillTile(tile, entity.video_image, entity.video_title);
}

void RelatedVideoTableViewCell::moreButtonAction(ui::Control&) {
    if (auto* d = delegate_.get()) d->gotoMoreRelateVideoView();
}

void RelatedVideoTableViewCell::videoViewTapGestAction(std::int64_t index) {
    // The index is checked against the list as it is at the time of the tap: with three videos 2
    // passes and 3 is dropped.
    if (index < 0 || static_cast<std::size_t>(index) >= entities_.size()) return;
    if (auto* d = delegate_.get()) d->gotoVideoDetaViewWithIndex(index);
}
