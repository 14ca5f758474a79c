#pragma once
// The no-network placeholder over the home page's banner: a white view with a picture button
// centred in it; tapping it asks the delegate to retry.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/WeakRef.h"
#include "shell/FadingView.h"
#include "shell/HomeNoNetWorkViewDelegate.h"

class HomeNoNetWorkView : public FadingView {
public:
    explicit HomeNoNetWorkView(const ui::Rect& frame = {});

    // The picture put on the button each time the placeholder is shown ("icon_nointernet").
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image) { image_ = std::move(image); }
    HomeNoNetWorkViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<HomeNoNetWorkViewDelegate> delegate) { delegate_ = delegate; }
    const std::shared_ptr<ui::Button>& noNetWorkButton() const { return noNetWorkButton_; }

    // Puts `image` on the button, adds the placeholder to `view` and fades it in.
    void showNoNetworkTo(ui::View& view);
    // Hides every placeholder of this class among the direct subviews of `view`, always with the
    // fade (`animated` is not used).
    static void hideNoNetWorkView(ui::View& view, bool animated);

    void layoutSubviews() override;

private:
    ui::ImagePtr image_;
    ui::WeakRef<HomeNoNetWorkViewDelegate> delegate_;
    std::shared_ptr<ui::Button> noNetWorkButton_;
};
