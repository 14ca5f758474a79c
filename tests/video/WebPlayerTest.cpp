// The web player: its signed embed address (a table on a fixed clock and key), its opening and
// closing on the virtual clock, and the local study history it writes while nobody is signed in.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"
#include "shell/ZRKeys.h"
#include "tests/harness/ScreenHarness.h"
#include "video/LocalStudyHistory.h"
#include "video/WebPlayerViewController.h"

namespace web_player_test {

using foundation::Json;

constexpr char kKey[] = "0123456789abcdef0123456789abcdef";
// A quarter has an exact binary form, so the stamp prints as 1800000000.250000 without a rounding
// error in its six decimals.
constexpr double kStamp = 1800000000.25;

VideoEntity video(const std::string& id, const std::string& youku = "XNjA1") {
    VideoEntity entity;
    entity.video_id = id;
    entity.video_title = "视频" + id;
    entity.youku_id = youku;
    return entity;
}

class WebPlayerTest : public testsupport::ScreenHarness {
protected:
    // The harness is set up first. Then two fields of the current settings are replaced and the
    // rest kept, before any player reads them.
    void SetUp() override {
        ScreenHarness::SetUp();
        auto settings = services::Settings::current();
        settings.embedHost = "http://embed.example";
        settings.embedSigningKey = kKey;
        services::Settings::setCurrent(settings);
        // The earlier sink is kept so that TearDown can put it back; this one writes into a member
        // of the fixture.
        previousSink = foundation::setLogSink([this](const std::string& line) { logged.push_back(line); });
        for (const char* name : {OpenLandscapeNotificaion, CloseLandscapeNotificaion}) {
            // Each observer captures its own copy of the name, so heard lists the notifications in
            // the order they were posted.
            tokens.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const foundation::Notification&) { heard.emplace_back(name); }));
        }
    }
    void TearDown() override {
        // The sink refers to this fixture and must be gone before the object is destroyed.
        foundation::setLogSink(previousSink);
        ScreenHarness::TearDown();
    }
    static void signIn(const std::string& id = "u1") {
        foundation::UserDefaults::standard().setObject(UserDefaultLoginInfoKey, Json{{"user_id", id}});
    }
    // Presents the player over a plain screen, as the video lists do.
    std::shared_ptr<WebPlayerViewController> present(const VideoEntity& entity) {
        auto player = WebPlayerViewController::webPlayerViewControllerWithVideoEntity(entity);
        opener->presentViewController(player, false);
        settle();
        return player;
    }
    void pressBack(WebPlayerViewController& player) {
        auto item = player.toolBar()->items().at(0);
        // The assertion leaves this helper alone, not the calling test, so after a wrong title the
        // test goes on without the button having been pressed.
        ASSERT_EQ(item->title(), "返回");
        item->sendAction();
        settle();
    }

    // This runs while the fixture is being constructed, after the harness base but before SetUp.
    std::shared_ptr<ui::ViewController> opener = show(std::make_shared<ui::ViewController>());
    foundation::LogSink previousSink;
    std::vector<std::string> logged;
    std::vector<std::string> heard;
    std::vector<foundation::ObserverToken> tokens;
};

