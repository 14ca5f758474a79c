#pragma once
// The presenter of a player: receives the interstitial advertisement that loads after the player
// has closed, and shows it over itself.
#include <memory>

namespace services {
class InterstitialAd;
}

class VePlayerViewDelegate {
public:
    virtual ~VePlayerViewDelegate() = default;
    virtual void showGDT_ADActionWithGDTMobInterstitial(
        const std::shared_ptr<services::InterstitialAd>& interstitial) = 0;
};
