// The password change: the form's checks in order, the digests sent, the sign-out a second after
// the service's yes (the queue and the remembered login kept, nothing posted), no pop once the
// screen has left its stack, and a failed or refused change.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "account/AccountForm.h"
#include "account/LoginTableViewCell.h"
#include "account/UpPasswordTableViewCell.h"
#include "account/UpdatePasswordViewController.h"
#include "account/UserDetailViewController.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Expand.h"
#include "platform/ui/NavigationController.h"
#include "shell/ZRDownloadOperations.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace password_change_test {

// Takes a password change from the open form to the signed-out user and checks what each kind of
// answer leads to. SetUp stores a signed-in user and a positive answer; a test that needs another
// one replaces it before it taps 完成修改. openForm walks to the form through the real screens and
// sets profile and screen, which field, fillForm and changeTo depend on, so it has to run first.
// Both are raw pointers that keep nothing alive, and a test that asks about a screen's lifetime
// takes a weak pointer of its own.
constexpr char kPasswordPath[] = "/user/update_password.aspx";

// Counts the calls and still does the base class's work, so a count of 0 after a sign-out shows
// that nobody asked for the queue to be dropped.
class CountingEngine : public DownloadEngine {
public:
    void dropQueue() override {
        ++drops;
        DownloadEngine::dropQueue();
    }
    int drops = 0;
};

// Fields are addressed by section and row: the current password is at 0, 0, the new one at 1, 0
// and its repetition at 1, 1.
class PasswordChangeTest : public SignInTest {
protected:
    void SetUp() override {
        SignInTest::SetUp();
        signInStored(userRecord("u-1", "小明"));
        reply(kPasswordPath, Json{{"is_success", 1}});
    }

    // As the user gets there: the personal centre, its card, the profile's "修改密码".
    void openForm() {
        showUserCenter();
        tap("小明");
        advance(1.0);
        profile = topAs<UserDetailViewController>();
        ASSERT_NE(profile, nullptr);
        tap("修改密码");
        advance(1.0);
        screen = topAs<UpdatePasswordViewController>();
        ASSERT_NE(screen, nullptr);
    }
    // Two cell types can hold a text field, so both casts are tried; another cell, or none, gives
    // null. The lookup is made anew on each call, since a reload may put other cells in the rows.
    ui::TextField* field(std::int64_t section, std::int64_t row) const {
        auto cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
        if (auto login = std::dynamic_pointer_cast<LoginTableViewCell>(cell)) return login->inputTextField.get();
        if (auto upPassword = std::dynamic_pointer_cast<UpPasswordTableViewCell>(cell))
            return upPassword->inputTextField.get();
        return nullptr;
    }
    // Types into the fields in order, as the user does; the last keeps the keyboard.
    void fillForm(const std::string& old, const std::string& fresh, const std::string& again) {
        const struct {
            std::int64_t section, row;
            const std::string& text;
        } rows[] = {{0, 0, old}, {1, 0, fresh}, {1, 1, again}};
        for (const auto& r : rows) {
            auto* input = field(r.section, r.row);
            ASSERT_NE(input, nullptr);
            input->becomeFirstResponder();
            // Removes what an earlier case typed. An empty text is then not typed at all: the
            // cleared field is that case's input.
            input->clearAsUser();
            if (!r.text.empty()) type(r.text);
        }
    }
    void changeTo(const std::string& password) {
        fillForm("secret1", password, password);
        tap("完成修改");
        // A delay given to reply is not sat out here, so a test can still go back while the answer
        // is under way.
        waitForReplies();
    }
    // A sign-out leaves an empty object, for which value falls back to an empty id. The type is
    // tested first because value throws on JSON that is not an object.
    static bool signedIn() {
        const auto record = kept().record;
        return record.is_object() && !record.value("user_id", "").empty();
    }

    UserDetailViewController* profile = nullptr;
    UpdatePasswordViewController* screen = nullptr;
};

