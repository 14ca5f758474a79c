/*
 * Holds the one download engine behind a process-wide slot, so that callers reach it without
 * knowing its class. Installing replaces the current engine and returns an Installation whose end
 * empties the slot, but only while that engine is still the latest one.
 */
#include "shell/ZRDownloadOperations.h"

#include <cstdint>

namespace {
struct OperationsSlot {
    std::shared_ptr<ZRDownloadOperations> engine;
    std::uint64_t generation = 0;  // counts installations
};
OperationsSlot& operationsSlot() {
    static OperationsSlot s;
    // Only the engine is dropped here; the count runs on, so an Installation made before a reset
    // can't match an engine installed after it.
    static const foundation::StateReset reset(
        "ZRDownloadOperations", [] { s.engine.reset(); }, foundation::ProcessState::Stage::Objects);
    return s;
}
}  // namespace

std::shared_ptr<ZRDownloadOperations> ZRDownloadOperations::installed() { return operationsSlot().engine; }

foundation::Installation ZRDownloadOperations::install(std::shared_ptr<ZRDownloadOperations> engine) {
    auto& s = operationsSlot();
    s.engine = std::move(engine);
    // With engine A as 1 and B as 2, the end of A's Installation finds 2 in the slot and leaves B
    // alone.
    return foundation::Installation([generation = ++s.generation] {
        if (operationsSlot().generation == generation) operationsSlot().engine.reset();
    });
}
