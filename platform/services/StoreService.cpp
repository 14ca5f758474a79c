#include "platform/services/StoreService.h"

#include "platform/foundation/ProcessState.h"

namespace services {
namespace {
std::unique_ptr<StoreService>& slot() {
    static std::unique_ptr<StoreService> instance;
    static const foundation::StateReset reset("services::StoreService", [] { instance.reset(); });
    return instance;
}
}  // namespace

StoreService& StoreService::shared() {
    auto& s = slot();
    if (!s) s = std::make_unique<StoreService>();
    return *s;
}

void StoreService::reset() { slot().reset(); }

}  // namespace services