TEST_F(PasswordChangeTest, TheFormShowsItsRowsAndReportsItsFirstFailingCheck) {
    reply(kPasswordPath, Json{{"is_success", 0}});  // a no: the form stays for the next case
    openForm();
    EXPECT_EQ(title(), "");
    EXPECT_EQ(screen->tableView()->style(), ui::TableViewStyle::Grouped);
    for (const char* text : {"原密码:", "输入新密码:", "确认新密码:", "完成修改"}) EXPECT_TRUE(shows(text)) << text;
    EXPECT_EQ(screen->titleForHeaderInSection(*screen->tableView(), 1), "新密码长度请设置在6-20位:");
    EXPECT_TRUE(field(0, 0)->isSecureTextEntry() && field(1, 0)->isSecureTextEntry() &&
                field(1, 1)->isSecureTextEntry());
    // back() on an empty vector is undefined, hence the assertion before it.
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().back(), "ChangePassword");

    struct Case {
        const char* name;
        std::string old, fresh, again;
        const char* message;  // none: the form is sent
    };
    const std::string six = "abc123", twenty(20, 'p');
    // Cases with two faults fix the order of the checks: with everything empty the current
    // password is reported, and 21 characters with a different repetition give the length message,
    // not the mismatch. The current password has no length rule; a single character or blank is
    // sent.
    const Case cases[] = {
        {"all empty", "", "", "", UpdatePasswordViewController::kEmptyOldPassword},
        {"no current password", "", six, six, UpdatePasswordViewController::kEmptyOldPassword},
        {"no new password", "x", "", six, UpdatePasswordViewController::kEmptyNewPassword},
        {"5 characters", "x", "abc12", "abc12", AccountForm::kPasswordLength},
        {"21 characters, before the comparison", "x", std::string(21, 'p'), "other1", AccountForm::kPasswordLength},
        {"4 units of Chinese and digits", "x", "密码12", "密码12", AccountForm::kPasswordLength},
        {"empty repetition", "x", six, "", UpdatePasswordViewController::kMismatch},
        {"different repetition", "x", twenty, twenty + "q", UpdatePasswordViewController::kMismatch},
        {"a case apart", "x", six, "ABC123", UpdatePasswordViewController::kMismatch},
        {"blanks count and are kept", " ", " abc1 ", " abc1 ", nullptr},
        {"one-character current password, 6 characters", "x", six, six, nullptr},
        {"20 characters", "x", twenty, twenty, nullptr},
        {"three emoji are 6 units", "x", "😀😀😀", "😀😀😀", nullptr},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillForm(c.old, c.fresh, c.again);
        tap("完成修改");
        waitForReplies();
        if (c.message) {
            EXPECT_EQ(toast(), c.message);
        } else {
            // The increment comes inside the comparison, so the check after the branch already
            // sees the new total; a form that was not sent leaves it unchanged.
            ASSERT_EQ(requestsTo(kPasswordPath).size(), ++sent);
            const auto body = bodiesTo(kPasswordPath).back();
            // The digests are taken from the text exactly as typed, so the case with blanks would
            // fail if the form trimmed them.
            EXPECT_EQ(body["old_password"], Expand::MD5Hash(c.old));
            EXPECT_EQ(body["n_password"], Expand::MD5Hash(c.fresh));
            EXPECT_FALSE(toast()) << "a no shows nothing";
        }
        EXPECT_EQ(requestsTo(kPasswordPath).size(), sent);
        advance(1.5);  // the toast goes
    }
    int completes = 0;
    // Each comparison adds 0 or 1; the four cases without a message are the ones sent.
    for (const auto& id : events()) completes += id == "CompleteChangePassword";
    EXPECT_EQ(completes, 4) << "once per form sent";

    // The rows show what was last typed when the table fills them again.
    screen->tableView()->reloadData();
    EXPECT_EQ(field(0, 0)->text(), "x");
    EXPECT_EQ(field(1, 0)->text(), "😀😀😀");
    EXPECT_EQ(field(1, 1)->text(), "😀😀😀");
}

TEST_F(PasswordChangeTest, TheServicesYesSignsOutASecondLaterKeepingTheQueueAndTheLogin) {
    auto engine = std::make_shared<CountingEngine>();
    auto installation = ZRDownloadOperations::install(engine);
    // One entry is enough to tell a kept queue from an emptied one.
    const Json queue = Json::array({Json{{"videoId", "1001"}, {"DStatus", 1}}});
    defaults().setObject(DownloadQueue::kStorageKey, queue);
    rememberLogin("student@example.com", "secret1");
    watch({RefreshRecommendViewKey, RefreshUserCenterKey, RegisterFinishKey});
    openForm();

    changeTo("newpass1");
    EXPECT_EQ(toast(), UpdatePasswordViewController::kChanged);
    // 0.99 and 0.01 make up the full second: still signed in after the first step, signed out
    // after the last.
    advance(0.99);
    EXPECT_TRUE(signedIn()) << "not before the second is up";
    EXPECT_EQ(top(), screen);
    advance(0.01);
    EXPECT_FALSE(signedIn());
    // Gives the pop time to end before the top screen is compared.
    advance(1.0);
    EXPECT_EQ(top(), center.get()) << "back at the root of the stack";
    EXPECT_EQ(headerName(), "点击登录");

    foundation::UserDefaults::resetStandard();  // what was written out
    EXPECT_EQ(defaults().objectForKey(UserDefaultLoginInfoKey), Json::object()) << "signed out as every road does";
    EXPECT_EQ(defaults().objectForKey(DownloadQueue::kStorageKey), queue);
    EXPECT_EQ(engine->drops, 0);
    EXPECT_EQ(kept().email, "student@example.com");
    EXPECT_EQ(keptPassword(), "secret1");
    EXPECT_TRUE(posted.empty());
}

