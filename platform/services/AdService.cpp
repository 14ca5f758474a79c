#include "platform/services/AdService.h"

namespace services {
namespace {
std::unique_ptr<AdService>& slot() {
    static std::unique_ptr<AdService> instance;
    return instance;
}
}  // namespace

AdService& AdService::shared() {
    auto& s = slot();
    if (!s) s = std::make_unique<AdService>();
    return *s;
}

void AdService::reset() { slot().reset(); }

}  // namespace services
