#pragma once
// The base of the paged lists: the caller asks from `start_index` (the items it holds already)
// for `page_size` items; an empty page ends the list.
#include <cstdint>

#include "core/net/ZRBaseInfoProvider.h"

class ZRPageProvider : public ZRBaseInfoProvider {
public:
    std::int64_t start_index = 0;
    std::int64_t page_size = 0;

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
