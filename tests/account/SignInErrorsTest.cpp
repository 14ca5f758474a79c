// Every sign-in road with a refusal and with no usable reply: the error's text as a toast, the
// screen still open, and nothing the device keeps changed.
#include "account/GuestUpInfoViewController.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace sign_in_errors_test {

// Runs a table of sign-in roads against a table of failing replies, starting from the user center
// each time. A road's closure taps its way to the submit button; the loop sets the reply first,
// then compares the toast, the top screen and the kept state, and dismisses everything for the
// next round.
class SignInErrorsTest : public SignInTest {};

TEST_F(SignInErrorsTest, ErrorsShowTheirTextAndChangeNothing) {
    struct Road {
        const char* name;
        const char* path;
        std::function<void()> submit;
        // False for the first guest, whose consent button is expected only while the device has no
        // guest row.
        bool guestRow = true;  // with a guest row on the device
    };
    const auto fillAndTap = [this](const char* button) {
        fill(0, "Someone@Example.com");
        fill(1, "secret1");
        tap(button);
    };
    const Road roads[] = {
        {"first guest", kVisitorPath,
         [this] {
             presentLogin();
             tap("游客登录");
             advance(1.0);
             tap("同意以游客身份登录");
         },
         false},
        {"returning guest", kVisitorPath,
         [this] {
             presentLogin();
             tap("游客登录");
             advance(1.0);
             tap("登录");
         }},
        {"login", kLoginPath,
         [&] {
             presentLogin();
             fillAndTap("登录");
         }},
        {"registration", kRegisterPath,
         [&] {
             presentLogin();
             tap("没有账号,立即注册");
             advance(1.0);
             fillAndTap("注册并绑定");
         }},
        {"binding", kLoginPath,
         [&] {
             center->presentViewController(
                 std::make_shared<ZRBaseNavigationViewController>(GuestUpInfoViewController::createGuestUpInfoView()),
                 true);
             advance(1.0);
             fillAndTap("确认绑定");
         }},
    };
    struct Failure {
        const char* name;
        testsupport::ServiceReply reply;
        const char* toast;
    };
    // The refusal arrives with status 200 and its error in the body, so the body decides; the
    // empty 500 gets the general network text.
    const Failure failures[] = {
        {"refusal", {200, "text/html", R"({"error_code":2001,"error_message":"账号不存在"})", 0}, "账号不存在"},
        {"no usable reply", {500, "text/html", "", 0}, "网络连接失败,请检查网络连接"},
    };

    rememberLogin("old@example.com", "oldpw1");
    signInStored(userRecord("v-1", "游客1", true, true));
    showUserCenter();
    for (const auto& road : roads) {
        // The row stays once stored, so the road without one has to come first in the table.
        if (road.guestRow && !guestRow()) storeGuestRow("v-1", "游客1");
        // Taken after the row is stored, so that the setup does not count as a change.
        const Kept before = kept();
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(road.name) + ", " + failure.name);
            service().setReply(road.path, failure.reply);
            road.submit();
            // Read after submitting but before the reply, so it is the form that sent the request.
            auto* screenBefore = top();
            waitForReplies();
            EXPECT_EQ(toast(), failure.toast);
            EXPECT_EQ(top(), screenBefore) << "the screen stays open";
            EXPECT_EQ(kept(), before);
            advance(1.0);
            rootScreen().dismissViewControllerAnimated(false);
            advance(1.0);
        }
    }
    // Five roads times two failures: each submit sent one request, with no retry.
    EXPECT_EQ(service().requestCount(), 10u);
}

}  // namespace sign_in_errors_test
}  // namespace signintest
