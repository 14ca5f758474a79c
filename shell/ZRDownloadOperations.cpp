#include "shell/ZRDownloadOperations.h"

#include <cstdint>

namespace {
struct Slot {
    std::shared_ptr<ZRDownloadOperations> engine;
    std::uint64_t generation = 0;  // counts installations
};
Slot& slot() {
    static Slot s;
    static const foundation::StateReset reset("ZRDownloadOperations", [] { s.engine.reset(); },
                                              foundation::ProcessState::Stage::Objects);
    return s;
}
}  // namespace

std::shared_ptr<ZRDownloadOperations> ZRDownloadOperations::installed() { return slot().engine; }

foundation::Installation ZRDownloadOperations::install(std::shared_ptr<ZRDownloadOperations> engine) {
    auto& s = slot();
    s.engine = std::move(engine);
    return foundation::Installation([generation = ++s.generation] {
        if (slot().generation == generation) slot().engine.reset();
    });
}
