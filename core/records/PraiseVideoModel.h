/*
 * Keeps the count as optional text, unlike PraiseCategoryModel, whose field of the same name is an
 * integer.
 */
#pragma once
// The answer to praising a video.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct PraiseVideoModel : ZRRecord<PraiseVideoModel> {
    std::optional<std::string> praise_count;

    static const records::RecordClass& recordClass();
    bool operator==(const PraiseVideoModel&) const = default;
};
