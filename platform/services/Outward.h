#pragma once
// What the outward services hand on, told as a person would see it happen: a share handed to
// another application's kit ("share: TARGET \"TITLE\" \"DESCRIPTION\" ADDRESS thumbnail N bytes")
// or an address the system opened ("opened: ADDRESS"). Each is posted, on the main thread, as
// OutwardActionNotification with {"line": LINE}; the console prints the lines.
#include <cstddef>
#include <string>

namespace services {

inline constexpr const char* OutwardActionNotification = "OutwardActionNotification";

void announce(const std::string& line);

// The share line of a target ("qq", "wechat-session", "wechat-timeline", "weibo"); an empty address
// reads "no address", a thumbnail of no bytes "no thumbnail".
std::string shareLine(const std::string& target, const std::string& title, const std::string& description,
                      const std::string& address, std::size_t thumbnailBytes);

}  // namespace services
