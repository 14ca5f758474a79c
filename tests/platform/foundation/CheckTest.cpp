// The checks of the code's own promises: a failed check, and a call off the main thread to what
// must run on it, abort with the file and line in a build with checks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/Check.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/media/Player.h"
#include "platform/net/DownloadOperation.h"
#include "platform/services/Keychain.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/View.h"

namespace check_test {

// Runs `call` on a thread of its own and waits for it.
void offMainThread(const std::function<void()>& call) { std::thread(call).join(); }

struct MainThreadCase {
    const char* what;
    std::function<void()> call;
};

class CheckDeathTest : public ::testing::TestWithParam<MainThreadCase> {
protected:
    void SetUp() override {
#ifndef VELLORA_CHECKS
        GTEST_SKIP() << "this build has no checks";
#endif
        // The child process runs the test from its start: no other thread of this one is copied.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_P(CheckDeathTest, AMainThreadOnlyCallFromAnotherThreadAborts) {
    const auto& c = GetParam();
    EXPECT_TRUE(foundation::isMainThread());
    EXPECT_DEATH(offMainThread(c.call), "check failed: ::foundation::isMainThread\\(\\)");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CheckDeathTest,
    ::testing::Values(
        MainThreadCase{"run_loop_schedule", [] { foundation::RunLoop::main().schedule(1.0, [] {}); }},
        MainThreadCase{"run_loop_cancel", [] { foundation::RunLoop::main().cancel(1); }},
        MainThreadCase{"view_add_subview", [] { ui::View().addSubview(std::make_shared<ui::View>()); }},
        MainThreadCase{"notification_post",
                       [] { foundation::NotificationCenter::defaultCenter().post("name", nullptr); }},
        MainThreadCase{"keyed_perform_request", [] { foundation::cancelPreviousPerformRequestsWithTarget(nullptr); }},
        MainThreadCase{"player_create", [] { media::Player::create(); }},
        MainThreadCase{"download_operation_make",
                       [] { net::DownloadOperation::make({"http://127.0.0.1/video.mp4"}, "video.mp4"); }},
        MainThreadCase{"keychain", [] { services::Keychain::shared(); }},
        MainThreadCase{"url_opener", [] { services::URLOpener::shared().openURL("https://example.com"); }}),
    [](const ::testing::TestParamInfo<MainThreadCase>& info) { return std::string(info.param.what); });

TEST(CheckTest, AFailedCheckNamesItsConditionFileAndLine) {
#ifndef VELLORA_CHECKS
    GTEST_SKIP() << "this build has no checks";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    [[maybe_unused]] const int answer = 41;
    EXPECT_DEATH(VELLORA_CHECK(answer == 42), "CheckTest\\.cpp:[0-9]+: check failed: answer == 42");
    VELLORA_CHECK(answer == 41);
}

}  // namespace check_test
