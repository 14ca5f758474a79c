#pragma once
// Opening a video in the web player from a list row (the video lists, the home page, the
// favourites and the study history).
#include "core/records/VideoEntity.h"

namespace ui {
class ViewController;
}

namespace WebPlayerLaunch {

// Presents the web player for `entity` over `from`. On a cellular network the "温馨提示" alert
// asks first: its button `goOn` presents, "取消" does nothing. A screen gone by then presents
// nothing.
void present(ui::ViewController& from, const VideoEntity& entity, const char* goOn = "继续");

}  // namespace WebPlayerLaunch
