// The login screen: the form rules, the login request and its success order, a success after
// "取消", the remembered e-mail and password (and the move of an old password out of the user
// defaults), the keyboard, and where its links lead.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "account/ForgotPasswordViewController.h"
#include "account/RegisterViewController.h"
#include "account/TouristLoginViewController.h"
#include "account/TouristRegisterViewController.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace login_screen_test {

// Exercises the login form from the typed text to the stored account. A typical test sets the
// service's answer, opens the screen with presentLogin, fills row 0 (e-mail) and row 1 (password)
// and taps 登录. It then lets waitForReplies deliver the answer before it reads the toast, the sent
// body or the stored values. Screens open and close over time, so advance comes before a
// comparison with top(). The class adds nothing to SignInTest: posted, observers and login belong
// to that fixture, and what piles up there during one test, such as request bodies, is addressed
// by position.
class LoginScreenTest : public SignInTest {};

// The cases share one open screen, so fill has to replace what the case before left in both rows.
TEST_F(LoginScreenTest, FormRulesDecideWhatIsSent) {
    struct Case {
        const char* email;
        const char* password;
        const char* toast;  // the rule's message; none: the request goes out
        // Null, like sentDigest, when a toast is expected; both are read only in the branch where
        // a request goes out.
        const char* sentName;
        const char* sentDigest;
    };
    // The limits are probed from both sides: 5 characters fail and 6 pass, 20 pass and 21 fail.
    // With both rows empty the e-mail is reported first. Upper case in an e-mail is lowered for
    // the request, but a blank before or after it is refused, not trimmed.
    const Case cases[] = {
        {"", "", "邮箱不能为空", nullptr, nullptr},
        {"student@example.com", "", "密码不能为空", nullptr, nullptr},
        {" student@example.com", "secret1", "非法邮箱", nullptr, nullptr},
        {"student@example.com ", "secret1", "非法邮箱", nullptr, nullptr},
        {"student@example", "secret1", "非法邮箱", nullptr, nullptr},
        {"Student@Example.COM", "secret1", nullptr, "student@example.com", "e5e86212b9af265ceaa0d65f329d0f32"},
        {"student@example.com", "abcde", "密码长度为6-20个字符", nullptr, nullptr},
        {"student@example.com", "abcdef", nullptr, "student@example.com", "e80b5017098950fc58aad83c8c14978e"},
        {"student@example.com", "abcdefghij0123456789", nullptr, "student@example.com",
         "40d3c7318fe7296e78afeb1c3e649bcf"},
        {"student@example.com", "abcdefghij0123456789x", "密码长度为6-20个字符", nullptr, nullptr},
        // Blanks count and are sent; length is in UTF-16 units: 5 CJK characters are too few even
        // at 15 bytes, three emoji (6 units) are enough.
        {"student@example.com", "ab c12 ", nullptr, "student@example.com", "7a37bc59e615a650bc5ee83e47b6e20e"},
        {"student@example.com", "密码密码密", "密码长度为6-20个字符", nullptr, nullptr},
        {"student@example.com", "😀😀😀", nullptr, "student@example.com", "1495ed8a2632e220992d6437fc2028e1"},
        // The digest of a non-ASCII password covers its first (UTF-16 length) bytes only.
        {"student@example.com", "密码abc123", nullptr, "student@example.com", "abbbf10e7e388f0ba6150cf6d5bd6a14"},
    };
    // A refusal keeps the form open for the next case; an accepted login would store the account
    // and close the screen.
    refuse(kLoginPath, "密码错误");
    presentLogin();
    // Counts the requests sent so far and is also the index of the next body: after two requests,
    // the next accepted case must bring the total to 3, and its body is at index 2.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " / " + c.password);
        fill(0, c.email);
        fill(1, c.password);
        tap("登录");
        if (c.toast) {
            EXPECT_EQ(toast(), c.toast);
            EXPECT_EQ(service().requestsTo(kLoginPath).size(), sent) << "nothing is sent";
        } else {
            ASSERT_EQ(service().requestsTo(kLoginPath).size(), sent + 1);
            waitForReplies();
            const Json sentBody = body(kLoginPath, sent++);
            EXPECT_EQ(sentBody["login_name"], c.sentName);
            EXPECT_EQ(sentBody["password"], c.sentDigest);
            EXPECT_EQ(toast(), "密码错误");
        }
        EXPECT_EQ(fieldText(0), c.email) << "the typed text stays";
        // Several cases expect the same message, so a toast still showing from this one could hide
        // that the next one is missing.
        advance(1.0);
        advance(1.0);
    }
    EXPECT_EQ(kept(), Kept{}) << "no attempt stored anything";
}

