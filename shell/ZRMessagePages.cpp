#include "shell/ZRMessagePages.h"

namespace {
ZRMessagePages& slot() {
    static ZRMessagePages pages;
    return pages;
}
}  // namespace

const ZRMessagePages& ZRMessagePages::installed() { return slot(); }

void ZRMessagePages::install(ZRMessagePages pages) { slot() = std::move(pages); }
