#include "video/RelatedVideoTableViewCell.h"

#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/CellInterfaceFile.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

RelatedVideoTableViewCell::RelatedVideoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void RelatedVideoTableViewCell::registerInInterfaceFile() {
    CellInterfaceFile::registerCell<RelatedVideoTableViewCell>([](RelatedVideoTableViewCell& cell) {
        const double width = ui::Application::shared().applicationFrame().width;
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
        cell.relateVideoScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{10, 35, width - 10, 130});
        content.addSubview(cell.relateVideoScrollView_);
        cell.awakeFromNib();
    });
}

std::shared_ptr<RelatedVideoTableViewCell> RelatedVideoTableViewCell::loadFromInterfaceFile() {
    return CellInterfaceFile::load<RelatedVideoTableViewCell>();
}

void RelatedVideoTableViewCell::awakeFromNib() {
    moreButton_->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control& c) { moreButtonAction(c); });
    moreButton_->setTitleColor(VelloraColor::LabelPlayCountColor());
    relateVideoScrollView_->setShowsHorizontalScrollIndicator(false);
    const double width = ui::Application::shared().applicationFrame().width;
    lineOneLabel_ = std::make_shared<ui::Label>(ui::Rect{91, 21, width - 100, 0.5});
    lineOneLabel_->setBackgroundColor(VelloraColor::VideoListImageBorderColor());
    contentView().addSubview(lineOneLabel_);
}

void RelatedVideoTableViewCell::reloadRelatedVideoDataWithEntiy(const std::vector<VideoEntity>& entities) {
    if (!relateVideoScrollView_) return;  // a bare row has nothing to fill
    const auto tiles = relateVideoScrollView_->subviews();
    for (const auto& tile : tiles) tile->removeFromSuperview();
    count_ = entities.size();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        auto tile = layoutViewWithEntity(entities[i]);
        tile->setFrame({kTilePitch * static_cast<double>(i), 0, kTileWidth, kTileHeight});
        tile->setTag(static_cast<std::int64_t>(i));
        tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [this](ui::GestureRecognizer& recognizer) { videoViewTapGestAction(recognizer); }));
        relateVideoScrollView_->addSubview(tile);
    }
    relateVideoScrollView_->setContentSize({kTilePitch * static_cast<double>(entities.size()) + 10, 0});
}

std::shared_ptr<ui::View> RelatedVideoTableViewCell::layoutViewWithEntity(const VideoEntity& entity) {
    auto tile = std::make_shared<ui::View>();
    tile->setBackgroundColor(ui::Color::clear());
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kTileWidth, 67});
    picture->setImageWithURL(entity.video_image.value_or(""), velloraImage::placeholderSImage());
    picture->setBorderWidth(0.5);
    picture->setBorderColor(VelloraColor::VideoListImageBorderColor());
    tile->addSubview(picture);
    auto title = std::make_shared<ui::Label>(ui::Rect{0, picture->bottom() + 8, kTileWidth, 50});
    title->setText(entity.video_title.value_or(""));
    title->setNumberOfLines(3);
    title->setFont(ui::Font::systemFont(14));
    title->setTextColor(VelloraColor::LabelTitleColor());
    title->setBackgroundColor(ui::Color::clear());
    tile->addSubview(title);
    return tile;
}

void RelatedVideoTableViewCell::moreButtonAction(ui::Control&) {
    if (auto* d = delegate_.get()) d->gotoMoreRelateVideoView();
}

void RelatedVideoTableViewCell::videoViewTapGestAction(ui::GestureRecognizer& sender) {
    auto* tile = sender.view();
    if (!tile) return;
    const std::int64_t index = tile->tag();
    if (index < 0 || static_cast<std::size_t>(index) >= count_) return;
    if (auto* d = delegate_.get()) d->gotoVideoDetaViewWithIndex(index);
}