// The user goes back within the second: at 0.5 the screen is off the stack with the sign-out still
// due, at 1.0 the sign-out has run.
TEST_F(PasswordChangeTest, TheSignOutComesButNoPopOnceTheScreenLeftItsStack) {
    openForm();
    // Taken while the screen is on the stack; the raw pointer could not tell afterwards whether
    // the object still exists.
    std::weak_ptr<ui::ViewController> watched = screen->shared_from_this();
    changeTo("newpass1");
    back();
    advance(0.5);
    EXPECT_EQ(top(), profile);
    EXPECT_FALSE(watched.expired()) << "the pending sign-out holds the screen";
    advance(0.5);
    EXPECT_FALSE(signedIn());
    advance(1.0);
    EXPECT_EQ(top(), profile) << "the profile page's stack is left as it is";
    EXPECT_TRUE(watched.expired()) << "released once the sign-out ran";
}

TEST_F(PasswordChangeTest, AFailedOrRefusedChangeLeavesTheFormAndTheUser) {
    struct Case {
        const char* name;
        testsupport::ServiceReply reply;
        // No value: the change fails without a toast.
        std::optional<std::string> toast;
    };
    // Three ways to fail: a refusal whose own message becomes the toast, a 500 with an empty body
    // that gives the connection message, and a bare is_success of 0 that shows nothing.
    const Case cases[] = {
        {"refused",
         {200, "text/html", Json{{"error_code", 2001}, {"error_message", "原密码错误"}}.dump(), 0},
         "原密码错误"},
        {"no usable reply", {500, "text/html", "", 0}, "网络连接失败,请检查网络连接"},
        {"a no without an error", {200, "text/html", Json{{"data", {{"is_success", 0}}}}.dump(), 0}, std::nullopt},
    };
    openForm();
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service().setReply(kPasswordPath, c.reply);
        changeTo("newpass1");
        ASSERT_EQ(requestsTo(kPasswordPath).size(), ++sent);
        EXPECT_EQ(toast(), c.toast);
        // Longer than the one-second wait before a sign-out, so one wrongly started by a failed
        // change would show in the checks below.
        advance(2.0);
        EXPECT_TRUE(signedIn());
        EXPECT_EQ(top(), screen);
        EXPECT_EQ(field(1, 1)->text(), "newpass1") << "the form keeps what was typed";
    }
    // Corrected and pressed again, it goes through.
    reply(kPasswordPath, Json{{"is_success", 1}});
    // The fields still hold the last case's text, so the button alone sends the form again.
    tap("完成修改");
    waitForReplies();
    EXPECT_EQ(toast(), UpdatePasswordViewController::kChanged);
    advance(2.0);
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(top(), center.get());
}

TEST_F(PasswordChangeTest, TappedAgainBeforeTheReplyTheChangeIsSentOnce) {
    reply(kPasswordPath, Json{{"is_success", 1}}, 0.5);
    openForm();
    fillForm("secret1", "newpass1", "newpass1");
    for (int i = 0; i < 5; ++i) tap("完成修改");
    advance(0.6);
    EXPECT_EQ(toast(), UpdatePasswordViewController::kChanged);
    advance(3.0);
    EXPECT_FALSE(signedIn());
    EXPECT_EQ(top(), center.get());
    EXPECT_EQ(requestsTo(kPasswordPath).size(), 1u);
}

TEST_F(PasswordChangeTest, AYesAfterTheScreenWasLeftStillSignsOut) {
    for (const double delay : {0.2, 1.0}) {  // during the back animation, after it
        SCOPED_TRACE(delay);
        // The round before ended signed out, and openForm needs the user's name on the card to tap
        // it.
        signInStored(userRecord("u-1", "小明"));
        reply(kPasswordPath, Json{{"is_success", 1}}, delay);
        openForm();
        changeTo("newpass1");
        back();
        // The second counts from the reply, not from the tap. With a delay of 0.2 the sign-out is
        // due at 1.2, and the checks fall at 1.1 and 1.3; with 1.0 it is due at 2.0, between 1.9
        // and 2.1.
        advance(delay + 0.9);
        EXPECT_TRUE(signedIn()) << "not before the second is up";
        advance(0.2);
        EXPECT_FALSE(signedIn());
        advance(1.0);
        EXPECT_EQ(top(), profile) << "the profile page's stack is left as it is";
        settle();
    }
}

}  // namespace password_change_test
}  // namespace signintest
