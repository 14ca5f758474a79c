#pragma once
// The landscape player's interstitial advertisement, for users whose account allows one. A pause
// loads it to show over the player; a close loads it for the presenter to show over itself. A
// failed load or a dismissal empties the slot; while the player is open a fresh one is made.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/services/InterstitialAd.h"

namespace ui {
class ViewController;
}
class VePlayerViewDelegate;

class PlayerAdSlot : public services::InterstitialAdDelegate, public std::enable_shared_from_this<PlayerAdSlot> {
public:
    // Where a loaded advertisement goes (showGDTAdType).
    static constexpr std::int32_t kOverPlayer = 0;
    static constexpr std::int32_t kToPresenter = 1;

    // `player` is what the advertisement shows over; `presenter` answers who receives it after a close.
    PlayerAdSlot(std::weak_ptr<ui::ViewController> player,
                 std::function<std::shared_ptr<VePlayerViewDelegate>()> presenter);
    ~PlayerAdSlot() override;

    // Makes the advertisement when the signed-in user's account allows one; nothing otherwise.
    void createGDTAd();
    // Loads it for `target`; nothing while the slot is empty.
    void loadAdAction(std::int32_t target);
    void showAdAction();
    void interstitialSuccessToLoadAd(services::InterstitialAd& ad) override;
    void interstitialFailToLoadAd(services::InterstitialAd& ad, const foundation::Error& error) override;
    void interstitialDidDismissScreen(services::InterstitialAd& ad) override;

    std::shared_ptr<services::InterstitialAd> interstitalObj;
    std::int32_t showGDTAdType = kOverPlayer;

private:
    std::weak_ptr<ui::ViewController> player_;
    std::function<std::shared_ptr<VePlayerViewDelegate>()> presenter_;
};
