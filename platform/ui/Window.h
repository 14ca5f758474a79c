#pragma once
// A window: the root of a view tree on screen. It starts hidden, with the screen's bounds, and
// joins the application's window list for its life. Its root view controller's view fills it;
// the views of controllers presented over the root are its later subviews.
//
// Appearance: a window made visible (makeKeyAndVisible / makeVisible) makes its root appear; a
// root replaced on a visible window disappears while the new one appears, in the order
// old willDisappear, new willAppear, old didDisappear, new didAppear (not animated).
//
// Touches: while an animated transition of a controller runs (a push, a pop, a presentation, a
// dismissal; ViewController::isTransitionRunning), hit testing finds nothing, so a finger that
// goes down then touches nothing.
#include <memory>

#include "platform/ui/View.h"

namespace ui {

class ViewController;

class Window : public View {
public:
    // The screen's bounds in the interface orientation.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    bool isWindow() const override { return true; }

    ViewController* rootViewController() const { return root_.get(); }
    const std::shared_ptr<ViewController>& rootViewControllerPtr() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    void makeKeyAndVisible();
    void makeKeyWindow();
    // Shows the window without making it key.
    void makeVisible();
    bool isKeyWindow() const;
    // Shown by makeKeyAndVisible or makeVisible and not hidden since.
    bool isVisible() const { return visible_ && !isHidden(); }

    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }

    View* hitTest(Point point) override;
    void layoutSubviews() override;
    void describe(std::string& out) const override;

private:
    void showRoot();

    std::shared_ptr<ViewController> root_;
    bool visible_ = false;
    double level_ = 0;
};

}  // namespace ui
