/*
 * Wraps an optional list of FeedbackEntity; no list at all and a list without threads remain
 * distinct states.
 */
#pragma once
// The feedback threads sent from this device.
#include <optional>
#include <string>
#include <vector>

#include "core/records/FeedbackEntity.h"
#include "core/records/ZRRecord.h"

struct FeedbackModel : ZRRecord<FeedbackModel> {
    std::optional<std::vector<FeedbackEntity>> feedback_list;

    static const records::RecordClass& recordClass();
    bool operator==(const FeedbackModel&) const = default;
};
