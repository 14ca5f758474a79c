// The console's network switch: `network none|wifi|cellular` sets what the reachability monitor
// reports and posts its change, and offline the app's requests fail as they do without a network.
#include <sstream>

#include "app/AppConsole.h"
#include "platform/foundation/Reachability.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace console_network_test {

using foundation::NetworkStatus;
using foundation::Reachability;

class ConsoleNetworkTest : public AppTest {
protected:
    std::ostringstream out;
    AppConsole console{out, [] {}};
};

TEST_F(ConsoleNetworkTest, TheSwitchPostsItsChangeAndOfflineARequestFailsAsOffline) {
    defaults().setBool(IsFirstLaunchKey, false);
    launchToRoot();
    waitForRequests(kHomeCategoriesPath, 1);
    settle();
    ASSERT_EQ(Reachability::shared().status(), NetworkStatus::ViaWiFi);
    recordNotifications({foundation::ReachabilityChangedNotification});

    ASSERT_TRUE(console.execute("network none"));
    EXPECT_TRUE(Reachability::shared().isOffline());
    EXPECT_EQ(posted, std::vector<std::string>{foundation::ReachabilityChangedNotification});
    // A pull on the home page asks again; the request fails as offline.
    ASSERT_TRUE(console.execute("pull"));
    advance(0.5);
    EXPECT_EQ(toast(), "网络连接失败,请检查网络连接");
    advance(1.5);

    ASSERT_TRUE(console.execute("network cellular"));
    ASSERT_TRUE(console.execute("network cellular"));  // unchanged: not posted again
    EXPECT_TRUE(Reachability::shared().isReachableViaWWAN());
    EXPECT_EQ(posted.size(), 2u);
    ASSERT_TRUE(console.execute("pull"));
    advance(1.0);
    EXPECT_EQ(toast(), std::nullopt);

    out.str("");
    EXPECT_FALSE(console.execute("network"));
    EXPECT_FALSE(console.execute("network 4g"));
    EXPECT_EQ(out.str(),
              "error: network needs none, wifi or cellular\nerror: network needs none, wifi or cellular: network 4g\n");
    EXPECT_TRUE(Reachability::shared().isReachableViaWWAN());
}

}  // namespace console_network_test
}  // namespace apptest
