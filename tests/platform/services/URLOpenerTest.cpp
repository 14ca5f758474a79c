/*
 * Checks which addresses the shared URL opener says it can open, before and after schemes are
 * installed, and what it records and hands on when told to open one. Both tests use the one object
 * from `URLOpener::shared()`. The second expects "mqqapi" to be refused although the first
 * installs it, so installed schemes must not carry over from one test to the next.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/services/InstalledApps.h"
#include "platform/services/URLOpener.h"
#include "tests/platform/services/ServicesFixture.h"

namespace url_opener_test {

using services_fixture::ServicesTest;
using namespace services;

TEST_F(ServicesTest, URLOpenerAnswersByInstalledScheme) {
    auto& opener = URLOpener::shared();
    const std::string card = "mqqapi://card/show_pslcard?src_type=internal&uin=123&key=abc&card_type=group";
    const struct {
        std::string url;
        bool before;
        bool after;  // once "mqqapi" and "vlrmain" are installed
    } cases[] = {
        {"http://www.example.cn/a", true, true},
        {"HTTPS://www.example.cn", true, true},
        {card, false, true},
        {"VlrMain://unit?unitId=7", false, true},
        {"vlrmain://", false, true},
        {"://", false, false},
        {"", false, false},
        {"mqqapi://card?uin=1 2", false, false},  // a blank is not allowed in a URL
        {"mqqapi://card?name=群", false, false},  // nor is an unescaped non-ASCII character
        {"1mqqapi://card", false, false},
    };
    // This pass must run before the installs below. The web addresses pass in both rounds without
    // being installed, and the malformed ones fail in both, so an installed scheme does not excuse
    // a bad address.
    for (const auto& c : cases) EXPECT_EQ(opener.canOpenURL(c.url), c.before) << c.url;
    opener.addInstalledScheme("mqqapi");
    // Installed in capitals but asked for as "VlrMain" and "vlrmain": the comparison has to ignore
    // case on both sides.
    opener.addInstalledScheme("VLRMAIN");
    for (const auto& c : cases) EXPECT_EQ(opener.canOpenURL(c.url), c.after) << c.url;

    EXPECT_TRUE(opener.openURL(card));
    EXPECT_FALSE(opener.openURL("itms-apps://itunes.example/app/id1"));
    // A refused address is recorded too, with false as its result.
    EXPECT_EQ(opener.openedURLs(),
              (std::vector<OpenedURL>{{card, true}, {"itms-apps://itunes.example/app/id1", false}}));
}

// The desktop's handler (the window program's) gets each address opened, and only those.
TEST_F(ServicesTest, URLOpenerHandsOpenedAddressesToTheDesktop) {
    std::vector<std::string> handed;
    URLOpener::setDesktopHandler([&](const std::string& url) { handed.push_back(url); });
    struct Unset {
        // The handler holds a reference to `handed`. `unset` is declared later and so destroyed
        // first, which removes the handler while the vector still exists.
        ~Unset() { URLOpener::setDesktopHandler(nullptr); }
    } unset;
    auto& opener = URLOpener::shared();
    EXPECT_TRUE(opener.openURL("http://www.example.cn/a"));
    EXPECT_FALSE(opener.openURL("mqqapi://card/show"));
    EXPECT_FALSE(opener.openURL("not a url"));
    EXPECT_EQ(handed, std::vector<std::string>{"http://www.example.cn/a"});
}

}  // namespace url_opener_test
