// The registration screen and the terms page: the button and the merge flag follow the stored
// record, a success stores the record and the e-mail, closes and then posts RegisterFinishKey
// without touching the remembered password or the guest row; the terms page with and without a
// network.
#include "account/RegisterTermsViewController.h"
#include "account/RegisterViewController.h"
#include "platform/services/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace register_screen_test {

// Walks from the login screen to the registration form by tapping visible text and filling fields
// by index, 0 for the e-mail and 1 for the password. Replies are set up before the form is
// submitted, and waitForReplies() comes before the checks on the request body, the toast and what
// the device keeps. Screen changes take time, so the tests advance the clock by a second before
// they use the screen that a transition uncovers.
class RegisterScreenTest : public SignInTest {
protected:
    // The login screen's register link.
    void openRegistration() {
        presentLogin();
        tap("没有账号,立即注册");
        advance(1.0);
        // A failed ASSERT ends only this helper; the calling test runs on after it.
        ASSERT_NE(topAs<RegisterViewController>(), nullptr);
    }
    RegisterTermsViewController* termsPage() const { return topAs<RegisterTermsViewController>(); }
};

// The form is opened again for each record, since the button title and binding_now depend on who
// is signed in at that time.
TEST_F(RegisterScreenTest, ButtonAndMergeFlagFollowTheStoredRecord) {
    struct Case {
        const char* name;
        Json record;  // null: nobody signed in
        const char* button;
        bool bindingNow;
    };
    // The third row keeps the two results apart: binding_now is true for a guest even if the
    // account cannot merge, while the longer button title needs both.
    const Case cases[] = {
        {"signed out", Json(), "注册", false},
        {"a guest whose account can merge", userRecord("g-3", "游客3", true, true), "注册并绑定", true},
        {"a guest whose account cannot merge", userRecord("g-3", "游客3", true, false), "注册", true},
        {"a registered user", userRecord("u-1", "小明", false, false), "注册", false},
    };
    // A refused registration stores no new record, so one round cannot change what the next one
    // starts from.
    refuse(kRegisterPath, "邮箱已被注册");
    // Stored once for the whole loop: guest_id is g-3 even when signed out or signed in as u-1, so
    // it follows this row and not the record.
    storeGuestRow("g-3", "游客3");
    // Requests pile up over the rounds, so this index picks the one just sent: 0 for the first
    // case, 3 for the last.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.record.is_null())
            defaults().removeObjectForKey(UserDefaultLoginInfoKey);
        else
            signInStored(c.record);
        openRegistration();
        fill(0, "New@Example.com");
        fill(1, "secret1");
        tap(c.button);
        waitForReplies();
        const Json sentBody = body(kRegisterPath, sent++);
        EXPECT_EQ(sentBody["login_name"], "new@example.com");
        EXPECT_EQ(sentBody["password"], "e5e86212b9af265ceaa0d65f329d0f32");
        EXPECT_EQ(sentBody["binding_now"], c.bindingNow);
        EXPECT_EQ(sentBody["guest_id"], "g-3");
        EXPECT_EQ(toast(), "邮箱已被注册");
        // The refusal leaves the form open; it has to go before the next round presents the login
        // screen again.
        rootScreen().dismissViewControllerAnimated(false);
        advance(1.0);
    }
}

TEST_F(RegisterScreenTest, SuccessStoresClosesThenPostsRegisterFinishAndKeepsThePassword) {
    rememberLogin("old@example.com", "oldpw1");
    storeGuestRow("g-3", "游客3");
    reply(kRegisterPath, userRecord("u-9", "新同学"));
    // Both start at values that fail the checks below, so a notification that is not posted cannot
    // pass as a success.
    std::optional<Kept> atFinish;
    bool shownAtFinish = true;
    // The state is copied inside the callback because only that shows what was already stored and
    // closed at the moment of posting. The refresh key is watched so that a stray post would show
    // up in `posted`.
    watch({RegisterFinishKey, RefreshRecommendViewKey}, [&](const std::string&) {
        atFinish = kept();
        shownAtFinish = loginShows();
    });
    openRegistration();
    fill(0, "New@Example.com");
    fill(1, "secret1");
    pressReturn();  // Done submits
    waitForReplies();
    EXPECT_EQ(body(kRegisterPath)["binding_now"], false) << "nobody was signed in";

    EXPECT_EQ(posted, std::vector<std::string>{RegisterFinishKey}) << "no home-page refresh";
    ASSERT_TRUE(atFinish);
    EXPECT_EQ(atFinish->record["user_id"], "u-9");
    EXPECT_EQ(atFinish->email, "new@example.com");
    EXPECT_FALSE(shownAtFinish) << "posted after the dismissal began";
    EXPECT_EQ(keptPassword(), "oldpw1");
    EXPECT_EQ(guestRow()->user_id, "g-3");
    EXPECT_EQ(events(), (std::vector<std::string>{"UserCenter", "UserRegister"}));
    advance(1.0);
    EXPECT_EQ(top(), center.get());

    presentLogin();
    EXPECT_EQ(fieldText(0), "new@example.com");
    EXPECT_EQ(fieldText(1), "oldpw1");
}

