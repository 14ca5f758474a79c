// The password-recovery form opened from the login screen: the address handed over as typed, the
// check of the address as typed (no lower-casing, no trim), the register offer for an unknown
// address and the sent-mail screen for a known one, the offer registering the last attempt, and
// errors that change nothing.
#include <algorithm>
#include <memory>

#include "account/ForgotPasswordViewController.h"
#include "account/LoginTableViewCell.h"
#include "account/RegisterViewController.h"
#include "account/SendEmailViewController.h"
#include "app/AppConsole.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace forgot_password_screen_test {

constexpr char kForgotPath[] = "/user/forgot_password.aspx";

class ForgotPasswordScreenTest : public SignInTest {
protected:
    // The login screen with `typed` in its e-mail row, then its "忘记密码?" link.
    ForgotPasswordViewController* openForm(const std::string& typed = "") {
        presentLogin();
        // The address has to be in the row before the link is tapped, as the form takes it over on
        // opening. An empty `typed` leaves the row untouched.
        if (!typed.empty()) fill(0, typed);
        tap("忘记密码?");
        advance(1.0);
        return topAs<ForgotPasswordViewController>();
    }
    // The service knows exactly the addresses in `known` (as sent); it answers after 200 ms, so
    // that a check can fall between the send and the answer.
    void serviceKnows(std::vector<std::string> known) {
        // `known` is captured by copy because the script runs on later requests, after this method
        // has returned.
        service().setScript(kForgotPath, [known](const testsupport::RecordedRequest& request) {
            // Parsing with exceptions off turns a malformed body into a value that is not an
            // object, so it is answered as an unknown address instead of throwing inside the
            // service.
            const auto body = Json::parse(request.body, nullptr, false);
            const bool found =
                body.is_object() && body.contains("login_name") && body["login_name"].is_string() &&
                std::find(known.begin(), known.end(), body["login_name"].get<std::string>()) != known.end();
            return testsupport::ServiceReply{200, "text/html", Json{{"data", {{"fgt_result", found ? 1 : 0}}}}.dump(),
                                             0.2};
        });
    }

    // Null when another screen is on top or the table has no such cell. The pointer is only
    // borrowed from the table, so the tests look the row up afresh instead of storing it.
    LoginTableViewCell* addressRow() const {
        auto* form = topAs<ForgotPasswordViewController>();
        if (!form) return nullptr;
        return dynamic_cast<LoginTableViewCell*>(form->tableView()->cellForRowAtIndexPath({0, 0}).get());
    }
    // The marker text keeps a missing row distinct from an empty field, so a comparison fails with
    // a readable message instead of dereferencing null.
    std::string addressText() const {
        auto* row = addressRow();
        return row ? row->inputTextField->text() : "<no row>";
    }
    // Replaces the address as the user does.
    void enter(const std::string& text) {
        auto* row = addressRow();
        // This assertion leaves only `enter`, not the calling test; it guards the dereferences
        // below.
        ASSERT_NE(row, nullptr);
        // Focus comes first, because `type` names no field and its text goes to the one being
        // edited.
        row->inputTextField->becomeFirstResponder();
        row->inputTextField->clearAsUser();
        type(text);
    }
    std::vector<std::string> sentAddresses() {
        std::vector<std::string> sent;
        // A body without the address still adds an entry, so the result keeps one entry per
        // request and a missing field shows up in the comparison.
        for (const auto& body : bodiesTo(kForgotPath)) sent.push_back(body.value("login_name", "<none>"));
        return sent;
    }
    bool offerShows() const { return shows("该邮箱还未注册维洛拉账号") && shows("使用该账号注册?"); }
};

TEST_F(ForgotPasswordScreenTest, TheFormShowsTheLoginRowAsTypedAndReturnOnlyClosesTheKeyboard) {
    // The second value has capitals and a trailing space, so lower-casing or trimming on the way
    // from the login row to the form would show.
    for (const std::string typed : {"", "Mixed@Example.COM "}) {
        SCOPED_TRACE(typed);
        auto* form = openForm(typed);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(title(), "忘记密码");
        EXPECT_EQ(addressRow()->titleLable->text(), "邮箱:");
        EXPECT_EQ(addressText(), typed);
        EXPECT_TRUE(shows("下一步"));
        EXPECT_FALSE(offerShows());
        EXPECT_EQ(events().back(), "ForgetPassword");

        addressRow()->inputTextField->becomeFirstResponder();
        pressReturn();
        EXPECT_FALSE(addressRow()->inputTextField->isFirstResponder());
        EXPECT_EQ(service().requestCount(), 0u) << "return does not send the form";
        // The whole login stack is closed so that `openForm` can present it anew in the next
        // round.
        rootScreen().dismissViewControllerAnimated(false);
        advance(1.0);
    }
}

