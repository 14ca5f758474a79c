/*
 * Keeps a float value inside a range and turns a drag into changes of it. The range setters and
 * the drag all go through setValue, which clamps and asks for a redraw only when the value really
 * changes. A drag starts in beginTracking, which records the position and value, accumulates in
 * continueTracking, and finishes in endTracking or cancelTracking, which report the change if the
 * slider is not continuous. Images are stored per control state.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/ui/ViewDump.h"

namespace ui {

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(float value, bool) {
    // std::clamp is undefined when the low bound is above the high one, hence the max.
    const float v = std::clamp(value, min_, std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    setNeedsDisplay();
}

void Slider::setMinimumValue(float value) {
    min_ = value;
    // The bound set last wins: on a range of 0..1, a minimum of 5 raises the maximum to 5 too, and
    // the value is then pulled up to 5.
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(float value) {
    max_ = value;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

// Falls back to the Normal image when the state has none of its own, unlike the public ForState
// getters, which return null in that case.
ImagePtr Slider::lookup(const std::map<unsigned, ImagePtr>& images, ControlState state) {
    auto it = images.find(static_cast<unsigned>(state));
    if (it == images.end()) it = images.find(static_cast<unsigned>(ControlState::Normal));
    return it == images.end() ? nullptr : it->second;
}

void Slider::setThumbImage(ImagePtr image, ControlState state) {
    // Null removes the entry instead of storing a null image, so that lookup can fall back to
    // Normal.
    if (image)
        thumbImages_[static_cast<unsigned>(state)] = std::move(image);
    else
        thumbImages_.erase(static_cast<unsigned>(state));
    // The natural height comes from the thumb image.
    invalidateIntrinsicContentSize();
}

ImagePtr Slider::thumbImageForState(ControlState state) const {
    auto it = thumbImages_.find(static_cast<unsigned>(state));
    return it == thumbImages_.end() ? nullptr : it->second;
}

ImagePtr Slider::currentThumbImage() const { return lookup(thumbImages_, state()); }

void Slider::setMinimumTrackImage(ImagePtr image, ControlState state) {
    if (image)
        minTrackImages_[static_cast<unsigned>(state)] = std::move(image);
    else
        minTrackImages_.erase(static_cast<unsigned>(state));
}

ImagePtr Slider::minimumTrackImageForState(ControlState state) const {
    auto it = minTrackImages_.find(static_cast<unsigned>(state));
    return it == minTrackImages_.end() ? nullptr : it->second;
}

void Slider::setMaximumTrackImage(ImagePtr image, ControlState state) {
    if (image)
        maxTrackImages_[static_cast<unsigned>(state)] = std::move(image);
    else
        maxTrackImages_.erase(static_cast<unsigned>(state));
}

ImagePtr Slider::maximumTrackImageForState(ControlState state) const {
    auto it = maxTrackImages_.find(static_cast<unsigned>(state));
    return it == maxTrackImages_.end() ? nullptr : it->second;
}

Size Slider::thumbSize() const {
    if (const ImagePtr thumb = currentThumbImage()) return thumb->size();
    return {kDefaultThumbSize, kDefaultThumbSize};
}

Rect Slider::trackRectForBounds(const Rect& b) const { return {b.x, b.midY() - 1, b.width, 2}; }

Rect Slider::thumbRectForBounds(const Rect&, const Rect& track, float value) const {
    const Size t = thumbSize();
    // The thumb's left edge travels the track width less the thumb's own width: a track 131 wide
    // with the default thumb of 31 leaves 100, so 0.25 on a range of 0..1 puts the edge 25 from
    // the track's start. An empty range places it at the start.
    const double range = max_ - min_;
    const double fraction = range > 0 ? (value - min_) / range : 0;
    const double travel = std::max(0.0, track.width - t.width);
    return {track.x + travel * fraction, track.midY() - t.height / 2, t.width, t.height};
}

Size Slider::intrinsicContentSize() const {
    const ImagePtr thumb = currentThumbImage();
    return {-1, thumb ? thumb->size().height : kDefaultThumbSize};
}

void Slider::beginTracking(const Touch& touch) {
    lastX_ = touch.locationInView(this).x;
    trackValue_ = value_;
    valueAtStart_ = value_;
}

void Slider::continueTracking(const Touch& touch) {
    const double x = touch.locationInView(this).x;
    const Rect track = trackRectForBounds(bounds());
    double travel = track.width - thumbSize().width;
    // A track no wider than the thumb uses its full width as travel; one without width ignores the
    // move, which avoids a division by zero.
    if (travel <= 0) travel = track.width;
    if (travel <= 0) return;
    // With 100 points of travel and a range of 0..1, a move of 10 points adds 0.1. The sum is kept
    // as a double so that float rounding in value_ does not build up over many small moves.
    trackValue_ += (x - lastX_) / travel * (max_ - min_);
    // Clamping at each step means that a finger dragged past the end moves the value back as soon
    // as it reverses.
    trackValue_ = std::clamp(trackValue_, static_cast<double>(min_), static_cast<double>(max_));
    lastX_ = x;
    const float before = value_;
    setValue(static_cast<float>(trackValue_));
    if (continuous_ && value_ != before) sendActions(ControlEvent::ValueChanged);
}

void Slider::endTracking(const Touch&) {
    // Compared with the value at touch down, so a drag that returns to its start sends nothing.
    if (!continuous_ && value_ != valueAtStart_) sendActions(ControlEvent::ValueChanged);
}

void Slider::cancelTracking() {
    // A cancelled drag keeps the value it reached, so that change is reported too.
    if (!continuous_ && value_ != valueAtStart_) sendActions(ControlEvent::ValueChanged);
}

void Slider::describe(std::string& out) const {
    Control::describe(out);
    out += " value=" + dump::number(value_);
    if (min_ != 0 || max_ != 1) out += " range=" + dump::number(min_) + ".." + dump::number(max_);
}

}  // namespace ui