// The order is seen from inside: the observer records the store and the screen while the
// notification is being posted, and the finish block takes its own look later.
TEST_F(LoginScreenTest, SuccessStoresInOrderThenClosesThenRunsTheFinishBlock) {
    for (const bool withGuest : {false, true}) {
        SCOPED_TRACE(withGuest ? "with a guest row" : "without a guest row");
        // The round without a guest row must come first, because nothing here removes the row
        // again.
        if (withGuest) storeGuestRow("g-7", "游客7");
        reply(kLoginPath, userRecord("u-1", "小明"));
        // Stays empty unless the observer runs, so the assertion further down proves the
        // notification before the snapshot is read.
        std::optional<Kept> atRefresh;
        bool shownAtRefresh = false;
        int finishRuns = 0;
        // Starts with the value the check must not find, as shownAtRefresh does, so a block that
        // never ran cannot pass.
        bool shownAtFinish = true;
        // The last round's observer refers to that round's locals, which no longer exist, so it
        // has to go before anything is posted again.
        observers.clear();
        watch({RefreshRecommendViewKey}, [&](const std::string&) {
            atRefresh = kept();
            shownAtRefresh = loginShows();
            EXPECT_EQ(finishRuns, 0);
        });
        presentLogin([&] {
            ++finishRuns;
            shownAtFinish = loginShows();
        });
        fill(0, "Student@Example.com");
        fill(1, "secret1");
        tap("登录");
        waitForReplies();

        // Bodies pile up over the rounds: the first login is at 0, the second at 1.
        const Json sent = body(kLoginPath, withGuest ? 1 : 0);
        EXPECT_EQ(sent["login_name"], "student@example.com");
        EXPECT_EQ(sent["password"], "e5e86212b9af265ceaa0d65f329d0f32");
        EXPECT_EQ(sent["binding_now"], false);
        if (withGuest)
            EXPECT_EQ(sent["guest_id"], "g-7");
        else
            EXPECT_FALSE(sent.contains("guest_id"));
        // The whole serialised body is searched, so the password would be found under whatever
        // field name it travelled.
        EXPECT_EQ(sent.dump().find("secret1"), std::string::npos) << "the typed password is never sent";

        ASSERT_TRUE(atRefresh);
        EXPECT_EQ(atRefresh->email, "student@example.com");
        EXPECT_EQ(atRefresh->password, "secret1");
        EXPECT_EQ(atRefresh->record["user_id"], "u-1");
        EXPECT_EQ(atRefresh->record["nickname"], "小明");
        EXPECT_TRUE(shownAtRefresh) << "stored and announced before the dismissal";
        EXPECT_EQ(finishRuns, 1);
        EXPECT_FALSE(shownAtFinish) << "the finish block runs once the dismissal has begun";
        EXPECT_EQ(guestRow().has_value(), withGuest) << "a login leaves the guest row alone";
        advance(1.0);
        EXPECT_EQ(top(), center.get());
        EXPECT_EQ(headerName(), "小明");

        // Signed out again for the second round.
        defaults().removeObjectForKey(UserDefaultLoginInfoKey);
    }
    // posted is not cleared between the rounds, so one notification a round makes two entries; a
    // duplicate would be a third.
    EXPECT_EQ(posted, (std::vector<std::string>{RefreshRecommendViewKey, RefreshRecommendViewKey}));
    // One UserLogin for each login, while coming back to the personal centre adds no second
    // UserCenter.
    EXPECT_EQ(events(), (std::vector<std::string>{"UserCenter", "UserLogin", "UserLogin"}));
}