TEST(WebPlayerAddressTest, TheEmbedAddressIsSignedAndItsValuesEncoded) {
    // The digest covers the raw id, the stamp and the key, joined by underscores. The user's id is
    // not part of it, so the first two cases share one digest.
    const std::string digest = Expand::MD5Hash(std::string("XNjA1_1800000000.250000_") + kKey);
    struct Case {
        const char* name;
        std::string youku;
        std::optional<std::string> uid;
        std::string expected;
    };
    // In the last case the id holds characters with a meaning in a query. They are encoded in the
    // address, & as %26 and = as %3D, so vid stays one field, while the digest is still taken over
    // the id as it was before encoding.
    const Case cases[] = {
        {"signed out", "XNjA1", std::nullopt,
         "http://embed.example/player/youkuplayer.html?vid=XNjA1&embsig=1_1800000000.250000_" + digest},
        {"signed in: the user's id last", "XNjA1", "u 1&x",
         "http://embed.example/player/youkuplayer.html?vid=XNjA1&embsig=1_1800000000.250000_" + digest +
             "&uid=u%201%26x"},
        {"an id that would add fields", "a&uid=9 /b", std::nullopt,
         "http://embed.example/player/youkuplayer.html?vid=a%26uid%3D9%20%2Fb&embsig=1_1800000000.250000_" +
             Expand::MD5Hash(std::string("a&uid=9 /b_1800000000.250000_") + kKey)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebPlayerViewController::embedAddress("http://embed.example", c.youku, kStamp, kKey, c.uid),
                  c.expected);
    }
    // Cutting off everything up to the digest leaves the digest alone, because without a user id
    // nothing follows it. A whole number of seconds is still written with six decimals.
    EXPECT_EQ(Expand::MD5Hash("XNjA1_1800000000.000000_00000000000000000000000000000000"),
              WebPlayerViewController::embedAddress("h", "XNjA1", 1800000000.0, "00000000000000000000000000000000",
                                                    std::nullopt)
                  .substr(std::string("h/player/youkuplayer.html?vid=XNjA1&embsig=1_1800000000.000000_").size()))
        << "the digest of the raw id, the stamp with six decimals and the key";
}

TEST_F(WebPlayerTest, OpensTurnedWithItsFramesAndLoadsTheSignedAddress) {
    signIn("u7");
    // Read before the player opens, because the expected address is signed with the moment of
    // opening and settling may move the clock on.
    const double now = foundation::RunLoop::main().now();
    auto player = present(video("v1"));
    EXPECT_EQ(player->title(), "视频v1");
    EXPECT_EQ(heard, (std::vector<std::string>{OpenLandscapeNotificaion}));
    EXPECT_EQ(player->toolBar()->frame(), (ui::Rect{0, 20, 320, 44}));
    // The page starts where the bar ends, 20 + 44 = 64, and takes the remaining height, 320 - 64 =
    // 256.
    EXPECT_EQ(player->playerView()->frame(), (ui::Rect{0, 64, 320, 320 - 64}));
    // Turned to landscape, the bar and the page span the screen's width; the page reaches the bottom.
    player->view().setFrame({0, 0, 568, 320});
    player->view().layoutIfNeeded();
    EXPECT_EQ(player->toolBar()->frame(), (ui::Rect{0, 20, 568, 44}));
    EXPECT_EQ(player->playerView()->frame(), (ui::Rect{0, 64, 568, 320 - 64}));
    EXPECT_TRUE(player->playerView()->allowsInlineMediaPlayback());
    EXPECT_FALSE(player->playerView()->mediaPlaybackRequiresUserAction());
    EXPECT_EQ(player->preferredInterfaceOrientationForPresentation(), ui::InterfaceOrientation::LandscapeRight);
    ASSERT_EQ(player->playerView()->requestedURLs().size(), 1u);
    EXPECT_EQ(player->playerView()->requestedURLs()[0],
              WebPlayerViewController::embedAddress("http://embed.example", "XNjA1", now, kKey, "u7"));
    int showing = 0;
    for (const auto& hud : ui::ProgressHUD::allHUDsForView(player->view())) {
        // The list may also hold overlays that are already hidden, so those on show are counted:
        // exactly one.
        if (!hud->isShowing()) continue;
        ++showing;
        EXPECT_TRUE(hud->labelText().empty()) << "an overlay without text";
    }
    EXPECT_EQ(showing, 1);
    EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey(LocalStudyHistoryVideoIdKey))
        << "signed in: no local history";

    // No line may carry a query, the key or the user's id. The search after the loop shows that
    // the address was logged, cut before its query, so the loop had something to look at.
    for (const auto& line : logged) {
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        EXPECT_EQ(line.find("u7"), std::string::npos) << line;
    }
    EXPECT_NE(std::find(logged.begin(), logged.end(), "url :http://embed.example/player/youkuplayer.html"),
              logged.end());
}

