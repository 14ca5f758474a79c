/*
 * Answers two separate questions: whether the network search reports a receiver, passed on through
 * found_, and whether the audio route's first output is AirPlay. A search needs the object to be
 * owned by a shared_ptr, as it calls shared_from_this.
 */
#include "video/PlayerAirPlay.h"

#include "platform/media/AudioSession.h"

PlayerAirPlay::~PlayerAirPlay() { stop(); }

void PlayerAirPlay::search(std::function<void(bool)> found) {
    // Stored before the search starts, so that the first report already finds its listener.
    found_ = std::move(found);
    netServiceBrowser = std::make_shared<media::NetServiceBrowser>();
    netServiceBrowser->setDelegate(std::weak_ptr<media::NetServiceBrowserDelegate>(shared_from_this()));
    netServiceBrowser->searchForServicesOfType_inDomain(kAirPlayServiceType, kAirPlayServiceDomain);
}

void PlayerAirPlay::stop() {
    // The destructor comes through here too, possibly with no search ever started.
    if (netServiceBrowser) netServiceBrowser->stop();
}

bool PlayerAirPlay::isAirPlayActive() {
    // Cleared first, so that a missing route does not leave the previous device's name behind.
    deviceOutputType.clear();
    airPlayDeviceName.clear();
    const auto& route = media::AudioSession::sharedInstance().currentRoute();
    if (!route || route->outputs.empty()) return false;
    const auto& output = route->outputs.front();
    deviceOutputType = output.portType;
    airPlayDeviceName = output.portName;
    return deviceOutputType == media::kAudioSessionPortAirPlay;
}

void PlayerAirPlay::netServiceBrowser_didFindService_moreComing(media::NetServiceBrowser&,
                                                                const media::NetService* service, bool) {
    hasAirplayDevice = service != nullptr;
    if (found_) found_(hasAirplayDevice);
}
