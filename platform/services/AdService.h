#pragma once
// The record of every interstitial made and of every call and event.
#include <memory>
#include <vector>

#include "platform/services/InterstitialAd.h"
#include "platform/services/RecordWindow.h"

namespace services {

struct AdCall {
    enum class Kind { Create, Load, Loaded, LoadFailed, Present, PresentIgnored, Dismissed };
    Kind kind = Kind::Create;
    std::size_t ad = 0;  // InterstitialAd::index()
    bool operator==(const AdCall&) const = default;
};

class AdService {
public:
    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static AdService& shared();
    static void reset();

    // Interstitials in order of creation.
    const std::vector<std::shared_ptr<InterstitialAd>>& interstitials() const { return ads_; }
    std::shared_ptr<InterstitialAd> lastInterstitial() const { return ads_.empty() ? nullptr : ads_.back(); }
    const std::vector<AdCall>& calls() const { return calls_; }

    // Used by the interstitials to report themselves and their calls.
    void add(std::shared_ptr<InterstitialAd> ad) { ads_.push_back(std::move(ad)); }
    void record(const AdCall& call) { keepRecent(calls_, call); }

private:
    std::vector<std::shared_ptr<InterstitialAd>> ads_;
    std::vector<AdCall> calls_;
};

}  // namespace services
