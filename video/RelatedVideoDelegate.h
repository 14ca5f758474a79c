#pragma once
// The owner of the related-videos strip: its more button, or the tile at an index of the list it
// was last given.
#include <cstdint>

class RelatedVideoDelegate {
public:
    virtual ~RelatedVideoDelegate() = default;
    virtual void gotoMoreRelateVideoView() = 0;
    virtual void gotoVideoDetaViewWithIndex(std::int64_t index) = 0;
};
