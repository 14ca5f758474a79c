#pragma once
// A comment's picture on black, fitted to the screen once when the view loads and scaled by
// pinching (no bounds, no panning). The navigation bar shows, dark, with a white back button.
// Without a picture, or with one of no width or height, only the black background shows.
#include <memory>
#include <optional>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "shell/ZRBaseViewController.h"

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class ScrollView;
}  // namespace ui

class ShowCommentImageViewController : public ZRBaseViewController {
public:
    // The picture w × h fitted to W × H in single precision: it fills the width or the height and
    // keeps its proportions. None for a picture of no width or height.
    static std::optional<ui::Size> fittedSize(ui::Size screen, ui::Size picture);
    // Builds the black scroll view and the fitted, pinchable picture into `screen`'s view.
    static void buildPictureView(ZRBaseViewController& screen, const ui::ImagePtr& image,
                                 std::shared_ptr<ui::ScrollView>& scrollView, std::shared_ptr<ui::ImageView>& imageView,
                                 ui::Size& imageSize);
    // Each step of a pinch multiplies the picture's scale by the recogniser's and resets that to 1;
    // the scale stays within these bounds, so that the picture can always be drawn and pinched.
    static void pinchPiece(ui::GestureRecognizer& recognizer);
    static constexpr double kSmallestScale = 0.25;
    static constexpr double kLargestScale = 8;
    // A bar button showing the picture `name`, as large as the picture.
    static std::shared_ptr<ui::Button> barImageButton(const char* name);

    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image) { image_ = std::move(image); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void cancelAction();

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    ui::Size imageSize() const { return imageSize_; }

private:
    ui::ImagePtr image_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> imageView_;
    ui::Size imageSize_;
};
