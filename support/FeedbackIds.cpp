/*
 * Both functions go to the user defaults on every call and nothing is cached here, so a read sees
 * earlier appends.
 */
#include "support/FeedbackIds.h"

#include <nlohmann/json.hpp>

#include "core/records/RecordMapping.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/ZRKeys.h"

namespace FeedbackIds {

std::vector<std::string> read() {
    std::vector<std::string> ids;
    const foundation::Json stored = foundation::UserDefaults::standard().arrayForKey(feedbackIdsKey);
    if (!stored.is_array()) return ids;
    for (const auto& value : stored)
        if (value.is_string() || value.is_number())
            if (auto text = records::textOf(value)) ids.push_back(*text);
    return ids;
}

void append(const std::string& id) {
    auto& defaults = foundation::UserDefaults::standard();
    foundation::Json stored = defaults.arrayForKey(feedbackIdsKey);
    if (!stored.is_array()) stored = foundation::Json::array();
    // No check for duplicates: an id appended twice is read back twice.
    stored.push_back(id);
    defaults.setObject(feedbackIdsKey, stored);
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}

}  // namespace FeedbackIds
