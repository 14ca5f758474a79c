/*
 * Checks that a status set on the shared reachability object reaches observers as a notification
 * carrying the status name, and that names and status values convert both ways.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "tests/platform/foundation/FoundationFixture.h"

namespace reachability_test {

using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, ANetworkChangeIsPostedOnceWithItsStateAndMonitoringKeepsAStateSetBefore) {
    auto& reach = foundation::Reachability::shared();
    std::vector<std::string> heard;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        foundation::ReachabilityChangedNotification, [&](const foundation::Notification& n) {
            EXPECT_EQ(n.object, &reach);
            heard.push_back((*n.userInfo)["status"].get<std::string>());
        });
    // The test needs a starting status other than NotReachable, since a repeated status posts
    // nothing and "none" would then be missing from the list.
    reach.setStatus(foundation::NetworkStatus::NotReachable);
    reach.setStatus(foundation::NetworkStatus::NotReachable);  // no change, no notification
    // Starting to monitor must not overwrite the offline state set just above, nor post a
    // notification of its own: the list below has no extra entry.
    reach.startMonitoring();
    EXPECT_TRUE(reach.isOffline());
    reach.setStatus(foundation::NetworkStatus::ViaCellular);
    reach.setStatus(foundation::NetworkStatus::ViaWiFi);
    EXPECT_EQ(heard, (std::vector<std::string>{"none", "cellular", "wifi"}));

    for (const auto* name : {"none", "wifi", "cellular"})
        EXPECT_STREQ(foundation::networkStatusName(*foundation::networkStatusNamed(name)), name);
    // Names match exactly: a different case or a trailing space gives an empty result, not a
    // nearest match.
    for (const auto* name : {"unknown", "", "WiFi", "wifi "})
        EXPECT_FALSE(foundation::networkStatusNamed(name)) << name;
}

}  // namespace reachability_test
