#include "shell/OverlayHost.h"

#include <utility>

namespace OverlayHost {

namespace {
RootViewProvider& provider() {
    static RootViewProvider instance;
    return instance;
}
}  // namespace

void setRootViewProvider(RootViewProvider p) { provider() = std::move(p); }

std::shared_ptr<ui::View> rootView() {
    const auto& p = provider();
    return p ? p() : nullptr;
}

}  // namespace OverlayHost
