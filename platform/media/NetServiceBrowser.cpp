/*
 * Remembers what is searched for and passes reports to a weakly held delegate, but only between a
 * search's start and stop().
 */
#include "platform/media/NetServiceBrowser.h"

#include "platform/foundation/Check.h"

namespace media {

void NetServiceBrowser::searchForServicesOfType_inDomain(const std::string& type, const std::string& domain) {
    VELLORA_CHECK_MAIN_THREAD();
    type_ = type;
    domain_ = domain;
    searching_ = true;
}

bool NetServiceBrowser::reportService(const std::optional<NetService>& service, bool moreComing) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!searching_) return false;
    auto delegate = delegate_.lock();
    if (!delegate) return false;
    // The pointer is to the caller's value, so it is good only during the call.
    delegate->netServiceBrowser_didFindService_moreComing(*this, service ? &*service : nullptr, moreComing);
    return true;
}

}  // namespace media
