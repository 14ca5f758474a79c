// Every screen that stores what a reply brings, moves itself on a reply or shows a reply, driven
// three ways: the reply comes (a) while the screen shows, (b) during its back animation, (c) after
// it has gone. The navigation stack is what the student's own taps (and the screen's own step
// while it showed) made it, nothing is left presented over it, and what the device stores is the
// same in all three.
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
#include "browse/SearchResultsViewController.h"
#include "browse/SearchVideoViewController.h"
#include "comments/AllCommentViewController.h"
#include "core/db/SearchRecordsDao.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoLibrary.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "support/ErrorReocveryViewController.h"
#include "support/FeedbackTableViewController.h"
#include "support/ProblemFormViewController.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/ScreenHarness.h"
#include "video/PlayerPanels.h"
#include "video/VePlayerViewController.h"
#include "video/VideoDetailFunctionTableViewCell.h"
#include "video/VideoDetailViewController.h"

namespace late_reply_table_test {

using Json = nlohmann::json;

class LateReplyTableTest;

struct Row {
    const char* name;
    const char* path;
    Json data;
    // Opens the screen as the student does.
    std::function<void(LateReplyTableTest&)> open;
    // The student's steps that send the request; the screen that sent it is on top after them.
    std::function<void(LateReplyTableTest&)> send;
    // The stack's depth once the reply came while the screen showed (and the student went back
    // from it when it was still on top).
    std::size_t depthWhenShown;
    // The time the send steps take after the request went out.
    double sendTakes = 0;
    // The student's step that leaves the screen; the back button unless given.
    std::function<void(LateReplyTableTest&)> leave = {};
};

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

enum class When { Showing, DuringBack, AfterGone };

class LateReplyTableTest : public testsupport::ScreenHarness, public ::testing::WithParamInterface<Row> {
public:
    // The steps the table's rows take.
    using ScreenHarness::advance;
    using ScreenHarness::navigation;
    using ScreenHarness::pull;
    using ScreenHarness::showPushed;
    using ScreenHarness::tap;
    using ScreenHarness::tapAlertButton;
    using ScreenHarness::tapRow;
    using ScreenHarness::top;
    using ScreenHarness::topAs;
    using ScreenHarness::waitForReplies;

    void SetUp() override {
        ScreenHarness::SetUp();
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        ASSERT_TRUE(ui::PhotoLibrary::store(ui::ImageCoding::encodePNG(ui::Bitmap(300, 300, {30, 200, 60, 255}))).ok());
        reply("/user/get_user_detail.aspx", Json{{"nickname", "小明"}, {"sex", 2}, {"school", "第一中学"}});
        reply("/system/get_feedback_list.aspx", Json{{"feedback_list", Json::array()}});
        engine_ = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
        made_ = testsupport::FakeDownloadOperation::installMaker();
    }
    void TearDown() override {
        ScreenHarness::TearDown();
        engine_.release();
    }

    void reply(const std::string& path, const Json& data, double delay = 0) {
        service().setReply(path, {200, "text/html", Json{{"data", data}}.dump(), delay});
    }
    static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
    static void signIn() {
        defaults().setObject(UserDefaultLoginInfoKey,
                             Json{{"user_id", "u-1"}, {"nickname", "小明"}, {"is_visitor", 0}});
        defaults().removeObjectForKey(feedbackIdsKey);
        defaults().removeObjectForKey(DownloadQueue::kStorageKey);
        ASSERT_TRUE(SearchRecordsDao().emptyAllSearchRecords());
    }
    // What the device keeps of the student's: the signed-in user, the feedback threads, the
    // searches and the videos queued for caching.
    static Json stored() {
        auto user = defaults().objectForKey(UserDefaultLoginInfoKey);
        auto ids = defaults().objectForKey(feedbackIdsKey);
        Json searches = Json::array();
        for (const auto& record : SearchRecordsDao().getSearchRecords().value_or(std::vector<LSearchRecordsModel>{}))
            searches.push_back(record.search_text.value_or(""));
        Json queued = Json::array();
        for (const auto& record : DownloadQueue::storedJson()) queued.push_back(record.value("videoId", ""));
        return Json{{"user", user ? *user : Json()},
                    {"feedbackIds", ids ? *ids : Json()},
                    {"searches", searches},
                    {"queue", queued}};
    }
    // The navigation stack of the window's selected tab, whatever is presented over it.
    ui::NavigationController& stack() const {
        auto* tabs = dynamic_cast<ui::TabBarController*>(window()->rootViewController());
        auto* nav = tabs ? dynamic_cast<ui::NavigationController*>(tabs->selectedViewController()) : nullptr;
        EXPECT_NE(nav, nullptr);
        return *nav;
    }
    std::size_t depth() const { return stack().viewControllers().size(); }

    // --- The student's steps ---
    // The row's way out, or the back button of the bar (the screen's own where it has no bar).
    void leave(const Row& row) {
        if (row.leave)
            row.leave(*this);
        else
            EXPECT_TRUE(ui::Driver::back({"detail_back"})) << "no back button on show";
        advance(0);
    }
    void search(const std::string& text) {
        tap("搜索一个课题");
        type(text);
        pressReturn();
    }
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
        const double delay = row.sendTakes + (when == When::Showing ? 0.1 : when == When::DuringBack ? 0.2 : 1.0);
        reply(row.path, row.data, delay);
        row.send(*this);
        const std::weak_ptr<ui::ViewController> screen = top()->shared_from_this();
        // A presented screen leaves no screen of the stack.
        const std::size_t below = depth() - (top()->presentingViewController() ? 0 : 1);
        if (when == When::Showing) {
            advance(3.0);
            if (auto shown = screen.lock(); shown && top() == shown.get()) leave(row);
            advance(3.0);
            EXPECT_EQ(depth(), row.depthWhenShown);
        } else {
            leave(row);
            advance(3.0);
            EXPECT_EQ(depth(), below) << "one back, one screen fewer";
        }
        settle();
        EXPECT_EQ(top(), stack().topViewController()) << "nothing left presented: " << top()->className();
        return stored();
    }

