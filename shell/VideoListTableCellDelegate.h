#pragma once
// Hears a request of a video list row to play its video in the web player.
#include "core/records/VideoEntity.h"

class VideoListTableCellDelegate {
public:
    virtual ~VideoListTableCellDelegate() = default;
    virtual void gotoPlayWebView(const VideoEntity& /*entity*/) {}
};
