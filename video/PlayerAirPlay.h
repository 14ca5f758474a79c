#pragma once
// The landscape player's AirPlay watch: a search for AirPlay receivers on the local network while
// the player is open, and the audio route's first output (whether the video plays on one).
#include <functional>
#include <memory>
#include <string>

#include "platform/media/NetServiceBrowser.h"

class PlayerAirPlay : public media::NetServiceBrowserDelegate, public std::enable_shared_from_this<PlayerAirPlay> {
public:
    static constexpr const char* kAirPlayServiceType = "_airplay._tcp";
    static constexpr const char* kAirPlayServiceDomain = "local";

    ~PlayerAirPlay() override;

    // Starts the search; `found` hears whether the last report named a receiver.
    void search(std::function<void(bool)> found);
    void stop();
    // Reads the current route into deviceOutputType and airPlayDeviceName; true when it is AirPlay.
    bool isAirPlayActive();
    void netServiceBrowser_didFindService_moreComing(media::NetServiceBrowser& browser,
                                                     const media::NetService* service, bool moreComing) override;

    std::shared_ptr<media::NetServiceBrowser> netServiceBrowser;
    bool hasAirplayDevice = false;
    std::string deviceOutputType;
    std::string airPlayDeviceName;

private:
    std::function<void(bool)> found_;
};
