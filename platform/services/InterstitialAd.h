#pragma once
// An interstitial advertisement of the advertising service: created with the application key and
// the placement id, loaded, presented from a root view controller once ready, and closed by the
// user. The service's events (loaded, failed to load, dismissed) happen when a test drives them
// (completeLoad / failLoad / closeByUser) and go to the delegate at once. Every interstitial is
// kept in AdService's record until the service is reset. Main thread only.
#include <memory>
#include <string>

#include "platform/foundation/ErrorFwd.h"

namespace ui {
class ViewController;
}

namespace services {

class InterstitialAd;

class InterstitialAdDelegate {
public:
    virtual ~InterstitialAdDelegate() = default;
    virtual void interstitialSuccessToLoadAd(InterstitialAd& ad) { (void)ad; }
    virtual void interstitialFailToLoadAd(InterstitialAd& ad, const foundation::Error& error) {
        (void)ad;
        (void)error;
    }
    virtual void interstitialDidDismissScreen(InterstitialAd& ad) { (void)ad; }
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    enum class State { Created, Loading, Loaded, Failed, Presented, Dismissed };

    // A new interstitial, recorded by AdService::shared(). Not loaded yet.
    static std::shared_ptr<InterstitialAd> create(const std::string& appKey, const std::string& placementId);

    // An empty pointer clears the delegate.
    void setDelegate(std::weak_ptr<InterstitialAdDelegate> delegate) { delegate_ = std::move(delegate); }
    bool hasDelegate() const { return !delegate_.expired(); }
    void setLocationEnabled(bool enabled) { locationEnabled_ = enabled; }
    bool isLocationEnabled() const { return locationEnabled_; }

    // Asks the service for an advertisement (also again while loading or shown).
    void loadAd();
    // Loaded and not yet shown.
    bool isReady() const { return state_ == State::Loaded; }
    // Shows the loaded advertisement over `root` (not owned); ignored (and logged) when not ready.
    void presentFromRootViewController(std::weak_ptr<ui::ViewController> root);

    State state() const { return state_; }
    const std::string& appKey() const { return appKey_; }
    const std::string& placementId() const { return placementId_; }
    std::weak_ptr<ui::ViewController> presentedFrom() const { return root_; }
    int loadCount() const { return loadCount_; }
    std::size_t index() const { return index_; }

    // --- Driven by tests; each answers false (and does nothing) in the wrong state ---
    bool completeLoad();                            // Loading → Loaded, delegate hears success
    bool failLoad(const foundation::Error& error);  // Loading → Failed, delegate hears failure
    bool closeByUser();                             // Presented → Dismissed, delegate hears dismissal

private:
    InterstitialAd(std::string appKey, std::string placementId);

    std::size_t index_ = 0;
    std::string appKey_;
    std::string placementId_;
    std::weak_ptr<InterstitialAdDelegate> delegate_;
    std::weak_ptr<ui::ViewController> root_;
    bool locationEnabled_ = false;
    State state_ = State::Created;
    int loadCount_ = 0;
};

}  // namespace services
