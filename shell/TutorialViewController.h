#pragma once
// The first-launch tutorial: two full-screen pictures side by side in a paging scroll view, with
// neither navigation bar nor tab bar. Dragging past the last picture pops back to the stack's
// root.
#include <memory>

#include "platform/ui/ScrollView.h"
#include "shell/ZRBaseViewController.h"

class TutorialViewController : public ZRBaseViewController, public ui::ScrollViewDelegate {
public:
    TutorialViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // The leaving test: past x 370 on a 320-point-wide application frame, else past x 460.
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

private:
    std::shared_ptr<ui::ScrollView> scrollView_;
};
