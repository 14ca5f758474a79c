// The two-day rule measures the time the student really spent without a reply: replies received
// while the wall clock stood a year behind do not sign out once it comes right, and a stamp in the
// future counts as now.
#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace clock_jump_test {

constexpr double kYear = 365.0 * 86400;

class ClockJumpTest : public AppTest {
protected:
    void leaveAndReturn() {
        ui::Application::shared().enterBackground();
        ui::Application::shared().enterForeground();
    }
    Json signedIn() const { return Json{{"user_id", "U1"}, {"nickname", "Li"}}; }
};

TEST_F(ClockJumpTest, RepliesStampedByAClockAYearBehindDoNotSignOutWhenItComesRight) {
    service().setReply(kLaunchPath, {200, "text/html", dataReply(Json::object())});
    launchToRoot();
    defaults().setObject(UserDefaultLoginInfoKey, signedIn());
    loop().setWallClockOffset(-kYear);
    leaveAndReturn();  // the launch request, answered while the clock stands behind
    waitForRequests(kLaunchPath, 2);
    waitForReplies();
    ASSERT_LT(defaults().doubleForKey(S_Request_Time), loop().now() - kYear + 60);

    loop().setWallClockOffset(0);
    leaveAndReturn();
    waitForReplies();
    EXPECT_EQ(defaults().dictionaryForKey(UserDefaultLoginInfoKey).value("user_id", ""), "U1");
}

TEST_F(ClockJumpTest, AStampInTheFutureCountsAsNow) {
    launchToRoot();
    defaults().setObject(UserDefaultLoginInfoKey, signedIn());
    defaults().setInteger(S_Request_Time, static_cast<std::int64_t>(loop().wallNow() + kYear));
    defaults().removeObjectForKey(S_Request_Boot);
    EXPECT_EQ(AppDelegate::dayTime(), 0.0);
    leaveAndReturn();
    waitForReplies();
    EXPECT_EQ(defaults().dictionaryForKey(UserDefaultLoginInfoKey).value("user_id", ""), "U1");
}

}  // namespace clock_jump_test
}  // namespace apptest
