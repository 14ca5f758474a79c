// The console's network switch: `network none|wifi|cellular` sets what the reachability monitor
// reports and posts its change, and offline the app's requests fail as they do without a network.
#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "app/AppConsole.h"
#include "core/providers/GetHomeCategoryListProvider.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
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

// `latency MOST SEED`: each reply comes within MOST seconds of its request, later than at once,
// the same for the same seed; `latency 0` brings them at once again.
TEST_F(ConsoleNetworkTest, LatencyHoldsEachReplyBackWithinItsMostAndZeroEndsIt) {
    service().setReply(kHomeCategoriesPath, {200, "text/html", R"({"data":{}})"});
    std::vector<double> came;
    std::vector<std::shared_ptr<GetHomeCategoryListProvider>> sent;
    const auto send = [&](int count) {
        came.clear();
        const double start = foundation::RunLoop::main().now();
        for (int i = 0; i < count; ++i) {
            sent.push_back(std::make_shared<GetHomeCategoryListProvider>());
            sent.back()->requestGetHomeCategoryListHandler(
                [&came, start](const foundation::Result<HomeCategoryModel>&) {
                    came.push_back(foundation::RunLoop::main().now() - start);
                });
        }
    };
    ASSERT_TRUE(console.execute("latency 2 7"));
    send(8);
    advance(2.5);
    ASSERT_EQ(came.size(), 8u);
    const auto [soonest, latest] = std::minmax_element(came.begin(), came.end());
    EXPECT_GT(*latest, 0.5);
    EXPECT_LE(*latest, 2.0);
    EXPECT_LT(*soonest, *latest);
    const std::vector<double> first = came;
    ASSERT_TRUE(console.execute("latency 2 7"));
    send(8);
    advance(2.5);
    EXPECT_EQ(came, first) << "the same seed, the same delays";

    ASSERT_TRUE(console.execute("latency 0"));
    send(1);
    waitForReplies();
    EXPECT_EQ(came, std::vector<double>{0.0});

    out.str("");
    EXPECT_FALSE(console.execute("latency"));
    EXPECT_FALSE(console.execute("latency 61"));
    EXPECT_EQ(out.str(),
              "error: latency needs MOST seconds from 0 to 60 and an optional whole SEED\n"
              "error: latency needs MOST seconds from 0 to 60 and an optional whole SEED: latency 61\n");
}

}  // namespace console_network_test
}  // namespace apptest
