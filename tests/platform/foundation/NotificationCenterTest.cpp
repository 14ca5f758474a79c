/*
 * Checks delivery while observers are added and removed from inside a callback, and filtering by
 * sender. Callbacks log what they hear, and dropping a token ends its observation.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "tests/platform/foundation/FoundationFixture.h"

namespace notification_center_test {

using foundation::Json;
using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, NotificationsReachObserversInOrderWhileTheyChange) {
    foundation::NotificationCenter center;
    std::vector<std::string> heard;
    // Declared ahead of the first observer, whose callback changes both tokens by reference.
    foundation::ObserverToken second;
    foundation::ObserverToken late;
    auto first = center.addObserver("N", [&](const foundation::Notification&) {
        heard.push_back("first");
        second.reset();  // removed during delivery: not called
        late = center.addObserver("N", [&](const foundation::Notification&) { heard.push_back("late"); });
    });
    second = center.addObserver("N", [&](const foundation::Notification&) { heard.push_back("second"); });
    int sender = 0;
    auto filtered = center.addObserver(
        "N",
        [&](const foundation::Notification& n) {
            heard.push_back(n.userInfo ? (*n.userInfo)["k"].get<std::string>() : "none");
        },
        &sender);
    // The late observer joins during this delivery and must not hear it.
    center.post("N", &sender, Json{{"k", "v"}});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "v"}));
    heard.clear();
    first.reset();
    center.post("N");  // the filtered observer ignores other senders
    // With the first observer gone, nothing replaces the late one, which now hears its first
    // notification.
    EXPECT_EQ(heard, (std::vector<std::string>{"late"}));
    // The late and the filtered observers remain.
    EXPECT_EQ(center.observerCount("N"), 2u);
}

}  // namespace notification_center_test