TEST_F(ForgotPasswordScreenTest, TheAddressIsCheckedAndSentAsTyped) {
    struct Case {
        const char* typed;
        const char* toast;  // the check's message; none: the address goes out as typed
    };
    // Capitals are accepted before the @ and refused after it, a space is refused at either end,
    // and a domain needs a dot. The accepted addresses must reach the service unchanged, capitals
    // included.
    const Case cases[] = {
        {"", "邮箱不能为空"},
        {" student@example.com", "非法邮箱"},
        {"student@example.com ", "非法邮箱"},
        {"student@Example.com", "非法邮箱"},  // the login form would lower-case and accept it
        {"student@example", "非法邮箱"},
        {"student@example.com", nullptr},
        {"Student@example.com", nullptr},
        {"s.t-u_d@mail.example.com.cn", nullptr},
    };
    // With no address known, each sent one is answered with the offer and the form stays on top
    // for the next case; a known address would open the sent-mail screen.
    serviceKnows({});
    openForm();
    std::vector<std::string> expectedSent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A refused address must not log the "next" event, so the count is taken before the tap
        // and compared afterwards.
        const auto eventsBefore = events().size();
        enter(c.typed);
        tap("下一步");
        EXPECT_FALSE(addressRow()->inputTextField->isFirstResponder());
        if (c.toast) {
            EXPECT_EQ(toast(), c.toast);
            EXPECT_FALSE(loadingShows());
            EXPECT_EQ(events().size(), eventsBefore);
        } else {
            EXPECT_TRUE(loadingShows()) << "until the reply";
            // Grows only for addresses that pass the check. The comparison after the branch runs
            // for refused ones too, so it also proves that those sent nothing.
            expectedSent.push_back(c.typed);
            waitForReplies();
            advance(1.0);
            EXPECT_FALSE(loadingShows());
            EXPECT_EQ(events().back(), "ForgetPasswordNext");
        }
        // The form records the attempted address even when the check refuses it.
        EXPECT_EQ(topAs<ForgotPasswordViewController>()->eMail(), c.typed);
        EXPECT_EQ(sentAddresses(), expectedSent);
        advance(1.0);
    }
}

TEST_F(ForgotPasswordScreenTest, AnUnknownAddressShowsTheOfferAndAKnownOneOpensTheSentMailScreen) {
    serviceKnows({"known@example.com"});
    auto* form = openForm("unknown@example.com");
    const double width = form->view().width();
    // The button keeps a margin of 10 on both sides, hence the width less 20. With no offer shown
    // yet it starts at the top of the footer.
    EXPECT_EQ(form->nextButton()->frame(), (ui::Rect{10, 0, width - 20, 50}));
    tap("下一步");
    waitForReplies();
    advance(1.0);
    EXPECT_EQ(top(), form) << "the form stays";
    EXPECT_TRUE(offerShows());
    // The description lists the footer's texts in order, so this checks that the offer stands
    // above the button, which `offerShows` cannot tell.
    EXPECT_NE(AppConsole::describeScreen().find(
                  "table footer: \"该邮箱还未注册维洛拉账号\" \"使用该账号注册?\" \"下一步\"\n"),
              std::string::npos)
        << AppConsole::describeScreen();
    EXPECT_EQ(form->fgtRegisterView()->frame(), (ui::Rect{10, 0, width - 20, 30}));
    // The offer is 30 high and a gap of 10 follows, so the button moves from 0 to 40.
    EXPECT_EQ(form->nextButton()->frame(), (ui::Rect{10, 40, width - 20, 50})) << "under the offer";

    enter("known@example.com");
    tap("下一步");
    waitForReplies();
    advance(1.0);
    auto* sent = topAs<SendEmailViewController>();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->eMailName(), "known@example.com");
    EXPECT_TRUE(shows("60秒后可重新发送邮件"));
    back();
    advance(1.0);
    // Going back must reveal the same form object, now with the offer withdrawn by the known
    // address.
    ASSERT_EQ(top(), form);
    EXPECT_FALSE(offerShows());
    EXPECT_TRUE(form->fgtRegisterView()->isHidden());
    EXPECT_EQ(form->fgtRegisterView()->frame(), (ui::Rect{10, 0, 300, 0}));
    // The hidden offer has height 0 but its gap of 10 remains, so the button rests at 10, neither
    // at 40 nor at its first position of 0.
    EXPECT_EQ(form->nextButton()->frame(), (ui::Rect{10, 10, width - 20, 50}));
    EXPECT_EQ(sentAddresses(), (std::vector<std::string>{"unknown@example.com", "known@example.com"}));
}

