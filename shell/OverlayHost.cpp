/*
 * Keeps one process-wide function naming the root view and calls it anew on each rootView(), so no
 * view is cached here.
 */
#include "shell/OverlayHost.h"

#include <utility>

#include "platform/foundation/ProcessState.h"

namespace OverlayHost {

namespace {
RootViewProvider& provider() {
    static RootViewProvider instance;
    // Registered once, on first use; the reset empties the provider.
    static const foundation::StateReset reset(
        "OverlayHost", [] { instance = nullptr; }, foundation::ProcessState::Stage::Objects);
    return instance;
}
}  // namespace

void setRootViewProvider(RootViewProvider p) { provider() = std::move(p); }

std::shared_ptr<ui::View> rootView() {
    const auto& p = provider();
    return p ? p() : nullptr;
}

}  // namespace OverlayHost
