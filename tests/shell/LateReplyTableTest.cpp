// Every screen that stores what a reply brings or moves itself on a reply, driven three ways: the
// reply comes (a) while the screen shows, (b) during its back animation, (c) after it has gone.
// The navigation stack is what the student's own taps (and the screen's own step while it showed)
// made it, and what the device stores is the same in all three.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "account/ForgotPasswordViewController.h"
#include "account/LoginTableViewCell.h"
#include "account/UpPasswordTableViewCell.h"
#include "account/UpUserInfoTableViewCell.h"
#include "account/UpdataInfoViewController.h"
#include "account/UpdatePasswordViewController.h"
#include "account/UserDetailViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoLibrary.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "support/ErrorReocveryViewController.h"
#include "support/FeedbackTableViewController.h"
#include "support/ProblemFormViewController.h"
#include "tests/harness/ScreenHarness.h"

namespace late_reply_table_test {

using Json = nlohmann::json;

class LateReplyTableTest;

struct Row {
    const char* name;
    const char* path;
    Json data;
    // Opens the screen as the student does; it ends on top of its stack.
    std::function<void(LateReplyTableTest&)> open;
    // The student's steps that send the request.
    std::function<void(LateReplyTableTest&)> send;
    // The stack's depth once the reply came while the screen showed (and the student went back
    // from it when it was still on top).
    std::size_t depthWhenShown;
    // The time the send steps take after the request went out.
    double sendTakes = 0;
};

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

enum class When { Showing, DuringBack, AfterGone };

class LateReplyTableTest : public testsupport::ScreenHarness, public ::testing::WithParamInterface<Row> {
public:
    // The steps the table's rows take.
    using ScreenHarness::advance;
    using ScreenHarness::navigation;
    using ScreenHarness::showPushed;
    using ScreenHarness::tap;
    using ScreenHarness::tapAlertButton;
    using ScreenHarness::tapRow;
    using ScreenHarness::topAs;
    using ScreenHarness::waitForReplies;

    void SetUp() override {
        ScreenHarness::SetUp();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        ASSERT_TRUE(ui::PhotoLibrary::store(ui::ImageCoding::encodePNG(ui::Bitmap(300, 300, {30, 200, 60, 255}))));
        reply("/user/get_user_detail.aspx", Json{{"nickname", "小明"}, {"sex", 2}, {"school", "第一中学"}});
        reply("/system/get_feedback_list.aspx", Json{{"feedback_list", Json::array()}});
    }

    void reply(const std::string& path, const Json& data, double delay = 0) {
        service().setReply(path, {200, "text/html", Json{{"data", data}}.dump(), delay});
    }
    static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
    static void signIn() {
        defaults().setObject(UserDefaultLoginInfoKey,
                             Json{{"user_id", "u-1"}, {"nickname", "小明"}, {"is_visitor", 0}});
        defaults().removeObjectForKey(feedbackIdsKey);
    }
    // What the device keeps of the student's: the signed-in user and the feedback threads.
    static Json stored() {
        auto user = defaults().objectForKey(UserDefaultLoginInfoKey);
        auto ids = defaults().objectForKey(feedbackIdsKey);
        return Json{{"user", user ? *user : Json()}, {"feedbackIds", ids ? *ids : Json()}};
    }
    std::size_t depth() const { return navigation()->viewControllers().size(); }