TEST_F(ForgotPasswordScreenTest, TheOfferRegistersTheLastAttemptedAddress) {
    serviceKnows({});
    // The capital U shows that the offer passes on the address exactly as it was sent.
    openForm("Unknown@example.com");
    tap("下一步");
    waitForReplies();
    advance(1.0);
    ASSERT_TRUE(offerShows());
    enter("typed.since@example.com");  // typed, never sent
    tap("使用该账号注册?");
    advance(1.0);
    ASSERT_NE(topAs<RegisterViewController>(), nullptr);
    // The field on the form held another address when the offer was tapped, so the register form
    // must be filled from the last attempt and not from the field's current text.
    EXPECT_EQ(fieldText(0), "Unknown@example.com");
    EXPECT_EQ(events(),
              (std::vector<std::string>{"UserCenter", "ForgetPassword", "ForgetPasswordNext", "RegisteWithoutAcount"}));
}

TEST_F(ForgotPasswordScreenTest, ErrorsShowTheirTextAndChangeNothing) {
    struct Failure {
        const char* name;
        testsupport::ServiceReply reply;
        const char* toast;
    };
    // The first reply is a well-formed refusal sent with status 200, whose own message is shown.
    // The second has no body to read a message from, so the app's network text appears instead.
    const Failure failures[] = {
        {"refusal", {200, "text/html", R"({"error_code":2001,"error_message":"请求过于频繁"})", 0}, "请求过于频繁"},
        {"no usable reply", {500, "text/html", "", 0}, "网络连接失败,请检查网络连接"},
    };
    // Each failure runs with the offer hidden and with it shown, four runs in all, because an
    // error must neither bring the offer up nor take it away.
    for (const bool offerBefore : {false, true}) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(failure.name) + (offerBefore ? ", offer shown" : ", offer hidden"));
            auto* form = openForm("someone@example.com");
            if (offerBefore) {
                // The offer can only be brought up by a real answer for an unknown address, so one
                // successful round comes before the failure.
                serviceKnows({});
                tap("下一步");
                waitForReplies();
                advance(1.0);
            }
            const ui::Rect nextBefore = form->nextButton()->frame();
            // From here the fixed failure answers in place of the script that brought up the
            // offer.
            service().setReply(kForgotPath, failure.reply);
            enter("other@example.com");
            tap("下一步");
            waitForReplies();
            EXPECT_EQ(toast(), failure.toast);
            EXPECT_FALSE(loadingShows());
            EXPECT_EQ(top(), form);
            EXPECT_EQ(offerShows(), offerBefore);
            EXPECT_EQ(form->nextButton()->frame(), nextBefore);
            // The attempted address is still recorded; what an error leaves alone is the offer,
            // the button's place and the screen on top.
            EXPECT_EQ(form->eMail(), "other@example.com");
            advance(1.0);
            rootScreen().dismissViewControllerAnimated(false);
            advance(1.0);
        }
    }
}

TEST_F(ForgotPasswordScreenTest, AReplyAfterTheFormWasLeftOpensNothing) {
    service().setReply(kForgotPath, {200, "text/html", R"({"data":{"fgt_result":1}})", 0.5});
    openForm("known@example.com");
    // A weak pointer lets the test see the form being destroyed without keeping it alive itself.
    std::weak_ptr<ui::ViewController> form = top()->shared_from_this();
    tap("下一步");
    back();
    loop().advance(1.0);  // the pop ends before the answer comes
    EXPECT_TRUE(form.expired()) << "the request does not keep the form";
    waitForReplies();
    advance(1.0);
    // Shows that the request really went out, so the checks below are not met merely because
    // nothing was sent.
    EXPECT_EQ(service().requestCount(), 1u);
    EXPECT_EQ(top(), login.get());
    EXPECT_EQ(login->navigationController()->viewControllers().size(), 1u);
}

TEST_F(ForgotPasswordScreenTest, AReplyDuringTheBackAnimationOpensNothingOverTheLogin) {
    // The answer is due after 0.2 s, early enough to arrive while the form is still sliding away,
    // unlike the 0.5 s of the test above.
    service().setReply(kForgotPath, {200, "text/html", R"({"data":{"fgt_result":1}})", 0.2});
    openForm("known@example.com");
    tap("下一步");
    back();
    advance(2.0);
    EXPECT_EQ(top(), login.get());
    // A count of one means that the sent-mail screen was not pushed, not even beneath the login
    // screen.
    EXPECT_EQ(login->navigationController()->viewControllers().size(), 1u);
}

}  // namespace forgot_password_screen_test
}  // namespace signintest
