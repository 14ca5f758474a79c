#include "shell/ZRDownloadOperations.h"

namespace {
std::shared_ptr<ZRDownloadOperations>& slot() {
    static std::shared_ptr<ZRDownloadOperations> engine;
    return engine;
}
}  // namespace

std::shared_ptr<ZRDownloadOperations> ZRDownloadOperations::installed() { return slot(); }

void ZRDownloadOperations::install(std::shared_ptr<ZRDownloadOperations> engine) { slot() = std::move(engine); }