TEST_F(WebPlayerTest, BackWaitsForTheLoadToEndThenCloses) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed load" : "finished load");
        // Both rounds share one fixture, so the notifications of the first must not count in the
        // second.
        heard.clear();
        auto player = present(video("v1"));
        // The page has been asked for but its load has not ended, so this press has no effect. It
        // posts no closing notification either, as the list at the end of the round shows.
        pressBack(*player);
        EXPECT_EQ(opener->presentedViewController(), player.get()) << "back ignored while loading";
        EXPECT_FALSE(player->canBack());
        // The load is driven by hand. Either ending, finished or failed, frees the back button and
        // hides the overlay.
        player->playerView()->startLoad();
        if (fails) {
            player->playerView()->failLoad(foundation::Error{ui::kWebViewErrorDomain, -1009, "offline"});
        } else {
            player->playerView()->finishLoad();
        }
        settle();
        EXPECT_TRUE(player->canBack());
        for (const auto& hud : ui::ProgressHUD::allHUDsForView(player->view())) EXPECT_FALSE(hud->isShowing());
        EXPECT_EQ(toast(), std::nullopt) << "a failed load says nothing";
        pressBack(*player);
        EXPECT_EQ(opener->presentedViewController(), nullptr);
        EXPECT_EQ(heard, (std::vector<std::string>{OpenLandscapeNotificaion, CloseLandscapeNotificaion}));
    }
}

TEST_F(WebPlayerTest, PlayingSignedOutKeepsEachVideoOnceInBothLists) {
    struct Case {
        const char* name;
        Json entities;  // stored before; null: nothing
        Json ids;
        std::vector<std::string> opened;
        std::vector<std::string> idsAfter;
    };
    auto entry = [](const char* id) { return Json{{"video_id", id}, {"video_title", std::string("t") + id}}; };
    // The two lists may disagree at the start. With records a and b but no ids, opening v1 leaves
    // a, b, v1 in both. With ids a and b but a record for a alone, opening b adds the missing
    // record without repeating the id. A video opened again keeps its place.
    const Case cases[] = {
        {"an empty store", nullptr, nullptr, {"v1"}, {"v1"}},
        {"one video twice", nullptr, nullptr, {"v1", "v1"}, {"v1"}},
        {"three videos in order", nullptr, nullptr, {"v3", "v1", "v2"}, {"v3", "v1", "v2"}},
        {"the id list missing", Json::array({entry("a"), entry("b")}), nullptr, {"v1"}, {"a", "b", "v1"}},
        {"the id list shorter",
         Json::array({entry("a"), entry("b")}),
         Json::array({"a"}),
         {"b", "v1"},
         {"a", "b", "v1"}},
        {"the records shorter", Json::array({entry("a")}), Json::array({"a", "b"}), {"b"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before stored, since the store outlives a single round.
        LocalStudyHistory::clear();
        auto& defaults = foundation::UserDefaults::standard();
        // A null leaves the key unset, which differs from storing an empty list.
        if (!c.entities.is_null()) defaults.setObject(LocalStudyHistoryEntityKey, c.entities);
        if (!c.ids.is_null()) defaults.setObject(LocalStudyHistoryVideoIdKey, c.ids);
        for (const auto& id : c.opened) {
            auto player = present(video(id));
            // Closes the player directly, since its back button is ignored until a load ends and
            // none is run here. The history is therefore written without the page ever finishing.
            player->dismissViewControllerAnimated(false);
            settle();
        }
        foundation::UserDefaults::resetStandard();  // what was written out
        EXPECT_EQ(LocalStudyHistory::videoIds(), c.idsAfter);
        std::vector<std::string> recordIds;
        // A record without an id becomes an empty string, so it fails the comparison instead of
        // being passed over.
        for (const auto& e : LocalStudyHistory::entities()) recordIds.push_back(e.video_id.value_or(""));
        EXPECT_EQ(recordIds, c.idsAfter) << "parallel lists";
    }
}

}  // namespace web_player_test
