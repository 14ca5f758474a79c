#pragma once
// Where the card alert and the share sheet attach: the view of the root view controller of the
// application delegate's window. The application delegate installs the provider at start-up;
// tests install their own root view.
#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace OverlayHost {

using RootViewProvider = std::function<std::shared_ptr<ui::View>()>;

// An empty function removes the provider.
void setRootViewProvider(RootViewProvider provider);
// The view overlays attach to; none while no provider is installed or it answers none.
std::shared_ptr<ui::View> rootView();

}  // namespace OverlayHost
