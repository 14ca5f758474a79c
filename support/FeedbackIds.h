#pragma once
// The ids of the feedback threads sent from this device: the array under the user default
// feedbackIds, oldest first.
#include <string>
#include <vector>

namespace FeedbackIds {

// The stored ids (strings, numbers as text); none when the key is missing or holds no array.
std::vector<std::string> read();
// Appends `id` to the stored array (kept as it is, or a new one) and writes the store out.
void append(const std::string& id);

}  // namespace FeedbackIds
