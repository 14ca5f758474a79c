/*
 * Holds one interstitial at a time and takes it through creation, loading, showing and
 * replacement. The target given to loadAdAction stays in showGDTAdType and later decides both
 * where a loaded advertisement is shown and whether a used one is replaced. The object must be
 * owned by a shared_ptr before createGDTAd runs, because that calls shared_from_this.
 */
#include "video/PlayerAdSlot.h"

#include "core/UserSession.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/Error.h"
#include "platform/services/Settings.h"
#include "video/VePlayerViewDelegate.h"

PlayerAdSlot::PlayerAdSlot(std::weak_ptr<ui::ViewController> player,
                           std::function<std::shared_ptr<VePlayerViewDelegate>()> presenter)
    : player_(std::move(player)), presenter_(std::move(presenter)) {}

PlayerAdSlot::~PlayerAdSlot() {
    if (interstitalObj) interstitalObj->setDelegate({});
}

void PlayerAdSlot::createGDTAd() {
    const auto user = UserSession::getUserInfoEntity();
    if (!user || !user->open_ad) return;
    const auto& settings = services::Settings::current();
    interstitalObj = services::InterstitialAd::create(settings.adAppKey, settings.adPlacementId);
    interstitalObj->setDelegate(std::weak_ptr<services::InterstitialAdDelegate>(shared_from_this()));
    interstitalObj->setLocationEnabled(true);
}

void PlayerAdSlot::loadAdAction(std::int32_t target) {
    // Stored even while the slot is empty.
    showGDTAdType = target;
    if (interstitalObj) interstitalObj->loadAd();
}

void PlayerAdSlot::showAdAction() {
    if (!interstitalObj) return;
    if (showGDTAdType == kToPresenter) {
        // The presenter is asked for at the moment of showing, so it can change after
        // construction. With no function or no presenter, nothing is shown.
        if (auto presenter = presenter_ ? presenter_() : nullptr)
            presenter->showGDT_ADActionWithGDTMobInterstitial(interstitalObj);
    } else {
        interstitalObj->presentFromRootViewController(player_);
    }
}

void PlayerAdSlot::interstitialSuccessToLoadAd(services::InterstitialAd&) { showAdAction(); }

void PlayerAdSlot::interstitialFailToLoadAd(services::InterstitialAd&, const foundation::Error&) {
    if (interstitalObj) {
        // The delegate is detached before the reference is dropped: another holder may keep the
        // advertisement alive, and it would go on reporting here.
        interstitalObj->setDelegate({});
        interstitalObj.reset();
    }
    // After a load for the presenter the slot stays empty.
    if (showGDTAdType == kOverPlayer) createGDTAd();
}

// A dismissed advertisement is used up and gets the same cleanup as a failed one; the handler does
// not read the error, so an empty one will do.
void PlayerAdSlot::interstitialDidDismissScreen(services::InterstitialAd& ad) { interstitialFailToLoadAd(ad, {}); }
