#include "platform/services/StoreService.h"

namespace services {
namespace {
std::unique_ptr<StoreService>& slot() {
    static std::unique_ptr<StoreService> instance;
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