TEST_F(RegisterScreenTest, AHandedOverEmailShowsAsTypedAndTheFormDoesNotScroll) {
    presentLogin();
    // Pushed directly, because the register link used by openRegistration() hands over no address.
    login->navigationController()->pushViewController(
        RegisterViewController::reisterViewControllerWithEmail("Mixed@Example.com"), false);
    advance(1.0);
    EXPECT_EQ(fieldText(0), "Mixed@Example.com");
    EXPECT_EQ(fieldText(1), "");
    EXPECT_EQ(formField(1)->placeholder(), "密码长度6-20位");
    formField(0)->becomeFirstResponder();
    EXPECT_EQ(topAs<RegisterViewController>()->tableView()->contentOffset(), (ui::Point{0, 0}));
    // Return in the e-mail field moves on to the password; Return there submits.
    pressReturn();
    EXPECT_TRUE(formField(1)->isFirstResponder());
    // Three characters are below the minimum of 6, so the form answers by itself and no request
    // goes out.
    type("abc");
    pressReturn();
    EXPECT_EQ(toast(), "密码长度为6-20个字符");
    EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(RegisterScreenTest, TermsLineOpensTheUserTermsPage) {
    // The host must be set before the page opens, as the page's address is built from it.
    services::Settings settings = services::Settings::current();
    settings.webHost = "https://terms.example";
    services::Settings::setCurrent(settings);
    openRegistration();
    tap("点击注册,表示你同意用户条款");
    advance(1.0);
    auto* page = termsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "用户条款");
    ASSERT_TRUE(page->termsWebView());
    // Comparing the whole list also proves that the page was loaded just once.
    EXPECT_EQ(page->termsWebView()->requestedURLs(),
              std::vector<std::string>{"https://terms.example/userlisence.html"});
    EXPECT_EQ(page->termsWebView()->delegate(), nullptr);
    EXPECT_TRUE(page->termsWebView()->allowsInlineMediaPlayback());
    EXPECT_FALSE(page->termsWebView()->mediaPlaybackRequiresUserAction());
    EXPECT_EQ(page->termsWebView()->frame(), page->view().bounds());
    EXPECT_EQ(events(), (std::vector<std::string>{"UserCenter", "UserTerm"}));

    back();
    advance(1.0);
    // Called directly, without a tap; it opens the same page class with another title and address.
    topAs<RegisterViewController>()->jumpUsers();
    advance(1.0);
    ASSERT_NE(termsPage(), nullptr);
    EXPECT_EQ(termsPage()->title(), "注册用户专享");
    EXPECT_EQ(termsPage()->termsWebView()->currentURL(), "https://terms.example/registered_user_power.html");
    EXPECT_EQ(events().back(), "RegiteuserExclusive");
}

TEST_F(RegisterScreenTest, TermsPageWithoutANetworkStaysEmpty) {
    openRegistration();
    // The network drops only after the form is open, so the terms page alone meets the loss.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    tap("点击注册,表示你同意用户条款");
    // This text has a full-width comma, unlike the half-width one in the sign-in errors' network
    // toast.
    EXPECT_EQ(toast(), "网络连接失败，请检查网络连接");
    advance(1.0);
    auto* page = termsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->termsWebView());
    bool anyWebView = false;
    // Searches the whole view tree, so a web view that termsWebView() does not report is found
    // too. It is a std::function because the lambda calls itself by name.
    std::function<void(const ui::View&)> find = [&](const ui::View& v) {
        if (dynamic_cast<const ui::WebView*>(&v)) anyWebView = true;
        for (const auto& sub : v.subviews()) find(*sub);
    };
    find(page->view());
    EXPECT_FALSE(anyWebView);
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    advance(1.0);
    EXPECT_FALSE(page->termsWebView()) << "no reload when the network returns";
}

}  // namespace register_screen_test
}  // namespace signintest
