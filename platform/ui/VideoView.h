#pragma once
// A view that shows a decoded video picture, fitted in its bounds as its content mode says. A
// picture of the screen draws the picture's pixels; a window that shows video by itself leaves the
// view's rectangle clear on its canvas and puts the picture there (see ViewRenderer), so a new
// picture costs the window no repaint of the views around it.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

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

class VideoView : public View {
public:
    VideoView();
    const VideoPicturePtr& picture() const { return picture_; }
    // A picture other than the one shown is announced to the picture observer; no display pass
    // is asked for.
    void setPicture(VideoPicturePtr picture);

    // Hears each new picture of any video view (one observer per process: the window's); an empty
    // function removes it.
    static void setPictureObserver(std::function<void(VideoView&)> observer);

private:
    VideoPicturePtr picture_;
};

}  // namespace ui