// hold keeps the answer back until release, which fixes the order: 登录, then 取消, then the screen
// gone, then the reply.
TEST_F(LoginScreenTest, SuccessAfterCancelStillStoresEverything) {
    reply(kLoginPath, userRecord("u-2", "小红"));
    service().hold(kLoginPath);
    watch({RefreshRecommendViewKey});
    int finishRuns = 0;
    // The weak pointer does not extend the screen's life, and the fixture's own pointer is reset
    // next, so whatever keeps the screen alive afterwards is not the test.
    std::weak_ptr<LoginViewController> screen = presentLogin([&] { ++finishRuns; });
    login.reset();
    fill(0, "red@example.com");
    fill(1, "secret2");
    tap("登录");
    tap("取消");
    loop().advance(1.0);  // the reply is still on its way
    EXPECT_EQ(top(), center.get()) << "the screen closed before the reply";
    EXPECT_FALSE(screen.expired()) << "the request holds the screen";

    // The count of 1 shows that cancelling neither dropped the request nor added another.
    ASSERT_EQ(service().release(kLoginPath), 1u);
    waitForReplies();
    EXPECT_EQ(kept().email, "red@example.com");
    EXPECT_EQ(keptPassword(), "secret2");
    EXPECT_EQ(kept().record["user_id"], "u-2");
    EXPECT_EQ(posted, std::vector<std::string>{RefreshRecommendViewKey});
    // The finish block is tied to the success, not to the screen still showing, so 取消 does not
    // revoke it.
    EXPECT_EQ(finishRuns, 1);
    advance(1.0);
    EXPECT_TRUE(screen.expired()) << "let go once the reply was handled";
}

