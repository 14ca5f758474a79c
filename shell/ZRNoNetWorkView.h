#pragma once
// The no-network placeholder over a screen's content: a white view with the "img_nointernet"
// picture as a button, centred across and 100 points above the middle; tapping it asks the
// delegate to retry. The layout is computed once, from the frame given at creation.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/WeakRef.h"
#include "shell/FadingView.h"
#include "shell/ZRNoNetWorkViewDeleage.h"

class ZRNoNetWorkView : public FadingView {
public:
    explicit ZRNoNetWorkView(const ui::Rect& frame);

    ZRNoNetWorkViewDeleage* deleage() const { return deleage_.get(); }
    void setDeleage(ui::WeakRef<ZRNoNetWorkViewDeleage> deleage) { deleage_ = deleage; }
    const std::shared_ptr<ui::Button>& noNetWorkButton() const { return noNetWorkButton_; }

    // Adds the placeholder to `view` and fades it in.
    void showNoNetworkTo(ui::View& view);
    // Hides every placeholder of this class among the direct subviews of `view`, always with the
    // fade (`animated` is not used).
    static void hideNoNetWorkView(ui::View& view, bool animated);

private:
    ui::WeakRef<ZRNoNetWorkViewDeleage> deleage_;
    std::shared_ptr<ui::Button> noNetWorkButton_;
};
