#pragma once
// The view of a container controller: its layout pass asks the controller to place the bars and
// the view of the child it shows.
#include <functional>

#include "platform/ui/View.h"

namespace ui {

class ContainerView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        if (onLayout) onLayout();
    }
};

// The views of navigation and tab bar controllers (named so in dumps).
class NavigationContainerView : public ContainerView {
public:
    using ContainerView::ContainerView;
};

class TabBarContainerView : public ContainerView {
public:
    using ContainerView::ContainerView;
};

}  // namespace ui
