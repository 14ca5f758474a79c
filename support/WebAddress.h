#pragma once
// Whether an address is one a browser opens: its scheme is http or https.
#include <string>

#include "platform/services/URLOpener.h"

inline bool isWebAddress(const std::string& url) {
    const auto scheme = services::URLOpener::schemeOf(url);
    return scheme == "http" || scheme == "https";
}
