/*
 * Keeps the process-wide ad record in one static slot, filled by the first shared() and emptied by
 * reset() or a process reset, which ends earlier references.
 */
#include "platform/services/AdService.h"

#include "platform/foundation/ProcessState.h"

namespace services {
namespace {
std::unique_ptr<AdService>& adServiceSlot() {
    static std::unique_ptr<AdService> instance;
    static const foundation::StateReset reset("services::AdService", [] { instance.reset(); });
    return instance;
}
}  // namespace

AdService& AdService::shared() {
    auto& s = adServiceSlot();
    if (!s) s = std::make_unique<AdService>();
    return *s;
}

void AdService::reset() { adServiceSlot().reset(); }

}  // namespace services
