/*
 * Looks up the parts of a recorded request by a linear search in stored order, so the first of
 * several equal names wins; header names ignore case, parameter and part names do not.
 */
#include "tests/harness/RecordedRequest.h"

#include <strings.h>

#include <string>

namespace testsupport {

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return true;
    }
    return false;
}

std::string RecordedRequest::param(const std::string& name) const {
    for (const auto& [key, value] : params) {
        if (key == name) return value;
    }
    return {};
}

// The pointer leads into this request's own `parts` and is good only while they stay unchanged.
const RecordedPart* RecordedRequest::part(const std::string& name) const {
    for (const auto& p : parts) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

}  // namespace testsupport
