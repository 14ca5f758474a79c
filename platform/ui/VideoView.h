#pragma once
// A view that shows a decoded video picture, fitted in its bounds as its content mode says. A
// picture of the screen draws the picture's pixels; a window that shows video by itself leaves the
// view's rectangle clear on its canvas and puts the picture there (see ViewRenderer), so a new
// picture costs the window no repaint of the views around it.
#include <functional>

#include "platform/ui/VideoPicture.h"
#include "platform/ui/View.h"

namespace ui {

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
