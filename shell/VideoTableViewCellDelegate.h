#pragma once
// Hears a request of a video row to play its video in the web player. The row itself never sends
// it; owners answer it for callers that do.
#include "core/records/VideoEntity.h"

class VideoTableViewCellDelegate {
public:
    virtual ~VideoTableViewCellDelegate() = default;
    virtual void gotoPlayWebView(const VideoEntity& /*entity*/) {}
};