    // --- The student's steps ---
    void openProfile() {
        showPushed(UserDetailViewController::userDetailViewController());
        waitForReplies();
        advance(0.5);
    }
    void openEditor(std::int64_t row, std::int64_t section) {
        openProfile();
        tapRow(row, section);
        advance(1.0);
    }
    void typeInEditor(const std::string& text) {
        auto* editor = topAs<UpdataInfoViewController>();
        ASSERT_NE(editor, nullptr);
        auto cell =
            std::dynamic_pointer_cast<UpUserInfoTableViewCell>(editor->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_NE(cell, nullptr);
        cell->inputTextField->setText("");
        type(text);
    }
    void fillPassword(std::int64_t section, std::int64_t row, const std::string& text) {
        auto* form = topAs<UpdatePasswordViewController>();
        ASSERT_NE(form, nullptr);
        auto cell = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
        ui::TextField* field = nullptr;
        if (auto login = std::dynamic_pointer_cast<LoginTableViewCell>(cell)) field = login->inputTextField.get();
        if (auto upPassword = std::dynamic_pointer_cast<UpPasswordTableViewCell>(cell))
            field = upPassword->inputTextField.get();
        ASSERT_NE(field, nullptr);
        field->becomeFirstResponder();
        field->clearAsUser();
        type(text);
    }
    // A problem form: its type from the slide-up list, then a text.
    void describeProblem(const std::string& typeName, const std::string& text) {
        auto* form = topAs<ProblemFormViewController>();
        ASSERT_NE(form, nullptr);
        tap(form->problemTypesLabel()->text());
        tap(typeName);
        advance(0.5);
        ui::tap(*form->descriptionTextView());
        type(text);
    }

    // Sends, and lets the reply come `when`; answers what the device stores afterwards.
    Json drive(const Row& row, When when) {
        signIn();
        row.open(*this);
        const std::weak_ptr<ui::ViewController> screen = top()->shared_from_this();
        const std::size_t below = depth() - 1;
        const double delay = row.sendTakes + (when == When::Showing ? 0.1 : when == When::DuringBack ? 0.2 : 1.0);
        reply(row.path, row.data, delay);
        row.send(*this);
        if (when == When::Showing) {
            advance(3.0);
            if (auto shown = screen.lock(); shown && top() == shown.get()) back();
            advance(3.0);
            EXPECT_EQ(depth(), row.depthWhenShown);
        } else {
            back();
            advance(3.0);
            EXPECT_EQ(depth(), below) << "one back, one screen fewer";
        }
        settle();
        return stored();
    }
};

TEST_P(LateReplyTableTest, TheStackFollowsTheStudentAndTheStoreIsTheSameHoweverLateTheReply) {
    const Row& row = GetParam();
    const Json showing = drive(row, When::Showing);
    {
        SCOPED_TRACE("during the back animation");
        EXPECT_EQ(drive(row, When::DuringBack), showing);
    }
    {
        SCOPED_TRACE("after the screen has gone");
        EXPECT_EQ(drive(row, When::AfterGone), showing);
    }
}

const Row kRows[] = {
    {"NicknameEditor", "/user/update_nickname.aspx", Json{{"is_success", 1}},
     [](LateReplyTableTest& t) { t.openEditor(1, 0); },
     [](LateReplyTableTest& t) {
         t.typeInEditor("红");
         t.tap("存储");
     },
     2},
    {"SchoolEditor", "/user/update_user_info.aspx", Json{{"is_success", 1}},
     [](LateReplyTableTest& t) { t.openEditor(3, 2); },
     [](LateReplyTableTest& t) {
         t.typeInEditor("第二中学");
         t.tap("存储");
     },
     2},
    {"SexChooser", "/user/update_user_info.aspx", Json{{"is_success", 1}},
     [](LateReplyTableTest& t) { t.openEditor(0, 2); }, [](LateReplyTableTest& t) { t.tap("女"); }, 2},
    {"AvatarUpload", "/user/update_avatar.aspx", Json{{"avatar_url", "http://127.0.0.1:9/avatar/u-1.jpg"}},
     [](LateReplyTableTest& t) { t.openProfile(); },
     [](LateReplyTableTest& t) {
         t.tapRow(0, 0);
         t.tapAlertButton("从相册选择");
         t.advance(1.0);
         auto* picker = t.topAs<ui::ImagePickerController>();
         ASSERT_NE(picker, nullptr);
         ASSERT_TRUE(picker->pickItem(0));
         t.advance(0.5);  // the picker goes
     },
     1, 0.5},
    // The sign-out a second after the yes takes the stack to its root while the form shows.
    {"PasswordChange", "/user/update_password.aspx", Json{{"is_success", 1}},
     [](LateReplyTableTest& t) {
         t.openProfile();
         t.tap("修改密码");
         t.advance(1.0);
     },
     [](LateReplyTableTest& t) {
         t.fillPassword(0, 0, "secret1");
         t.fillPassword(1, 0, "newpass1");
         t.fillPassword(1, 1, "newpass1");
         t.tap("完成修改");
     },
     1},
    // A known address opens the sent-mail screen over the form.
    {"PasswordRecovery", "/user/forgot_password.aspx", Json{{"fgt_result", 1}},
     [](LateReplyTableTest& t) {
         t.showPushed(ForgotPasswordViewController::fotgotPasswordViewControllerWithEmail("known@example.com"));
     },
     [](LateReplyTableTest& t) { t.tap("下一步"); }, 3},
    {"FeedbackForm", "/system/feedback.aspx", Json{{"feedback_id", "f9"}},
     [](LateReplyTableTest& t) {
         t.showPushed(std::make_shared<FeedbackTableViewController>());
         t.advance(0.5);
         t.tap("新建反馈");
         t.advance(0.5);
     },
     [](LateReplyTableTest& t) {
         t.describeProblem("程序错误", "闪退");
         t.tap("提交反馈");
     },
     2},
    {"ErrorReport", "/video/video_correction.aspx", Json{{"is_success", 1}},
     [](LateReplyTableTest& t) {
         t.showPushed(std::make_shared<ZRBaseViewController>());
         auto report = ErrorReocveryViewController::createErrorRecoveryViewController();
         report->setVideo_id("v42");
         t.navigation()->pushViewController(report, false);
         t.waitForReplies();
     },
     [](LateReplyTableTest& t) {
         t.describeProblem("视频无法播放", "画面花屏");
         t.tap("提交");
     },
     2},
};

INSTANTIATE_TEST_SUITE_P(Screens, LateReplyTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace late_reply_table_test
