#pragma once
// The answer to the update check.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct ZRCheckUpdateModel : ZRRecord<ZRCheckUpdateModel> {
    bool need_update = false;  // YES when a newer version exists

    static const records::RecordClass& recordClass();
    bool operator==(const ZRCheckUpdateModel&) const = default;
};
