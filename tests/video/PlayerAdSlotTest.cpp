// The advertisement slot: who may see one, where a loaded one goes, and what a failure or a
// dismissal leaves in the slot.
#include "tests/video/PlayerFixture.h"
#include "platform/foundation/Error.h"

namespace playertest {
namespace player_ad_slot_test {

using services::AdService;
using services::InterstitialAd;

// The last two are signed in and differ only in the flag given to signIn().
enum class User { SignedOut, AdsOff, AdsOn };
// Read only for AdsOn; in the other rows no advertisement is made that could load or fail.
enum class Outcome { Loads, Fails };

// One row of the table: who the user is, what they do, how the load turns out, and where the
// advertisement must end up.
struct AdCase {
    const char* what;
    User user;
    bool withDelegate;
    std::vector<const char*> actions;  // "pause", "close"
    Outcome outcome;
    bool overPlayer;            // the loaded advertisement shows over the player
    bool toPresenter;           // the presenter receives it
    std::size_t interstitials;  // made in all, after the outcome (and a dismissal over the player)
};

class PlayerAdSlotTest : public PlayerTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(PlayerAdSlotTest, Slot) {
    const AdCase& c = GetParam();
    if (c.user != User::SignedOut) signIn(c.user == User::AdsOn);
    open(videos(1), 0, false, c.withDelegate);
    ASSERT_TRUE(itemShown());
    // Copying into std::string makes the comparisons below compare texts; on const char* they
    // would compare addresses.
    for (const std::string action : c.actions) {
        if (action == "pause") fingerOn(*player->panels().playButton());
        if (action == "close") tapBack();
    }
    auto& ads = AdService::shared();
    // Even after a pause and a close, these users cause no advertisement to be made, and the slot
    // stays empty.
    if (c.user != User::AdsOn) {
        EXPECT_TRUE(ads.interstitials().empty());
        EXPECT_FALSE(player->adSlot()->interstitalObj);
        return;
    }
    // Exactly one even for "pause_then_close": closing takes over the advertisement the pause
    // began to load instead of making a second.
    ASSERT_EQ(ads.interstitials().size(), 1u);
    auto ad = ads.interstitials().front();
    EXPECT_TRUE(ad->isLocationEnabled());
    EXPECT_EQ(ad->appKey(), services::Settings::current().adAppKey);
    EXPECT_EQ(ad->state(), InterstitialAd::State::Loading);
    // The load is still open after the actions, so the test decides its outcome by hand.
    if (c.outcome == Outcome::Loads) {
        ad->completeLoad();
    } else {
        ad->failLoad({"AdErrorDomain", 5, "no fill"});
        EXPECT_FALSE(ad->hasDelegate());
        // A failed one must leave the slot. The row's count tells what follows: 2 after a pause,
        // where a replacement is made, but 1 after a close.
        EXPECT_NE(player->adSlot()->interstitalObj, ad);
    }
    // Both parts must hold to count as over the player: presented at all, and presented from this
    // very player.
    EXPECT_EQ(ad->state() == InterstitialAd::State::Presented && ad->presentedFrom().lock() == player, c.overPlayer);
    EXPECT_EQ(presenter->received.size(), c.toPresenter ? 1u : 0u);
    if (c.overPlayer) {
        ad->closeByUser();
        EXPECT_FALSE(ad->hasDelegate());
        ASSERT_TRUE(player->adSlot()->interstitalObj) << "a fresh one waits for the next pause";
        EXPECT_NE(player->adSlot()->interstitalObj, ad);
        // The replacement is made but not yet loading, which brings the count for "pause" to 2.
        EXPECT_EQ(player->adSlot()->interstitalObj->state(), InterstitialAd::State::Created);
    }
    EXPECT_EQ(ads.interstitials().size(), c.interstitials);
}

// "close" and "no_delegate" differ only in the delegate: without one, the loaded advertisement
// reaches nobody. The last argument names each case by its text, so the texts must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerAdSlotTest,
    ::testing::Values(AdCase{"signed_out", User::SignedOut, true, {"pause", "close"}, Outcome::Loads, false, false, 0},
                      AdCase{"ads_off", User::AdsOff, true, {"pause", "close"}, Outcome::Loads, false, false, 0},
                      AdCase{"pause", User::AdsOn, true, {"pause"}, Outcome::Loads, true, false, 2},
                      AdCase{"pause_fails", User::AdsOn, true, {"pause"}, Outcome::Fails, false, false, 2},
                      AdCase{"close", User::AdsOn, true, {"close"}, Outcome::Loads, false, true, 1},
                      AdCase{"pause_then_close", User::AdsOn, true, {"pause", "close"}, Outcome::Loads, false, true, 1},
                      AdCase{"failure_after_close", User::AdsOn, true, {"close"}, Outcome::Fails, false, false, 1},
                      AdCase{"no_delegate", User::AdsOn, false, {"close"}, Outcome::Loads, false, false, 1}),
    [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.what); });

}  // namespace player_ad_slot_test
}  // namespace playertest
