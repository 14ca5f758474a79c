#pragma once
// A progress bar, 2 points high by nature; progress is kept within 0 to 1.
#include <optional>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
    explicit ProgressView(const Rect& frame);

    ProgressViewStyle style() const { return style_; }
    void setStyle(ProgressViewStyle style) { style_ = style; }
    float progress() const { return progress_; }
    void setProgress(float progress, bool animated = false);
    const std::optional<Color>& progressTintColor() const { return progressTint_; }
    void setProgressTintColor(const std::optional<Color>& c) { progressTint_ = c; }
    const std::optional<Color>& trackTintColor() const { return trackTint_; }
    void setTrackTintColor(const std::optional<Color>& c) { trackTint_ = c; }
    const ImagePtr& progressImage() const { return progressImage_; }
    void setProgressImage(ImagePtr image) { progressImage_ = std::move(image); }
    const ImagePtr& trackImage() const { return trackImage_; }
    void setTrackImage(ImagePtr image) { trackImage_ = std::move(image); }

    Size intrinsicContentSize() const override { return {-1, 2}; }
    void describe(std::string& out) const override;

private:
    ProgressViewStyle style_ = ProgressViewStyle::Default;
    float progress_ = 0;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
    ImagePtr progressImage_;
    ImagePtr trackImage_;
};

}  // namespace ui