    foundation::Installation engine_;
    std::shared_ptr<std::vector<std::shared_ptr<testsupport::FakeDownloadOperation>>> made_;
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
    // The search screen keeps the text searched; its back button shows again after the bar's
    // cancel.
    {"Search", "/video/search_video.aspx",
     Json{{"subject_list",
           Json::array({{{"subject_id", "s1"},
                         {"subject_name", "七年级化学"},
                         {"total_count", 1},
                         {"video_list", Json::array({{{"video_title", "燃烧"}, {"unit_id", "u1"}}})}}})}},
     [](LateReplyTableTest& t) {
         t.showPushed(SearchVideoViewController::createSearchVideoViewWithCategoryid("", "搜索一个课题"));
         t.advance(0.5);
     },
     [](LateReplyTableTest& t) {
         t.search("燃烧");
         t.tap("燃烧");
         t.tap("取消");
     },
     1},
    // One subject's results, opened from its heading's "查看全部N条结果〉".
    {"SubjectResults", "/video/search_video.aspx",
     Json{{"subject_list",
           Json::array({{{"subject_id", "s1"},
                         {"subject_name", "七年级化学"},
                         {"total_count", 1},
                         {"video_list", Json::array({{{"video_title", "燃烧"}, {"unit_id", "u1"}}})}}})}},
     [](LateReplyTableTest& t) {
         t.reply("/video/search_video.aspx",
                 Json{{"subject_list",
                       Json::array({{{"subject_id", "s1"},
                                     {"subject_name", "七年级化学"},
                                     {"total_count", 12},
                                     {"video_list", Json::array({{{"video_title", "燃烧"}, {"unit_id", "u1"}}})}}})}});
         t.showPushed(SearchVideoViewController::createSearchVideoViewWithCategoryid("", "搜索一个课题"));
         t.advance(0.5);
         t.search("燃烧");
         t.advance(1.0);
     },
     [](LateReplyTableTest& t) {
         t.tap("查看全部12条结果〉");
         t.advance(0.6);  // pushed
     },
     2, 0.6},
    // The all-comments list, pulled down to reload.
    {"AllComments", "/comment/get_video_comment.aspx", Json{{"comment_list", Json::array()}},
     [](LateReplyTableTest& t) {
         t.reply("/comment/get_video_comment.aspx", Json{{"comment_list", Json::array()}});
         t.showPushed(AllCommentViewController::createAllCommentViewControllerWithVideoId("v1"));
         t.advance(0.5);
     },
     [](LateReplyTableTest& t) { t.pull(); }, 1},
    // "下一条" in the player asks for the next lesson's address.
    {"PlayerAddress", "/video/play_video.aspx", Json{{"play_url", "file://" + testsupport::sampleVideoPath().string()}},
     [](LateReplyTableTest& t) {
         t.reply("/video/play_video.aspx", Json{{"play_url", "file://" + testsupport::sampleVideoPath().string()}});
         t.showPushed(std::make_shared<ZRBaseViewController>());
         std::vector<VideoListModel> lessons(2);
         lessons[0].video_id = "v1";
         lessons[1].video_id = "v2";
         auto player = VePlayerViewController::createAVPlayerViewWithEntityArray(lessons, 0, true, false);
         t.stack().topViewController()->presentViewController(player, true);
         t.advance(1.0);
     },
     [](LateReplyTableTest& t) {
         auto* player = dynamic_cast<VePlayerViewController*>(t.top());
         ASSERT_NE(player, nullptr);
         ASSERT_NE(ui::tap(*player->panels().nextButton()), nullptr);
     },
     2, 0,
     [](LateReplyTableTest& t) {
         auto* player = dynamic_cast<VePlayerViewController*>(t.top());
         ASSERT_NE(player, nullptr);
         ASSERT_NE(ui::tap(*player->panels().titleView()->subviews().front()), nullptr) << "the back arrow";
     }},
    // The video page's cache control asks for the address and queues the video.
    {"VideoPageCache", "/video/get_download_url.aspx",
     Json{{"download_url", "http://127.0.0.1:9/files/v1.mov"}, {"video_size", "3145728"}, {"unit_id", "u1"}},
     [](LateReplyTableTest& t) {
         t.reply("/video/get_video.aspx", Json{{"video_id", "v1"}, {"video_title", "分子"}});
         VideoEntity video;
         video.video_id = "v1";
         video.video_title = "分子";
         auto page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(video);
         page->setHidesBottomBarWhenPushed(true);
         t.showPushed(page);
         t.advance(1.0);
     },
     [](LateReplyTableTest& t) {
         // The cloud: the tip bubble lies over the word.
         auto* page = dynamic_cast<VideoDetailViewController*>(t.top());
         ASSERT_NE(page, nullptr);
         auto row = std::dynamic_pointer_cast<VideoDetailFunctionTableViewCell>(
             page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
         ASSERT_NE(row, nullptr);
         ASSERT_NE(ui::tap(*row->downloadButton()), nullptr);
     },
     1},
};

INSTANTIATE_TEST_SUITE_P(Screens, LateReplyTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace late_reply_table_test
