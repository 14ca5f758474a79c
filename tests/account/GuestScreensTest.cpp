// Guest sign-in and binding: the first guest login creates the guest row, a later one signs in
// with its id and overwrites it; binding signs in with an e-mail account, merges the guest account
// and leaves the e-mail account in the guest row. None of them touches the login form's
// remembered e-mail and password.
#include <algorithm>

#include "account/GuestUpInfoViewController.h"
#include "account/TouristLoginViewController.h"
#include "account/TouristRegisterViewController.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace guest_screens_test {

class GuestScreensTest : public SignInTest {
protected:
    // Matches a whole log line, not a part of one.
    bool logged(const std::string& line) const {
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(GuestScreensTest, FirstGuestLoginCreatesTheRowAndALaterOneOverwritesIt) {
    // These remembered values are planted only so that the end of the test can show that guest
    // sign-in left them alone.
    rememberLogin("old@example.com", "oldpw1");
    // Watching starts before the first sign-in, so `posted` collects the notifications of both
    // logins.
    watch({RefreshRecommendViewKey});
    reply(kVisitorPath, userRecord("v-1", "游客1", true, true));
    presentLogin();
    tap("游客登录");
    advance(1.0);
    // With no guest row stored, the link leads to the consent screen; once a row exists, the same
    // link opens the returning guest's screen.
    ASSERT_NE(topAs<TouristRegisterViewController>(), nullptr);
    tap("同意以游客身份登录");
    waitForReplies();
    // The empty id marks a first login; the later one sends the stored id instead.
    EXPECT_EQ(body(kVisitorPath)["visitor_user_id"], "");
    ASSERT_TRUE(guestRow());
    EXPECT_EQ(guestRow()->user_id, "v-1");
    EXPECT_EQ(guestRow()->nickname, "游客1");
    EXPECT_EQ(kept().record["user_id"], "v-1");
    EXPECT_EQ(kept().record["is_visitor"], 1);
    EXPECT_FALSE(loginShows()) << "the whole modal stack closes";
    EXPECT_TRUE(logged("游客登录"));
    advance(1.0);
    EXPECT_EQ(headerName(), "游客1");

    // The id stays the same while the name and the binding flag change, so an overwritten row can
    // be told from one left as it was.
    reply(kVisitorPath, userRecord("v-1", "游客改名", true, false));
    presentLogin();
    tap("游客登录");
    advance(1.0);
    auto* returning = topAs<TouristLoginViewController>();
    ASSERT_NE(returning, nullptr);
    // The reply has not been asked for yet, so the label still shows the name from the stored row.
    EXPECT_EQ(returning->touristCountLabel()->text(), "游客1");
    tap("登录");
    waitForReplies();
    EXPECT_EQ(body(kVisitorPath, 1)["visitor_user_id"], "v-1");
    EXPECT_EQ(guestRow()->nickname, "游客改名");
    EXPECT_EQ(guestRow()->can_binding_guest, false);
    EXPECT_EQ(kept().record["nickname"], "游客改名");
    EXPECT_FALSE(loginShows());

    // One notification for each of the two sign-ins.
    EXPECT_EQ(posted, (std::vector<std::string>{RefreshRecommendViewKey, RefreshRecommendViewKey}));
    EXPECT_EQ(kept().email, "old@example.com");
    EXPECT_EQ(keptPassword(), "oldpw1");
    EXPECT_EQ(events(), (std::vector<std::string>{"UserCenter", "TouristLogin", "TouristAgreeLogin", "TouristLogin",
                                                  "TouristAgreeLogin"}));
}

TEST_F(GuestScreensTest, AGuestReplyWithoutANicknameStillKeepsTheGuestAccount) {
    // The reply leaves the nickname out altogether. The row must be stored all the same, and the
    // returning screen then shows an empty name.
    reply(kVisitorPath, Json{{"user_id", "v-2"}, {"is_visitor", true}});
    presentLogin();
    tap("游客登录");
    advance(1.0);
    tap("同意以游客身份登录");
    waitForReplies();
    ASSERT_TRUE(guestRow()) << "the next guest login must find this account";
    EXPECT_EQ(guestRow()->user_id, "v-2");
    EXPECT_EQ(kept().record["user_id"], "v-2");

    // Lets the login stack finish closing before it is presented again.
    advance(1.0);
    presentLogin();
    tap("游客登录");
    advance(1.0);
    auto* returning = topAs<TouristLoginViewController>();
    ASSERT_NE(returning, nullptr);
    EXPECT_EQ(returning->touristCountLabel()->text(), "");
}

// The returning guest's nickname is centred under the portrait; one wider than the screen is cut
// within its margins rather than drawn past both edges.
TEST_F(GuestScreensTest, TheReturningGuestsNicknameIsCentredWithinTheScreen) {
    const std::string names[] = {"游客1", "游客90001人教版上册同步精讲实验探究与课后练习拓展"};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // A stored row makes the guest link open the returning screen straight away, with no
        // request needed.
        storeGuestRow("v-1", name);
        presentLogin();
        tap("游客登录");
        advance(1.0);
        auto* returning = topAs<TouristLoginViewController>();
        ASSERT_NE(returning, nullptr);
        const ui::Label& label = *returning->touristCountLabel();
        EXPECT_EQ(label.text(), name);
        // The label's own bounds are converted to window coordinates. On a screen 320 wide the
        // centre is 160, and margins of 10 leave the span from 10 to 310.
        const ui::Rect seen = label.convertRectTo(label.bounds(), nullptr);
        EXPECT_DOUBLE_EQ(seen.midX(), 160);
        EXPECT_GE(seen.x, 10);
        EXPECT_LE(seen.maxX(), 310);
        // Rules out a label that meets the limits above only because it has collapsed to nothing.
        EXPECT_GT(seen.width, 0);
        // The first step returns to the login screen and the cancel button closes it, so the next
        // name starts from a fresh presentation.
        back();
        advance(0.5);
        tap("取消");
        advance(1.0);
        EXPECT_FALSE(loginShows());
    }
}

TEST_F(GuestScreensTest, BindingMergesTheGuestAndLeavesTheEmailAccountInTheGuestRow) {
    rememberLogin("old@example.com", "oldpw1");
    // Binding starts from a signed-in guest, with the same account in the guest row; its id is
    // what the request must name as `guest_id`.
    signInStored(userRecord("v-1", "游客1", true, true));
    storeGuestRow("v-1", "游客1");
    reply(kLoginPath, userRecord("u-5", "小明", false, false));
    watch({RefreshRecommendViewKey});
    std::vector<double> animations;
    // The observer is shared by all views and captures a local vector by reference, so it is
    // cleared below while that vector still exists.
    ui::View::setAnimationObserver([&](double duration, double) { animations.push_back(duration); });
    showUserCenter();
    center->presentViewController(
        std::make_shared<ZRBaseNavigationViewController>(GuestUpInfoViewController::createGuestUpInfoView()), true);
    advance(1.0);
    auto* binding = topAs<GuestUpInfoViewController>();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(fieldText(0), "") << "never prefilled";
    EXPECT_EQ(fieldText(1), "");
    // Drops the durations recorded while the screen was being presented, so the 0.3 found below
    // belongs to the scroll that follows the tap on the field.
    animations.clear();
    tap("维洛拉账号");
    EXPECT_EQ(binding->tableView()->contentOffset(), (ui::Point{0, 100}));
    EXPECT_NE(std::find(animations.begin(), animations.end(), 0.3), animations.end());
    ui::View::setAnimationObserver({});
    type("Bound@Example.com");
    // Return moves the focus on to the password row, which is why the next text can be typed
    // without another tap.
    pressReturn();
    type("secret1");
    tap("确认绑定");
    waitForReplies();

    const Json sent = body(kLoginPath);
    // Unlike the password-recovery form, binding lower-cases the address before it is sent.
    EXPECT_EQ(sent["login_name"], "bound@example.com");
    EXPECT_EQ(sent["binding_now"], true);
    EXPECT_EQ(sent["guest_id"], "v-1");
    ASSERT_TRUE(guestRow());
    // The row changes from guest v-1 to the e-mail account u-5, and its visitor flag goes with it.
    EXPECT_EQ(guestRow()->user_id, "u-5");
    EXPECT_EQ(guestRow()->nickname, "小明");
    EXPECT_EQ(guestRow()->is_visitor, false);
    EXPECT_EQ(kept().record["user_id"], "u-5");
    EXPECT_EQ(posted, std::vector<std::string>{RefreshRecommendViewKey});
    EXPECT_FALSE(loginShows());
    EXPECT_EQ(kept().email, "old@example.com");
    EXPECT_EQ(keptPassword(), "oldpw1");
    EXPECT_TRUE(logged("提交"));
    EXPECT_EQ(events(), std::vector<std::string>{"UserCenter"}) << "binding sends no event";

    // The next guest login signs in with the bound account's id.
    advance(1.0);
    // The row now holds an account that is no guest, yet the link must still open the returning
    // screen and show that account's name.
    presentLogin();
    tap("游客登录");
    advance(1.0);
    ASSERT_NE(topAs<TouristLoginViewController>(), nullptr);
    EXPECT_EQ(topAs<TouristLoginViewController>()->touristCountLabel()->text(), "小明");
}

}  // namespace guest_screens_test
}  // namespace signintest
