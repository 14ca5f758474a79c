/*
 * Moves an interstitial through its states, from load request to dismissal, and notes each
 * accepted step in AdService and the log before the delegate hears of it. A load may be asked for
 * in any state and showing needs Loaded, while the test-driven events need Loading or Presented;
 * in another state they return false and leave no record. A present that comes too early is
 * recorded as ignored.
 */
#include "platform/services/InterstitialAd.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/services/AdService.h"

namespace services {
namespace {
void note(AdCall::Kind kind, std::size_t ad, const std::string& text) {
    AdService::shared().record({kind, ad});
    foundation::log("ad: interstitial " + std::to_string(ad) + " " + text);
}
}  // namespace

InterstitialAd::InterstitialAd(std::string appKey, std::string placementId)
    : appKey_(std::move(appKey)), placementId_(std::move(placementId)) {}

// The constructor is private, out of reach of std::make_shared, hence the plain new. The index is
// the number of interstitials recorded before this one: with two in the record, it is 2.
std::shared_ptr<InterstitialAd> InterstitialAd::create(const std::string& appKey, const std::string& placementId) {
    VELLORA_CHECK_MAIN_THREAD();
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(appKey, placementId));
    auto& service = AdService::shared();
    ad->index_ = service.interstitials().size();
    service.add(ad);
    note(AdCall::Kind::Create, ad->index_, "created");
    return ad;
}

void InterstitialAd::loadAd() {
    VELLORA_CHECK_MAIN_THREAD();
    state_ = State::Loading;
    ++loadCount_;
    note(AdCall::Kind::Load, index_, "load");
}

void InterstitialAd::presentFromRootViewController(std::weak_ptr<ui::ViewController> root) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!isReady()) {
        note(AdCall::Kind::PresentIgnored, index_, "not ready: present ignored");
        return;
    }
    root_ = std::move(root);
    state_ = State::Presented;
    note(AdCall::Kind::Present, index_, "presented");
}

bool InterstitialAd::completeLoad() {
    VELLORA_CHECK_MAIN_THREAD();
    if (state_ != State::Loading) return false;
    // Set before the callback, so that a delegate which presents at once from
    // interstitialSuccessToLoadAd() finds isReady() true.
    state_ = State::Loaded;
    note(AdCall::Kind::Loaded, index_, "loaded");
    auto self = shared_from_this();  // the delegate may drop its last reference
    if (auto delegate = delegate_.lock()) delegate->interstitialSuccessToLoadAd(*this);
    return true;
}

bool InterstitialAd::failLoad(const foundation::Error& error) {
    VELLORA_CHECK_MAIN_THREAD();
    if (state_ != State::Loading) return false;
    state_ = State::Failed;
    note(AdCall::Kind::LoadFailed, index_, "failed to load: " + error.message);
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->interstitialFailToLoadAd(*this, error);
    return true;
}

bool InterstitialAd::closeByUser() {
    VELLORA_CHECK_MAIN_THREAD();
    if (state_ != State::Presented) return false;
    // The delegate may call loadAd() from its callback; setting the state after that would
    // overwrite Loading.
    state_ = State::Dismissed;
    note(AdCall::Kind::Dismissed, index_, "dismissed");
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->interstitialDidDismissScreen(*this);
    return true;
}

}  // namespace services
