/*
 * Makes the tiles of a horizontal video strip and reuses them as it scrolls. tileAtIndex asks the
 * strip for a waiting tile and falls back on a new one, and the tile's tag carries the index to
 * the tap handler. makeTile and fillTile are a pair, tied by the order of the subviews.
 */
#include "shell/VideoTiles.h"

#include <utility>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/VelloraColor.h"
#include "shell/velloraImage.h"

namespace VideoTiles {

std::shared_ptr<ui::TileStripView> makeStrip(const ui::Rect& frame) {
    // Tiles 120 wide at a pitch of 130 leave gaps of 10.
    auto strip = std::make_shared<ui::TileStripView>(kTilePitch, ui::Size{kTileWidth, kTileHeight}, frame);
    strip->setShowsHorizontalScrollIndicator(false);
    return strip;
}

ui::ViewPtr tileAtIndex(ui::TileStripView& strip, std::int64_t index, const std::function<ui::ViewPtr()>& make,
                        const std::function<void(ui::View&)>& fill, std::function<void(std::int64_t)> onTap) {
    ui::ViewPtr tile = strip.dequeueReusableTile();
    if (tile) {
        // fill runs for a reused tile alone, so make has to return a tile that already shows its
        // content.
        fill(*tile);
    } else {
        tile = make();
        // A reused tile keeps the handler from its creation, and the onTap passed on reuse is
        // dropped. A tile made for index 2 and reused for 9 reports 9, as the tag is read at the
        // tap.
        tile->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([onTap = std::move(onTap)](ui::GestureRecognizer& recognizer) {
                if (auto* tapped = recognizer.view()) onTap(tapped->tag());
            }));
    }
    tile->setTag(index);
    return tile;
}

ui::ViewPtr makeTile(int titleLines, const ui::Rect& titleFrame) {
    auto tile = std::make_shared<ui::View>();
    tile->setBackgroundColor(ui::Color::clear());
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kTileWidth, kPictureHeight});
    picture->setBorderWidth(0.5);
    picture->setBorderColor(VelloraColor::VideoListImageBorderColor());
    tile->addSubview(picture);
    auto title = std::make_shared<ui::Label>(titleFrame);
    title->setNumberOfLines(titleLines);
    title->setFont(ui::Font::systemFont(14));
    title->setTextColor(VelloraColor::LabelTitleColor());
    title->setBackgroundColor(ui::Color::clear());
    tile->addSubview(title);
    return tile;
}

void fillTile(ui::View& tile, const std::optional<std::string>& image, const std::optional<std::string>& title) {
    // The casts are unchecked, so these positions have to match the order in which makeTile adds
    // its subviews.
    const auto& parts = tile.subviews();
    static_cast<ui::ImageView&>(*parts.at(0)).setImageWithURL(image.value_or(""), velloraImage::placeholderSImage());
    static_cast<ui::Label&>(*parts.at(1)).setText(title.value_or(""));
}

}  // namespace VideoTiles
