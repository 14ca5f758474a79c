/*
 * Drives interstitial ads by hand through loading, presenting, closing and failing, and checks the
 * outcome from two sides. A delegate records the callbacks it hears, while the shared AdService
 * keeps a log of calls made on the ads. The test itself ends each load with completeLoad() or
 * failLoad(), so it decides when an ad becomes ready.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AdService.h"
#include "platform/services/InterstitialAd.h"
#include "tests/platform/services/ServicesFixture.h"

namespace interstitial_ad_test {

using services_fixture::ServicesTest;
using namespace services;

// Turns callbacks into lines of text, so one vector compare checks which came, in what order and
// with which placement or error.
class RecordingAdDelegate : public InterstitialAdDelegate {
public:
    void interstitialSuccessToLoadAd(InterstitialAd& ad) override { events.push_back("loaded " + ad.placementId()); }
    void interstitialFailToLoadAd(InterstitialAd&, const foundation::Error& error) override {
        events.push_back("failed " + error.message);
    }
    void interstitialDidDismissScreen(InterstitialAd&) override { events.push_back("dismissed"); }
    std::vector<std::string> events;
};

TEST_F(ServicesTest, InterstitialLoadsThenPresentsAndIsDismissed) {
    auto delegate = std::make_shared<RecordingAdDelegate>();
    auto ad = InterstitialAd::create("1234567890", "1234567890123456");
    ad->setDelegate(delegate);
    ad->setLocationEnabled(true);

    // Presenting before a load leaves the state at Created, yet the attempt still shows up in the
    // call log as PresentIgnored.
    ad->presentFromRootViewController({});
    EXPECT_EQ(ad->state(), InterstitialAd::State::Created) << "not ready: nothing shown";
    EXPECT_FALSE(ad->completeLoad()) << "no load pending";

    ad->loadAd();
    EXPECT_FALSE(ad->isReady());
    ASSERT_TRUE(ad->completeLoad());
    EXPECT_TRUE(ad->isReady());
    ad->presentFromRootViewController({});
    EXPECT_EQ(ad->state(), InterstitialAd::State::Presented);
    // Presenting uses up the loaded ad, so it stops being ready at once, before the user closes
    // it.
    EXPECT_FALSE(ad->isReady());
    ASSERT_TRUE(ad->closeByUser());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"loaded 1234567890123456", "dismissed"}));

    using K = AdCall::Kind;
    // The completeLoad() refused above leaves no entry: only one Loaded stands here, after the
    // Load that it ends.
    EXPECT_EQ(
        AdService::shared().calls(),
        (std::vector<AdCall>{
            {K::Create, 0}, {K::PresentIgnored, 0}, {K::Load, 0}, {K::Loaded, 0}, {K::Present, 0}, {K::Dismissed, 0}}));

    // A second interstitial fails; a cleared delegate hears nothing more.
    auto next = InterstitialAd::create("1234567890", "1234567890123456");
    next->setDelegate(delegate);
    next->loadAd();
    ASSERT_TRUE(next->failLoad({"Ad", 5004, "no fill"}));
    // A failed load does not finish the ad; it can be loaded again, which is why loadCount() ends
    // at 2.
    next->loadAd();
    next->setDelegate({});
    ASSERT_TRUE(next->completeLoad());
    EXPECT_EQ(delegate->events.back(), "failed no fill");
    // Three events are "loaded", "dismissed" and "failed no fill"; the second load succeeded after
    // the delegate was cleared and added none.
    EXPECT_EQ(delegate->events.size(), 3u);
    EXPECT_EQ(AdService::shared().interstitials().size(), 2u);
    EXPECT_EQ(next->loadCount(), 2);
}

}  // namespace interstitial_ad_test
