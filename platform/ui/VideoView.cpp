/*
 * Holds a video view's picture and tells one process-wide observer when a different one is set.
 */
#include "platform/ui/VideoView.h"

#include <utility>

#include "platform/foundation/ProcessState.h"

namespace ui {

namespace {
std::function<void(VideoView&)>& pictureObserver() {
    static std::function<void(VideoView&)> observer;
    static const foundation::StateReset reset(
        "ui::VideoView::pictureObserver", [] { observer = nullptr; }, foundation::ProcessState::Stage::Objects);
    return observer;
}
}  // namespace

// With interaction off, hitTest passes over this view to what lies behind it.
VideoView::VideoView() { setUserInteractionEnabled(false); }

void VideoView::setPicture(VideoPicturePtr picture) {
    // Pictures are compared by pointer, not by pixels; clearing a picture also counts as a change.
    if (picture == picture_) return;
    picture_ = std::move(picture);
    if (const auto& observer = pictureObserver()) observer(*this);
}

void VideoView::setPictureObserver(std::function<void(VideoView&)> observer) {
    pictureObserver() = std::move(observer);
}

}  // namespace ui
