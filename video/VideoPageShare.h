#pragma once
// The video page's sharing: the sheet of the four targets (WeChat friends, WeChat moments, Weibo,
// QQ), a toast when the chosen target's client is not installed, the share events, and the message
// of the video with the header picture as it shows (its placeholder until the picture has loaded).
#include <cstdint>

class VideoDetailViewController;

class VideoPageShare {
public:
    // The page owns its sharing; the sheet tells the page, its delegate, which target was chosen.
    explicit VideoPageShare(VideoDetailViewController& page) : page_(page) {}

    void showSheet();
    // A target's index on the sheet; one outside it sends nothing.
    void choose(std::int64_t index);

private:
    void send(std::int64_t index);

    VideoDetailViewController& page_;
};
