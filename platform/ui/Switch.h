#pragma once
// An on/off switch, 51 × 31 points. A tap that lifts inside it flips it and sends ValueChanged;
// setOn does not send events.
#include <optional>

#include "platform/ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    explicit Switch(const Rect& frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    const std::optional<Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(const std::optional<Color>& color) { onTint_ = color; }
    const std::optional<Color>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const std::optional<Color>& color) { thumbTint_ = color; }

    void setFrame(const Rect& frame) override;  // keeps kSize
    Size intrinsicContentSize() const override { return kSize; }
    Size sizeThatFits(Size) const override { return kSize; }
    void describe(std::string& out) const override;

protected:
    void endTracking(const Touch& touch) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
};

}  // namespace ui
