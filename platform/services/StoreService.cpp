/*
 * Holds the one StoreService of the process, built on first use.
 */
#include "platform/services/StoreService.h"

#include "platform/foundation/ProcessState.h"

namespace services {
namespace {
std::unique_ptr<StoreService>& storeServiceSlot() {
    static std::unique_ptr<StoreService> instance;
    static const foundation::StateReset reset("services::StoreService", [] { instance.reset(); });
    return instance;
}
}  // namespace

StoreService& StoreService::shared() {
    auto& s = storeServiceSlot();
    if (!s) s = std::make_unique<StoreService>();
    return *s;
}

// This releases the service's hold on its sheets, and sheets created afterwards count their index
// from 0 again.
void StoreService::reset() { storeServiceSlot().reset(); }

}  // namespace services
