/*
 * Turns a scroll offset into the tiles that cross the viewport. Reloads, layout passes and the
 * queries about tiles on show go through tile(), which gets the wanted indexes from indexesIn and
 * hands them to tiles_ with callbacks that retire, move or make a tile. The flag tiling_ keeps
 * those callbacks from starting a second pass inside the first.
 */
#include "platform/ui/TileStripView.h"

#include <algorithm>
#include <cmath>

namespace ui {

TileStripView::TileStripView(double pitch, Size tileSize, const Rect& frame)
    : ScrollView(frame), pitch_(pitch), tileSize_(tileSize) {}

void TileStripView::setDataSource(WeakRef<TileStripDataSource> dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void TileStripView::reloadData() {
    // Retiring comes first, so the old tiles are in the pool when tile() asks the data source for
    // new ones.
    tiles_.retireAll([this](const ViewPtr& tile) { leave(tile); });
    TileStripDataSource* ds = dataSource();
    count_ = ds ? std::max<std::int64_t>(ds->numberOfTiles(*this), 0) : 0;
    tile();
}

Rect TileStripView::frameOfTile(std::int64_t index) const {
    return {pitch_ * static_cast<double>(index), 0, tileSize_.width, tileSize_.height};
}

void TileStripView::leave(const ViewPtr& tile) {
    tile->removeFromSuperview();
    tiles_.enqueue(kPool, tile);
}

ViewPtr TileStripView::dequeueReusableTile() { return tiles_.dequeue(kPool); }

std::vector<ViewPtr> TileStripView::visibleTiles() {
    tile();
    std::vector<ViewPtr> out;
    for (auto& [index, view] : tiles_.visible) out.push_back(view);
    return out;
}

std::vector<std::int64_t> TileStripView::indexesOfVisibleTiles() {
    tile();
    std::vector<std::int64_t> out;
    for (auto& [index, view] : tiles_.visible) out.push_back(index);
    return out;
}

ViewPtr TileStripView::tileAtIndex(std::int64_t index) {
    tile();
    auto it = tiles_.visible.find(index);
    return it == tiles_.visible.end() ? nullptr : it->second;
}

std::vector<std::int64_t> TileStripView::indexesIn(double left, double right) const {
    std::vector<std::int64_t> out;
    // A zero pitch would divide by zero below. With pitch 100 and width 80, left 180 gives
    // floor(100 / 100) + 1 = 2, as tile 1 ends exactly at 180.
    if (pitch_ <= 0 || right <= left) return out;
    // The first tile whose right edge passes `left`.
    auto index = static_cast<std::int64_t>(std::floor((left - tileSize_.width) / pitch_)) + 1;
    // An offset before the strip's start can give a negative index, hence the floor of 0.
    for (index = std::max<std::int64_t>(index, 0); index < count_; ++index) {
        const Rect f = frameOfTile(index);
        if (f.x >= right) break;
        if (f.maxX() > left) out.push_back(index);
    }
    return out;
}

void TileStripView::tile() {
    // A data source that asks for the visible tiles while making one gets back here; returning
    // leaves tiles_ to the outer pass.
    if (tiling_) return;
    tiling_ = true;
    // Keeps the strip alive if a callback drops its last owner.
    auto keep = weak_from_this().lock();
    const double left = contentOffset().x;
    const bool made = tiles_.retile(
        indexesIn(left, left + width()), [this](const ViewPtr& tile) { leave(tile); },
        [this](View& tile, std::int64_t index) { tile.setFrame(frameOfTile(index)); },
        [this](std::int64_t index) {
            TileStripDataSource* ds = dataSource();
            ViewPtr tile = ds ? ds->tileAtIndex(*this, index) : nullptr;
            if (!tile) return false;
            tile->setFrame(frameOfTile(index));
            addSubview(tile);
            tiles_.visible[index] = tile;
            return true;
        });
    // addSubview puts a new tile on top, so one entering at the left would otherwise cover its
    // right-hand neighbour where tiles overlap.
    if (made)
        for (auto& [index, tile] : tiles_.visible) bringSubviewToFront(*tile);  // index order
    tiling_ = false;
}

void TileStripView::layoutSubviews() {
    ScrollView::layoutSubviews();
    tile();
}

}  // namespace ui
