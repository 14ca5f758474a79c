// The loading screen: its built-in picture, the launch picture from the service, and the two
// forms of the stored user record its reply writes.
#include "app/LoadingViewController.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Expand.h"
#include "platform/ui/FontEngine.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/ZRBaseViewController.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace loading_screen_test {

// Launches the application against a scripted service and checks what the loading screen shows and
// what the reply leaves in the stored user record. Screen metrics, stored defaults and the reply
// are all set before launch(), so that the screen and its request start from them. From then on
// the tests move the run loop by hand: after one second the loading screen is still up, and after
// three it has handed over to the root screen. Once that happens loading() gives null, because the
// root is no longer of its type.
class LoadingScreenTest : public AppTest {
protected:
    LoadingViewController* loading() const { return dynamic_cast<LoadingViewController*>(root()); }
    // Gives "" when the loading screen, its image view or its image is absent, so a missing
    // picture fails a comparison instead of crashing the test.
    std::string pictureName() const {
        auto* screen = loading();
        if (!screen || !screen->loadImageView() || !screen->loadImageView()->image()) return "";
        return screen->loadImageView()->image()->name();
    }
    // Has to run before launch(), which sends the request. The reply carries open_ad beside any
    // address, so the storing of flags can be checked even when the address is refused.
    void replyLaunchImage(const std::string& address) {
        service().setReply(kLaunchPath, {200, "text/html", dataReply({{"launch_image", address}, {"open_ad", true}})});
    }
};

// Height is in points, on a width fixed at 320. 568 at scale 2 makes 1136 pixels and 480 at scale
// 2 makes 960, the numbers in the picture names; but 480 at scale 1 also expects loading960, so
// the name is not simply height times scale.
struct PictureCase {
    double height;
    double scale;
    const char* picture;
};

class LoadingPicture : public LoadingScreenTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(LoadingPicture, ChosenByScreenHeightAndScale) {
    const auto [height, scale, picture] = GetParam();
    foundation::Screen::setBounds({320, height});
    foundation::Screen::setScale(scale);
    launch();
    EXPECT_EQ(pictureName(), picture);
    // The picture fills the screen.
    ASSERT_NE(loading(), nullptr);
    // Forces the pending layout, so the frames compared next are the final ones.
    loading()->view().layoutIfNeeded();
    EXPECT_EQ(loading()->loadImageView()->frame(), loading()->view().bounds());
}

INSTANTIATE_TEST_SUITE_P(Screens, LoadingPicture,
                         ::testing::Values(PictureCase{568, 2.0, "loading1136"},
                                           // The status bar is hidden, so the application frame
                                           // is the whole screen.
                                           PictureCase{568, 3.0, "loadingImage"}, PictureCase{480, 2.0, "loading960"},
                                           PictureCase{480, 1.0, "loading960"}, PictureCase{667, 2.0, "loadingImage"}));

// `loaded` tells whether the address is expected to become the image view's URL.
struct AddressCase {
    std::string address;
    bool loaded;
};

class LaunchPictureAddress : public LoadingScreenTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(LaunchPictureAddress, OnlyWebAddressesAreLoaded) {
    const auto& [address, loaded] = GetParam();
    replyLaunchImage(address);
    launch();
    auto* screen = loading();
    ASSERT_NE(screen, nullptr);
    // One second stays inside the screen's three, so `screen` is still the root while the reply is
    // awaited.
    loop().advance(1.0);
    waitForRequests(kLaunchPath, 1);

    auto& picture = *screen->loadImageView();
    // An accepted address must come back exactly as sent, with HTTPS still in capitals; a refused
    // one leaves the URL empty.
    EXPECT_EQ(picture.imageURL(), loaded ? address : "");
    ASSERT_TRUE(picture.image());
    EXPECT_EQ(picture.image()->name(), "loading1136") << "the built-in picture shows until one arrives";
    if (loaded) {
        EXPECT_EQ(picture.placeholderImage()->name(), "loading1136");
    }
    // The reply sent true and the record holds the number 1.
    EXPECT_EQ(storedRecord().at("open_ad"), 1) << "the flags are stored whatever the address";
}

// The accepted schemes are http and https in either case. The refused addresses cover an empty
// text, other schemes and a bare file name with no scheme.
INSTANTIATE_TEST_SUITE_P(Addresses, LaunchPictureAddress,
                         ::testing::Values(AddressCase{"http://127.0.0.1/launch.jpg", true},
                                           AddressCase{"HTTPS://cdn.example/launch.png", true}, AddressCase{"", false},
                                           AddressCase{"ftp://cdn.example/launch.png", false},
                                           AddressCase{"file:///etc/passwd", false},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"launch.png", false}));

