/*
 * Wraps the list of RecommendEntity records; the defaulted comparison is element by element, so a
 * changed order makes two models unequal.
 */
#pragma once
// The home banner's recommended items.
#include <optional>
#include <string>
#include <vector>

#include "core/records/RecommendEntity.h"
#include "core/records/ZRRecord.h"

struct RecommendModel : ZRRecord<RecommendModel> {
    std::optional<std::vector<RecommendEntity>> video_list;

    static const records::RecordClass& recordClass();
    bool operator==(const RecommendModel&) const = default;
};
