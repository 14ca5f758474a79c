#pragma once
// The opener of the more-related-videos list: a video was chosen there.
#include "core/records/VideoEntity.h"

class MoreRelateVideoViewDetegate {
public:
    virtual ~MoreRelateVideoViewDetegate() = default;
    virtual void gotoVideoDetailViewWithVideoEntity(const VideoEntity& entity) = 0;
};