TEST_F(LoadingScreenTest, FailedRequestKeepsThePictureAndTheRecordAndStillHandsOver) {
    // The seeded open_ad is 0, so the comparison with the whole record below would catch a failed
    // reply that still wrote its flags.
    const Json user = {{"user_id", "U1"}, {"open_ad", 0}};
    defaults().setObject(UserDefaultLoginInfoKey, user);
    service().setReply(kLaunchPath, {503, "text/html", ""});
    launch();
    auto* screen = loading();
    loop().advance(1.0);
    waitForRequests(kLaunchPath, 1);
    EXPECT_EQ(screen->loadImageView()->imageURL(), "");
    EXPECT_EQ(storedRecord(), user);
    // One HUD belongs to the loading screen itself; an error toast would make it two.
    EXPECT_EQ(ui::ProgressHUD::allHUDsForView(screen->view()).size(), 1u) << "no toast";
    // With the second already spent this reaches three seconds, when the handover is due whether
    // or not the request succeeded.
    loop().advance(2.0);
    EXPECT_NE(rootScreen(), nullptr);
}

TEST_F(LoadingScreenTest, SignedOutDeviceGetsARecordWithoutAUser) {
    replyLaunchImage("");
    launchToRoot();
    const Json record = storedRecord();
    // Stops here if nothing was stored, since at() below throws on a value that is not an object.
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.at("user_id"), "");
    EXPECT_EQ(record.at("nickname"), "") << "absent texts are stored as empty texts";
    EXPECT_EQ(record.at("open_ad"), 1);
    EXPECT_EQ(record.at("is_visitor"), 0) << "yes/no fields are numbers";
    // islogin() answers true while nobody is signed in and false for a signed-in user, as the next
    // test expects; read it that way round.
    EXPECT_TRUE(UserSession::islogin()) << "still signed out";
    ASSERT_TRUE(UserSession::getUserInfoEntity());
    EXPECT_TRUE(UserSession::getUserInfoEntity()->open_ad);
}

TEST_F(LoadingScreenTest, SignedInUserKeepsEveryOtherField) {
    // Text, number and flag fields all get values of their own, so a field lost when the reply is
    // merged in shows up.
    UserInfoEntity user;
    user.user_id = "U7";
    user.nickname = "小明";
    user.avatar = "http://127.0.0.1/a.png";
    user.level = 4;
    user.should_bind = true;
    UserSession::saveUserInfoEntity(user);
    replyLaunchImage("");
    launchToRoot();

    auto stored = UserSession::getUserInfoEntity();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(UserSession::islogin());
    // The expected record is a copy with only open_ad changed, and it is compared whole.
    UserInfoEntity expected = user;
    expected.open_ad = true;
    EXPECT_EQ(*stored, expected);
}

// The loading screen is laid out before the drawing libraries are loaded (they load on a thread
// during its three seconds): every character its texts measure has its advance known ahead.
TEST_F(LoadingScreenTest, ItsTextsAreMeasuredWithAdvancesKnownAhead) {
    launch();
    ASSERT_NE(loading(), nullptr);
    int texts = 0;
    // A lambda cannot call itself by name while its type is being deduced, so it receives itself
    // as `self`.
    const auto walk = [&](const auto& self, const ui::View& view) -> void {
        if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
            ++texts;
            const std::string& text = label->text();
            // The loop has no step of its own: decodeUtf8 moves pos past the character it read,
            // three bytes for a Chinese one. `at` keeps the start so the failure message can quote
            // that character.
            for (std::size_t pos = 0; pos < text.size();) {
                const std::size_t at = pos;
                const char32_t cp = text::decodeUtf8(text, pos);
                EXPECT_TRUE(ui::FontEngine::knownAdvance(cp, label->font()))
                    << "\"" << text.substr(at, pos - at) << "\" of \"" << text << "\" in "
                    << label->font().description() << " is not in resources/font_advances.json";
            }
        }
        for (const auto& sub : view.subviews()) self(self, *sub);
    };
    walk(walk, loading()->view());
    // Without this the test would pass on a screen where no text was found.
    EXPECT_GT(texts, 0) << "the screen's overlay has its text";
}

}  // namespace loading_screen_test
}  // namespace apptest
