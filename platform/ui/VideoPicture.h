#pragma once
// A decoded video picture, as decoders make it and video views and playback streams pass it on.
#include <cstdint>
#include <memory>

#include "platform/ui/Image.h"

namespace ui {

// A decoded picture as its decoder made it: planar YUV 4:2:0, chroma at half the size both ways.
class VideoPicture {
public:
    virtual ~VideoPicture() = default;
    struct Planes {
        int width = 0;  // of the luma plane, in pixels
        int height = 0;
        const std::uint8_t* data[3] = {nullptr, nullptr, nullptr};  // Y, U, V
        int pitch[3] = {0, 0, 0};                                   // bytes per row
        bool fullRange = false;                                     // 0-255 levels, else 16-235
        bool bt709 = false;                                         // HD colours, else SD (BT.601)
    };
    virtual Planes planes() const = 0;
    // The picture as RGBA pixels at its own size, made on the first call.
    virtual ImagePtr image() const = 0;
};
using VideoPicturePtr = std::shared_ptr<const VideoPicture>;

}  // namespace ui
