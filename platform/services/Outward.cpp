/*
 * Builds the text of a share and posts lines through the default notification center. The two
 * steps are separate: QQApi::sendReq(), for one, passes the result of shareLine() to announce().
 */
#include "platform/services/Outward.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewDump.h"

namespace services {

void announce(const std::string& line) {
    foundation::NotificationCenter::defaultCenter().post(OutwardActionNotification, nullptr,
                                                         foundation::Json{{"line", line}});
}

// With an empty address and a thumbnail of 12 bytes the line ends in "no address thumbnail 12
// bytes".
std::string shareLine(const std::string& target, const std::string& title, const std::string& description,
                      const std::string& address, std::size_t thumbnailBytes) {
    return "share: " + target + " " + ui::dump::quoted(title) + " " + ui::dump::quoted(description) + " " +
           (address.empty() ? std::string("no address") : address) + " " +
           (thumbnailBytes == 0 ? std::string("no thumbnail")
                                : "thumbnail " + std::to_string(thumbnailBytes) + " bytes");
}

}  // namespace services
