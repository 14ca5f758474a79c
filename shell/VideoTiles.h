#pragma once
// The video tiles of a sideways strip (the home page's categories, the video page's related
// videos): a bordered picture over the title, made once and filled again as the strip hands a tile
// that left its viewport to another index.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/TileStripView.h"
#include "platform/ui/View.h"

namespace VideoTiles {

inline constexpr double kTileWidth = 120;
inline constexpr double kTileHeight = 130;
inline constexpr double kTilePitch = 130;
inline constexpr double kPictureHeight = 67;

// A strip of these tiles at `frame`, its scroll indicator hidden.
std::shared_ptr<ui::TileStripView> makeStrip(const ui::Rect& frame = {});

// Tile `index` of `strip`: a waiting one filled again by `fill`, or a new one made by `make` and
// taking taps, which hand `onTap` the index its tile shows then. Either way tagged with its index.
ui::ViewPtr tileAtIndex(ui::TileStripView& strip, std::int64_t index, const std::function<ui::ViewPtr()>& make,
                        const std::function<void(ui::View&)>& fill, std::function<void(std::int64_t)> onTap);

// A new tile: the picture (subview 0) and the title of `titleLines` lines at `titleFrame` (subview 1).
ui::ViewPtr makeTile(int titleLines, const ui::Rect& titleFrame);
// Shows a video's picture (the placeholder until it comes) and title in a tile made by makeTile.
void fillTile(ui::View& tile, const std::optional<std::string>& image, const std::optional<std::string>& title);

}  // namespace VideoTiles
