#pragma once
// A horizontal slider with a float value kept within [minimumValue, maximumValue]. A drag moves
// the value by the finger's horizontal travel over (track width − thumb width) of the range,
// sending ValueChanged at each change (continuous) or once at the end; touch down and touch up
// inside/outside are sent as by every control. setValue sends no event.
#include <map>
#include <optional>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

class Slider : public Control {
public:
    static constexpr double kDefaultThumbSize = 31;

    explicit Slider(const Rect& frame = {});

    float value() const { return value_; }
    void setValue(float value, bool animated = false);
    float minimumValue() const { return min_; }
    void setMinimumValue(float value);
    float maximumValue() const { return max_; }
    void setMaximumValue(float value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }

    const std::optional<Color>& minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(const std::optional<Color>& c) { minTint_ = c; }
    const std::optional<Color>& maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(const std::optional<Color>& c) { maxTint_ = c; }
    const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const std::optional<Color>& c) { thumbTint_ = c; }

    void setThumbImage(ImagePtr image, ControlState state = ControlState::Normal);
    ImagePtr thumbImageForState(ControlState state) const;
    ImagePtr currentThumbImage() const;
    void setMinimumTrackImage(ImagePtr image, ControlState state = ControlState::Normal);
    ImagePtr minimumTrackImageForState(ControlState state) const;
    void setMaximumTrackImage(ImagePtr image, ControlState state = ControlState::Normal);
    ImagePtr maximumTrackImageForState(ControlState state) const;

    // Default: the full width, 2 points high, centred vertically.
    virtual Rect trackRectForBounds(const Rect& bounds) const;
    // The thumb centred on the value's place along the track, and on the track's line vertically.
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& track, float value) const;

    // Natural height: the thumb image's height, else 31; no natural width.
    Size intrinsicContentSize() const override;
    void describe(std::string& out) const override;

protected:
    void beginTracking(const Touch& touch) override;
    void continueTracking(const Touch& touch) override;
    void endTracking(const Touch& touch) override;
    void cancelTracking() override;

private:
    static ImagePtr lookup(const std::map<unsigned, ImagePtr>& images, ControlState state);
    Size thumbSize() const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool continuous_ = true;
    std::optional<Color> minTint_;
    std::optional<Color> maxTint_;
    std::optional<Color> thumbTint_;
    std::map<unsigned, ImagePtr> thumbImages_;
    std::map<unsigned, ImagePtr> minTrackImages_;
    std::map<unsigned, ImagePtr> maxTrackImages_;
    double lastX_ = 0;
    double trackValue_ = 0;  // unclamped value followed during a drag
    float valueAtStart_ = 0;
};

}  // namespace ui
