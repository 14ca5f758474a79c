#pragma once
// A sideways strip of equal tiles, asked of a data source (held weakly): tile i stands at
// (pitch × i, 0) with the strip's tile size. Only the tiles inside the viewport have views; a tile
// that leaves it waits in the strip's pool, from which dequeueReusableTile hands it out again for
// the data source to fill anew.
//
// reloadData asks for the count and makes the tiles on show at once (those on show before return to
// the pool first, so each is filled again). Moving the content offset or resizing the strip marks
// it for layout; the tiles come at the layout pass, or at once when visibleTiles or tileAtIndex is
// asked. The owner sets the content size.
#include <cstdint>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewReuse.h"
#include "platform/ui/WeakRef.h"

namespace ui {

class TileStripView;

class TileStripDataSource {
public:
    virtual ~TileStripDataSource() = default;
    virtual std::int64_t numberOfTiles(TileStripView& strip) = 0;
    // Tile `index`: a waiting tile (dequeueReusableTile) or a new one, filled for the index. The strip
    // places it.
    virtual ViewPtr tileAtIndex(TileStripView& strip, std::int64_t index) = 0;
};

class TileStripView : public ScrollView {
public:
    TileStripView(double pitch, Size tileSize, const Rect& frame = {});

    TileStripDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(WeakRef<TileStripDataSource> dataSource);
    void reloadData();

    double pitch() const { return pitch_; }
    Size tileSize() const { return tileSize_; }
    std::int64_t numberOfTiles() const { return count_; }
    Rect frameOfTile(std::int64_t index) const;

    // A tile that left the viewport; none when none waits.
    ViewPtr dequeueReusableTile();
    std::size_t reusePoolSize() const { return tiles_.poolSize(kPool); }
    // The tiles on show, by index.
    std::vector<ViewPtr> visibleTiles();
    std::vector<std::int64_t> indexesOfVisibleTiles();
    // The tile of an index on show; none otherwise.
    ViewPtr tileAtIndex(std::int64_t index);

    void layoutSubviews() override;

private:
    static constexpr const char* kPool = "tile";
    void tile();
    void leave(const ViewPtr& tile);
    std::vector<std::int64_t> indexesIn(double left, double right) const;

    double pitch_;
    Size tileSize_;
    std::int64_t count_ = 0;
    bool tiling_ = false;
    WeakRef<TileStripDataSource> dataSource_;
    ViewReuse<std::int64_t, View> tiles_;
};

}  // namespace ui
