/*
 * Tests the recording behind the analytics services, the pasteboard and the URL opener. Calls go
 * to shared instances, which keep a list of what they were asked to do, and the tests read those
 * lists back. The update check is the exception in timing: its answer comes through the main run
 * loop and not during the call. The last test drives four recorders far past their window to show
 * that old records are dropped while the newest stay complete and in order.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/RecordWindow.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/Services.h"
#include "platform/services/URLOpener.h"
#include "tests/platform/services/ServicesFixture.h"

namespace analytics_test {

using foundation::Json;
using foundation::RunLoop;
using services_fixture::ServicesTest;
using namespace services;

TEST_F(ServicesTest, UpdateCheckAnswersLaterOnTheRunLoop) {
    auto& analytics = PrimaryAnalytics::shared();
    std::vector<Json> answers;
    analytics.checkUpdate([&](const Json& answer) { answers.push_back(answer); });
    // Set between the two checks while neither has been answered. The first must still deliver the
    // default, so an answer is fixed when checkUpdate() is called, not when the loop delivers it.
    analytics.setUpdateAnswer(Json{{"update", true}, {"update_log", "修复问题"}});
    analytics.checkUpdate([&](const Json& answer) { answers.push_back(answer); });
    EXPECT_TRUE(answers.empty()) << "never during the call";

    RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], (Json{{"update", false}, {"update_log", ""}}));
    EXPECT_EQ(answers[1], (Json{{"update", true}, {"update_log", "修复问题"}}));
    EXPECT_EQ(analytics.calls(AnalyticsCall::Kind::UpdateCheck).size(), 2u);
}

TEST_F(ServicesTest, BothAnalyticsServicesRecordStartsPagesAndEvents) {
    auto& first = PrimaryAnalytics::shared();
    auto& second = SecondaryAnalytics::shared();
    first.startWithAppkey("0123456789abcdef01234567", 6, "");
    first.setAppVersion("1.5.0");
    second.startWithAppId("0123456789ABCDEF0123456789ABCDEF", "AppStore");
    second.setLogEnabled(false);
    EXPECT_TRUE(first.isStarted());
    EXPECT_TRUE(second.isStarted());
    EXPECT_FALSE(second.isLogEnabled());
    EXPECT_EQ(first.calls(AnalyticsCall::Kind::Start)[0].reportPolicy, 6);
    EXPECT_EQ(second.calls(AnalyticsCall::Kind::Start)[0].channel, "AppStore");

    // Both are driven through their common base, so page views must be recorded alike whichever
    // service is behind the pointer.
    for (AnalyticsService* service :
         {static_cast<AnalyticsService*>(&first), static_cast<AnalyticsService*>(&second)}) {
        service->beginLogPageView("LoginViewController");
        service->endLogPageView("LoginViewController");
    }
    first.event("UserLogin");
    first.event("PlayVideo", {{"VideoId", "42"}, {"VideoTitle", "化学变化"}});
    second.trackEvent("PlayVideo", "", {{"VideoId", "42"}, {"VideoTitle", "化学变化"}});
    second.trackEvent("Share", "视频信息", {{"VideoID", "42"}});

    const std::vector<AnalyticsCall> pages = {makeAnalyticsCall(AnalyticsCall::Kind::PageBegin, "LoginViewController"),
                                              makeAnalyticsCall(AnalyticsCall::Kind::PageEnd, "LoginViewController")};
    for (const auto* service : {static_cast<AnalyticsService*>(&first), static_cast<AnalyticsService*>(&second)}) {
        std::vector<AnalyticsCall> seen;
        // Starts and events share the same list, so they are filtered out first. Comparing whole
        // records in order then also proves that the begin comes before the end.
        for (const auto& call : service->calls()) {
            if (call.kind == AnalyticsCall::Kind::PageBegin || call.kind == AnalyticsCall::Kind::PageEnd) {
                seen.push_back(call);
            }
        }
        EXPECT_EQ(seen, pages);
    }
    EXPECT_EQ(first.events(),
              (std::vector<AnalyticsCall>{makeAnalyticsCall(AnalyticsCall::Kind::Event, "UserLogin"),
                                          makeAnalyticsCall(AnalyticsCall::Kind::Event, "PlayVideo", "",
                                                            {{"VideoId", "42"}, {"VideoTitle", "化学变化"}})}));
    ASSERT_EQ(second.events().size(), 2u);
    EXPECT_EQ(second.events()[1].label, "视频信息");
    EXPECT_EQ(second.events()[1].attributes, (AnalyticsAttributes{{"VideoID", "42"}}));

    // One line naming the event is enough; the log's wording is left open. The identifiers passed
    // at start must not appear in any line.
    bool logged = false;
    for (const auto& line : logLines()) logged = logged || line.find("PlayVideo") != std::string::npos;
    EXPECT_TRUE(logged);
    expectNoLogLineContains({"0123456789abcdef01234567", "0123456789ABCDEF0123456789ABCDEF"});
}

TEST_F(ServicesTest, RecordersKeepAWindowOfTheRecentCallsOnALongRun) {
    // Puts recorders with different interfaces behind one shape, so a single loop can test them.
    // call makes one record under the given name, and recorded reads the names back.
    struct Recorder {
        const char* name;
        std::function<void(const std::string&)> call;
        std::function<std::vector<std::string>()> recorded;  // names, oldest first
    };
    const auto names = [](const auto& records, auto nameOf) {
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(nameOf(r));
        return out;
    };
    const auto analyticsName = [](const AnalyticsCall& c) { return c.name; };
    const std::vector<Recorder> recorders = {
        {"first analytics", [](const std::string& n) { PrimaryAnalytics::shared().event(n); },
         [&] { return names(PrimaryAnalytics::shared().calls(), analyticsName); }},
        {"second analytics", [](const std::string& n) { SecondaryAnalytics::shared().trackEvent(n, "", {}); },
         [&] { return names(SecondaryAnalytics::shared().calls(), analyticsName); }},
        {"pasteboard", [](const std::string& n) { Pasteboard::shared().setString(n); },
         [&] { return Pasteboard::shared().writes(); }},
        {"url opener", [](const std::string& n) { URLOpener::shared().openURL("https://example.com/" + n); },
         [&] { return names(URLOpener::shared().openedURLs(), [](const OpenedURL& o) { return o.url.substr(20); }); }},
    };
    // More than twice the window, so a recorder has to drop old records and whatever it still
    // holds comes from this loop. The extra 7 stops the run from ending on an exact multiple of
    // the window.
    const std::size_t total = 5 * kRecordWindow + 7;
    for (const auto& r : recorders) {
        SCOPED_TRACE(r.name);
        for (std::size_t i = 0; i < total; ++i) r.call(std::to_string(i));
        const auto kept = r.recorded();
        // The size may float between one window and just under two, which leaves a recorder free
        // to trim in batches instead of on each call.
        EXPECT_GE(kept.size(), kRecordWindow);
        // The names are the call numbers, so the oldest one kept is total minus the number kept.
        // With a window of 10, total would be 57, and 17 kept records would have to run from 40 to
        // 56.
        EXPECT_LT(kept.size(), 2 * kRecordWindow);
        // The latest calls, in order, none missing.
        for (std::size_t k = 0; k < kept.size(); ++k) ASSERT_EQ(kept[k], std::to_string(total - kept.size() + k)) << k;
    }
}

}  // namespace analytics_test