TEST_F(LoginScreenTest, CancelClosesWithoutTheFinishBlock) {
    int finishRuns = 0;
    presentLogin([&] { ++finishRuns; });
    tap("取消");
    advance(1.0);
    EXPECT_EQ(top(), center.get());
    EXPECT_EQ(finishRuns, 0);
    EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(LoginScreenTest, RowsShowTheRememberedLoginAndAnOldPasswordMovesOutOfTheDefaults) {
    defaults().setString(userEmailKey, "old@example.com");
    defaults().setString("userPass", "oldpass1");
    // Written out first, so that the old password really is in the file and its absence later
    // means it was removed.
    ASSERT_TRUE(defaults().synchronize());
    presentLogin();
    EXPECT_EQ(fieldText(0), "old@example.com");
    EXPECT_EQ(fieldText(1), "oldpass1");
    EXPECT_TRUE(formField(1)->isSecureTextEntry());

    EXPECT_FALSE(defaults().hasOwnValue("userPass"));
    // Brings the file up to date; without it the search below could read the state from before the
    // move.
    ASSERT_TRUE(defaults().flush());
    std::ifstream file(defaults().file());
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("oldpass1"), std::string::npos) << "the defaults file no longer holds it";
    EXPECT_EQ(keptPassword(), "oldpass1");
    struct stat st {};
    ASSERT_EQ(stat(services::Keychain::shared().file().c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Every configuration of a row shows the remembered value again, over what was typed.
    fill(0, "typed@example.com");
    login->tableView()->reloadData();
    EXPECT_EQ(fieldText(0), "old@example.com");

    for (const auto& line : logLines()) EXPECT_EQ(line.find("oldpass1"), std::string::npos) << line;
}

TEST_F(LoginScreenTest, KeyboardScrollsTheFormReturnMovesOnThenSubmitsAndTheFormComesBack) {
    refuse(kLoginPath, "密码错误");
    std::vector<double> animations;
    ui::View::setAnimationObserver([&](double duration, double) { animations.push_back(duration); });
    presentLogin();
    // The offset to return to is measured before the keyboard comes, not assumed to be zero.
    const ui::Point rest = login->tableView()->contentOffset();
    // Forgets the animations of the opening, so that a 0.3 found later belongs to the keyboard.
    animations.clear();
    tap("邮箱");
    EXPECT_EQ(login->tableView()->contentOffset(), (ui::Point{0, 100}));
    EXPECT_NE(std::find(animations.begin(), animations.end(), 0.3), animations.end());
    type("student@example.com");
    pressReturn();
    EXPECT_TRUE(formField(1)->isFirstResponder()) << "Return on the e-mail row moves to the password";
    type("secret1");
    pressReturn();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    waitForReplies();
    EXPECT_EQ(service().requestsTo(kLoginPath).size(), 1u) << "Done submits";
    // The short form, scrolled past its end for the keyboard, comes back as the keyboard hides.
    advance(0.5);
    EXPECT_EQ(login->tableView()->contentOffset(), rest);
    // The observer refers to the local vector; left in place, a later animation would write into a
    // vector that is gone.
    ui::View::setAnimationObserver({});
}

// Where a physical keyboard types nothing shows on the screen: the form stays under the pointer,
// so a second click on the e-mail row lands on it again, not on 登录 lifted into its place.
TEST_F(LoginScreenTest, WithNoKeyboardOnTheScreenTheFormStaysWhereItWas) {
    ui::Keyboard::shared().setOnScreen(ui::Keyboard::kNoneOnScreen);
    presentLogin();
    const ui::Point rest = login->tableView()->contentOffset();
    ui::TextField* email = formField(0);
    ASSERT_NE(email, nullptr);
    // Converted once and used for both taps: had the form moved, the second would land on whatever
    // had come to lie there.
    const ui::Point at = email->convertPointTo(email->bounds().center(), nullptr);
    ui::tapAt(*window(), at);
    ASSERT_TRUE(email->isFirstResponder());
    advance(0.5);
    EXPECT_EQ(login->tableView()->contentOffset(), rest);
    ui::tapAt(*window(), at);
    advance(0.5);
    EXPECT_TRUE(email->isFirstResponder());
    EXPECT_TRUE(service().requestsTo(kLoginPath).empty());
}

TEST_F(LoginScreenTest, LinksOpenRecoveryRegistrationAndTheGuestScreens) {
    presentLogin();
    fill(0, "Forgot@Example.com");
    tap("忘记密码?");
    advance(1.0);
    auto* forgot = topAs<ForgotPasswordViewController>();
    ASSERT_NE(forgot, nullptr);
    // Unlike the login request, this link does not lower the case.
    EXPECT_EQ(forgot->eMail(), "Forgot@Example.com") << "handed over as typed";
    back();
    advance(1.0);

    tap("没有账号,立即注册");
    advance(1.0);
    auto* registration = topAs<RegisterViewController>();
    ASSERT_NE(registration, nullptr);
    // The e-mail typed on the login screen is not carried over here, as it is to the recovery
    // screen.
    EXPECT_EQ(fieldText(0), "");
    back();
    advance(1.0);

    struct GuestCase {
        const char* name;
        std::function<void()> arrange;
        bool returning;
    };
    // The id decides, not the row: an empty id still leads to the guest registration. The order
    // counts, since nothing clears a stored row between the cases.
    const GuestCase guests[] = {
        {"no guest row", [] {}, false},
        {"a guest row without an id", [] { storeGuestRow("", "游客"); }, false},
        {"a guest row", [] { storeGuestRow("g-1", "游客1"); }, true},
    };
    for (const auto& g : guests) {
        SCOPED_TRACE(g.name);
        g.arrange();
        tap("游客登录");
        advance(1.0);
        if (g.returning)
            EXPECT_NE(topAs<TouristLoginViewController>(), nullptr);
        else
            EXPECT_NE(topAs<TouristRegisterViewController>(), nullptr);
        back();
        advance(1.0);
    }
    // Opening the login and the registration screen adds no entry, and the guest link logs
    // TouristLogin whichever of its two screens opens.
    EXPECT_EQ(events(), (std::vector<std::string>{"UserCenter", "ForgetPassword", "TouristLogin", "TouristLogin",
                                                  "TouristLogin"}));
}

}  // namespace login_screen_test
}  // namespace signintest
