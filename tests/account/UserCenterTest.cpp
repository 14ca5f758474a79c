// The personal centre: the header card per user state, what each row opens, the feedback dot,
// the log-out and the merge of the device's guest account.
#include <algorithm>
#include <optional>
#include <nlohmann/json.hpp>

#include "account/AccountLogOut.h"
#include "account/GuestUpInfoViewController.h"
#include "account/UCHeaderTableViewCell.h"
#include "account/UserAttentionViewController.h"
#include "account/UserDetailViewController.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ZRDownloadOperations.h"
#include "support/FeedbackTableViewController.h"
#include "support/VlrAppFamilyViewController.h"
#include "support/ZRSettingViewController.h"
#include "tests/account/SignInFixture.h"

namespace signintest {
namespace user_center_test {

// Checks the personal centre by changing the stored user record and then reading the header card,
// the screen on top, alerts and requests. That record in the user defaults is the state most steps
// share: tests write it first, and the centre takes it up when it appears. Log-out runs against an
// engine that notes the state at the moment of the drop. The merge tests script the binding
// endpoint and follow the can_binding_guest mark, which decides whether the merge is offered and
// whether the card shows its button.
constexpr char kBindingPath[] = "/user/binding_guest.aspx";

// Records what the device holds when the engine is told to drop its queue.
class RecordingEngine : public DownloadEngine {
public:
    // Looks at the stored key before calling the base class, so the note describes the moment of
    // the call and not anything the base does afterwards.
    void dropQueue() override {
        ++drops;
        queueKeyAtDrop = foundation::UserDefaults::standard().objectForKey(DownloadQueue::kStorageKey).has_value();
        DownloadEngine::dropQueue();
    }
    int drops = 0;
    // Starts as true so that the check for false can pass only if dropQueue() has really run and
    // found the key gone.
    bool queueKeyAtDrop = true;
};

class UserCenterTest : public SignInTest {
protected:
    // Asks the table for the cell at each call, so call it again after the centre has reappeared
    // instead of holding on to an earlier reference.
    UCHeaderTableViewCell& card() {
        auto cell =
            std::dynamic_pointer_cast<UCHeaderTableViewCell>(center->tableView()->cellForRowAtIndexPath({0, 0}));
        EXPECT_NE(cell, nullptr);
        cards.push_back(cell);
        return *cell;
    }
    // Takes the row first and then the section, the reverse of the {section, row} order of index
    // paths written in braces.
    ui::TableViewCellPtr row(std::int64_t r, std::int64_t section) {
        return center->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(r, section));
    }
    // The stored record changes elsewhere; the centre comes back on screen.
    void storeAndReappear(const std::optional<Json>& record) {
        // No value removes the key altogether. That is a different state from the empty object
        // which a log-out leaves behind.
        if (record)
            signInStored(*record);
        else
            defaults().removeObjectForKey(UserDefaultLoginInfoKey);
        // Calls the appearance hook directly, without pushing or popping anything, then lets
        // queued work finish before the card is read.
        center->viewWillAppear(false);
        loop().runUntilIdle();
    }
    // The pushed screen goes (the stand-in screens have no bar of their own yet).
    void leaveTopScreen() {
        navigation()->popViewControllerAnimated(true);
        advance(1.0);
    }
    static ui::AlertView* alert() { return ui::AlertCenter::shared().topAlert(); }
    // The default of 0 makes the JSON library read the flag as a number: true gives 1, and a
    // record without the flag gives 0. There must be a stored object, as value() throws on null.
    static bool canBind() { return kept().record.value("can_binding_guest", 0) != 0; }
    bool logged(const std::string& line) const {
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Shares ownership of the cells card() has handed out, so references to them stay valid when
    // the table replaces its cells.
    std::vector<std::shared_ptr<UCHeaderTableViewCell>> cards;
};

TEST_F(UserCenterTest, TheHeaderCardFollowsTheStoredRecord) {
    struct Case {
        const char* name;
        std::optional<Json> record;
        std::string nameText;
        std::string subtitle;
        // No value means the bind button must be hidden.
        std::optional<std::string> bindButton;
    };
    // The second case has a nickname but an empty user id and still reads as signed out, so the id
    // decides. For those who can bind, is_visitor picks the button's title: a guest binds an
    // account, a registered user binds a guest.
    const Case cases[] = {
        {"no record", std::nullopt, "点击登录", "登录后享受更多功能", std::nullopt},
        {"empty user id", Json{{"user_id", ""}, {"nickname", "旧名"}}, "点击登录", "登录后享受更多功能", std::nullopt},
        {"guest", userRecord("g-1", "游客1", true, false), "游客1", "", std::nullopt},
        {"guest who can bind", userRecord("g-1", "游客1", true, true), "游客1", "", "绑定账号"},
        {"registered", userRecord("u-1", "小明", false, false), "小明", "", std::nullopt},
        {"registered who can bind", userRecord("u-1", "小明", false, true), "小明", "", "绑定游客"},
    };
    showUserCenter();
    // One centre serves all cases, so each round also shows that nothing is left over from the one
    // before. The registered user, for instance, must lose the button that the guest before it
    // had.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeAndReappear(c.record);
        auto& header = card();
        EXPECT_EQ(header.UserNameLabel->text(), c.nameText);
        EXPECT_EQ(header.SubtitleLabel->text(), c.subtitle);
        EXPECT_EQ(!header.visitorCompleteButton->isHidden(), c.bindButton.has_value());
        if (c.bindButton) {
            EXPECT_EQ(header.visitorCompleteButton->currentTitle(), *c.bindButton);
            const auto frame = header.visitorCompleteButton->frame();
            EXPECT_EQ(frame.size(), (ui::Size{82, 24}));
            EXPECT_EQ(frame.x, header.userAvatarImageView->right() + 12);
            EXPECT_EQ(frame.y, header.UserNameLabel->bottom() + 10);
        }
    }
    EXPECT_EQ(center->tableView()->rectForRowAtIndexPath({0, 0}).height, 109);
    EXPECT_EQ(center->tableView()->rectForRowAtIndexPath({1, 0}).height, 44);
}

TEST_F(UserCenterTest, ANicknameThatFitsIsDrawnAtItsNaturalWidth) {
    showUserCenter();
    storeAndReappear(userRecord("u-1", "小维同学WWWWWW", false, false));
    auto& header = card();
    ui::ViewRenderer renderer;
    renderer.renderKeyWindow();
    // Refers to data inside the renderer, which therefore has to stay alive until the last check
    // on the entry found here.
    const auto& texts = renderer.stats().drawnTexts;
    const auto name = std::find_if(texts.begin(), texts.end(), [&](const ui::ViewRenderer::DrawnText& t) {
        // Matches by view and not by text, so a shortened name would still be found and then fail
        // the text check.
        return t.view == header.UserNameLabel.get();
    });
    ASSERT_NE(name, texts.end());
    EXPECT_EQ(name->text, "小维同学WWWWWW") << "whole";
    // Equal widths mean the text was not squeezed to fit. The last check confirms the premise,
    // that the name does fit its label.
    EXPECT_NEAR(name->drawnWidth, name->naturalWidth, 0.01);
    EXPECT_NEAR(name->naturalWidth, name->laidOutWidth, 0.05) << "drawn as laid out";
    EXPECT_LE(name->naturalWidth, header.UserNameLabel->width());
}

TEST_F(UserCenterTest, AnAvatarShowsOnlyWhileSignedIn) {
    auto record = userRecord("u-1", "小明");
    // The address lies on the test service, where this test sets up no picture, so the load fails.
    record["avatar"] = service().baseAddress() + "/missing.png";
    signInStored(record);
    showUserCenter();
    // Read before settle(), since the address is set at once while the picture still has to load
    // and fail.
    EXPECT_EQ(card().userAvatarImageView->imageURL(), service().baseAddress() + "/missing.png");
    settle();
    EXPECT_EQ(card().userAvatarImageView->image()->name(), "user_portrait")
        << "a picture that fails keeps the placeholder";

    // An object without a user id is what remains after a log-out, and it must bring back the
    // signed-out card.
    storeAndReappear(Json::object());
    EXPECT_EQ(card().userAvatarImageView->image()->name(), "user_portrait");
    EXPECT_EQ(card().UserNameLabel->text(), "点击登录");
}

TEST_F(UserCenterTest, ASecondTapWhileTheSettingsSlideInIsDropped) {
    showUserCenter();
    advance(0.5);
    // Stays empty if the row is not among the touchable items, which the assertion after the loop
    // reports. The point is taken before the first tap because the second must hit the very same
    // spot.
    std::optional<ui::Point> at;
    for (const auto& touchable : ui::Driver::touchables())
        if (touchable.identity == "Row \"设置\"") at = ui::Driver::reachPoint(touchable);
    ASSERT_TRUE(at) << "the row 设置 can be touched";
    tapAt(*at);
    // The settings already count as the top screen while they are still sliding in.
    ASSERT_NE(topAs<ZRSettingViewController>(), nullptr);
    EXPECT_TRUE(ui::ViewController::isTransitionRunning());
    // The settings' first row ("关注微信") slides in under the finger: the second tap reaches nothing.
    EXPECT_EQ(ui::Driver::tapAt(*at), nullptr);
    settle();
    EXPECT_FALSE(ui::ViewController::isTransitionRunning());
    EXPECT_NE(topAs<ZRSettingViewController>(), nullptr) << "still the settings";
    // Shows that the dropped tap was due to the running transition and not to a row that cannot be
    // touched.
    tap("关注微信");
    EXPECT_EQ(title(), "关注微信") << "a tap once the settings are in goes through";
    settle();
}

TEST_F(UserCenterTest, RowsOpenTheirScreensByState) {
    struct Case {
        const char* name;
        std::optional<Json> record;
        ui::IndexPath tapped;
        std::function<bool(ui::ViewController*)> opened;
    };
    // Builds a check for one screen class. The argument is a typed null pointer whose only use is
    // to let T be deduced; it is never dereferenced.
    auto is = []<class T>(T*) {
        return [](ui::ViewController* screen) { return dynamic_cast<T*>(screen) != nullptr; };
    };
    const Json guest = userRecord("g-1", "游客1", true);
    const Json registered = userRecord("u-1", "小明");
    const Case cases[] = {
        {"signed out, card", std::nullopt, {0, 0}, is(static_cast<LoginViewController*>(nullptr))},
        {"registered, card", registered, {0, 0}, is(static_cast<UserDetailViewController*>(nullptr))},
        {"guest, followed", guest, {0, 1}, is(static_cast<UserAttentionViewController*>(nullptr))},
        {"registered, followed", registered, {0, 1}, is(static_cast<UserAttentionViewController*>(nullptr))},
        {"signed out, feedback", std::nullopt, {1, 0}, is(static_cast<FeedbackTableViewController*>(nullptr))},
        {"guest, settings", guest, {1, 1}, is(static_cast<ZRSettingViewController*>(nullptr))},
        {"signed out, family", std::nullopt, {1, 2}, is(static_cast<VlrAppFamilyViewController*>(nullptr))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets or clears the record in each round, since a signed-out case can follow one that
        // stored a user.
        if (c.record)
            signInStored(*c.record);
        else
            defaults().removeObjectForKey(UserDefaultLoginInfoKey);
        showUserCenter();
        tapRow(c.tapped.row, c.tapped.section);
        advance(1.0);
        EXPECT_TRUE(c.opened(top())) << top()->className();
        // Leaves out just one case, the card when signed out: its login is presented over the
        // tabs, so the navigation stack does not grow to two.
        if (c.tapped.section == 1 || c.record) {
            EXPECT_EQ(navigation()->viewControllers().size(), 2u);
            // The followed courses, {0, 1}, are the one pushed screen here that keeps the bottom
            // bar.
            EXPECT_EQ(top()->hidesBottomBarWhenPushed(), (c.tapped != ui::IndexPath{0, 1}));
        }
        // The centre keeps hold of the feedback list it pushed, and it must be the same object
        // that is on top.
        if (c.tapped == (ui::IndexPath{1, 0})) {
            EXPECT_EQ(center->feecbackController().get(), top());
        }
        if (!c.record && c.tapped == (ui::IndexPath{0, 0})) {
            // The finish block of this login offers the merge.
            EXPECT_TRUE(login = std::dynamic_pointer_cast<LoginViewController>(top()->shared_from_this()));
            EXPECT_TRUE(login->loginFinishBlock);
            // The login was presented, not pushed, so it is dismissed here before the next round
            // shows a new centre.
            login->dismissViewControllerAnimated(false);
        }
        settle();
    }
    const auto ids = events();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "Settings"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "UserCenter"), 7) << "once per centre shown";
}

TEST_F(UserCenterTest, SignedOutFollowedCoursesAskToSignInFirst) {
    showUserCenter();
    // No record is stored in this test, so the row leads to a prompt instead of the list.
    tap(UserCenterViewController::kFollowedRow);
    EXPECT_TRUE(shows("关注功能需要登录后才可使用"));
    tap("登录/注册");
    advance(1.0);
    auto* shown = topAs<LoginViewController>();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->loginFinishBlock) << "only the header card's login offers the merge";
}

TEST_F(UserCenterTest, TheFeedbackDotIsReadFromTheStoredRecordAtEachDraw) {
    auto record = userRecord("u-1", "小明");
    record["feedback_has_new_reply"] = true;
    signInStored(record);
    showUserCenter();
    // The dot takes the place of the arrow in the feedback row, and it is the image the centre
    // itself holds.
    EXPECT_EQ(row(0, 1)->accessoryView(), center->redCircleImage());
    // Pairs are row, then section: the followed courses, the settings and the app family, none of
    // which may carry the dot.
    for (const auto& [r, section] : {std::pair{1, 0}, {1, 1}, {2, 1}}) {
        EXPECT_EQ(row(r, section)->accessoryView(), nullptr);
        EXPECT_EQ(row(r, section)->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    }

    tap("意见反馈");
    advance(1.0);
    record["feedback_has_new_reply"] = false;  // as the feedback list does
    // Only the stored record changes and the centre is not told; the row has to pick the new value
    // up when it is drawn on the way back.
    signInStored(record);
    leaveTopScreen();
    EXPECT_EQ(top(), center.get());
    EXPECT_EQ(row(0, 1)->accessoryView(), nullptr);
    EXPECT_EQ(row(0, 1)->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
}

TEST_F(UserCenterTest, LogOutAsksByTheQueueAndClearsInOrder) {
    auto engine = std::make_shared<RecordingEngine>();
    // Installed before the first centre is shown, so that the log-outs below reach the recording
    // engine.
    auto installation = ZRDownloadOperations::install(engine);
    // Stored, like the guest row on the next line, to show at the end of each round that a log-out
    // leaves them alone.
    rememberLogin("student@example.com", "secret1");
    storeGuestRow("g-1", "游客1");
    watch({RefreshRecommendViewKey}, [this](const std::string&) {
        // The header is rebuilt after the home page hears of it.
        EXPECT_EQ(center->userInfoEntity(), std::nullopt);
        // Log-out stores an empty object and does not remove the key; a missing key would come
        // back from kept() as null and fail here.
        EXPECT_EQ(kept().record, Json::object());
    });
    struct Case {
        Json queue;
        const char* message;
        const char* button;
    };
    // A missing queue and an empty one get the plain question; a single entry is enough for the
    // one about the queue.
    const Case cases[] = {
        {Json(), AccountLogOut::kPlainMessage, AccountLogOut::kPlainButton},
        {Json::array(), AccountLogOut::kPlainMessage, AccountLogOut::kPlainButton},
        {Json::array({Json{{"videoId", "1001"}, {"DStatus", 1}}}), AccountLogOut::kQueueMessage,
         AccountLogOut::kQueueButton},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ++round;
        signInStored(userRecord("g-1", "游客1", true));
        if (!c.queue.is_null()) defaults().setObject(DownloadQueue::kStorageKey, c.queue);
        showUserCenter();

        tapRow(0, 0);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->message(), c.message);
        EXPECT_EQ(alert()->title(), "");
        tapAlertButton("取消");
        EXPECT_EQ(kept().record["user_id"], "g-1") << "cancel signs nobody out";

        tapRow(0, 0);
        tapAlertButton(c.button);
        // Equal to the round number because only the confirmed log-out drops the queue. A drop on
        // cancel would already give 2 in the first round.
        EXPECT_EQ(engine->drops, round);
        EXPECT_FALSE(engine->queueKeyAtDrop) << "the stored queue goes before the engine drops its own";
        EXPECT_EQ(card().UserNameLabel->text(), "点击登录");
        foundation::UserDefaults::resetStandard();  // what was written out
        EXPECT_EQ(kept().record, Json::object());
        EXPECT_FALSE(defaults().objectForKey(DownloadQueue::kStorageKey));
        EXPECT_EQ(kept().email, "student@example.com");
        EXPECT_EQ(keptPassword(), "secret1");
        ASSERT_TRUE(guestRow());
        EXPECT_EQ(guestRow()->user_id, "g-1");
    }
    // One post for each of the three confirmed log-outs, and none for the cancelled ones.
    EXPECT_EQ(posted.size(), 3u);
    int outLogins = 0;
    for (const auto& id : events()) outLogins += id == "OutLogin";
    // Two taps in three rounds make 6, so the event belongs to the question being asked. Counted
    // on confirmation it would be 3.
    EXPECT_EQ(outLogins, 6) << "asked twice per round";
    EXPECT_TRUE(requestsTo(kLoginPath).empty());
}

TEST_F(UserCenterTest, TheMergeIsOfferedAfterTheCardsLoginAndAfterARegistration) {
    storeGuestRow("g-7", "游客7");
    // The last argument sets can_binding_guest, the mark without which the login would not lead to
    // the offer.
    reply(kLoginPath, userRecord("u-1", "小明", false, true));
    reply(kBindingPath, Json::object());
    showUserCenter();
    tapRow(0, 0);
    advance(1.0);
    // Row 0 of the login form takes the e-mail and row 1 the password.
    fill(0, "student@example.com");
    fill(1, "secret1");
    tap("登录");
    waitForReplies();
    advance(1.0);
    EXPECT_EQ(alertTitle(), "检测到游客账号");
    EXPECT_EQ(alert()->message(), "是否将游客账号下关注的内容绑定到维洛拉账号?");
    tapAlertButton("以后再说");
    EXPECT_TRUE(requestsTo(kBindingPath).empty());
    // Putting the merge off keeps the mark, which is why the notification below can bring the
    // offer up again.
    EXPECT_TRUE(canBind());

    // Posted directly, in place of going through the registration form.
    foundation::NotificationCenter::defaultCenter().post(RegisterFinishKey);
    EXPECT_EQ(alertTitle(), "检测到游客账号");
    tapAlertButton("立即绑定");
    EXPECT_TRUE(loadingShows());
    waitForReplies();
    // The id comes from the guest row stored at the start, not from the signed-in user's record.
    EXPECT_EQ(body(kBindingPath)["guest_id"], "g-7");
    // The reply was an empty object, so the mark is cleared on the device and not by a new record
    // from the service.
    EXPECT_FALSE(canBind());
    EXPECT_EQ(toast(), "绑定成功!");
    EXPECT_TRUE(card().visitorCompleteButton->isHidden());

    // Without the mark nothing is asked.
    foundation::NotificationCenter::defaultCenter().post(RegisterFinishKey);
    EXPECT_EQ(alertTitle(), std::nullopt);
    settle();
}

TEST_F(UserCenterTest, TheBindButtonBindsOrOpensTheGuestBinding) {
    refuse(kBindingPath, "绑定失败");
    signInStored(userRecord("u-1", "小明", false, true));
    showUserCenter();
    tap("绑定游客");
    EXPECT_EQ(alertTitle(), "绑定游客账号");
    EXPECT_EQ(alert()->message(), "是否确认将游客账号下关注的内容绑定到维洛拉账号?");
    tapAlertButton("立即绑定");
    waitForReplies();
    // Without a guest row the field is left out of the request, not sent empty.
    EXPECT_FALSE(body(kBindingPath).contains("guest_id")) << "no guest row on this device";
    EXPECT_EQ(toast(), "绑定失败");
    EXPECT_TRUE(canBind());
    EXPECT_FALSE(card().visitorCompleteButton->isHidden()) << "the merge can be tried again";
    settle();

    // Replaces the refusal for the same path, so the second try succeeds without the centre being
    // shown anew.
    reply(kBindingPath, Json::object());
    tap("绑定游客");
    tapAlertButton("立即绑定");
    waitForReplies();
    EXPECT_EQ(toast(), "绑定成功!");
    EXPECT_TRUE(card().visitorCompleteButton->isHidden());
    settle();

    // For a guest the button opens a screen to fill in, where a registered user gets the question
    // in an alert.
    storeAndReappear(userRecord("g-1", "游客1", true, true));
    tap("绑定账号");
    advance(1.0);
    EXPECT_NE(topAs<GuestUpInfoViewController>(), nullptr);
    EXPECT_EQ(alertTitle(), std::nullopt);
    EXPECT_TRUE(logged("绑定账号"));
}

TEST_F(UserCenterTest, FeedbackDoneLetsGoOfTheListAndSaysSo) {
    showUserCenter();
    tap("意见反馈");
    advance(1.0);
    ASSERT_TRUE(center->feecbackController());
    leaveTopScreen();
    // Called directly, as no feedback is really sent here. The centre must then give up the list
    // it was still holding and show the message.
    center->feedbackDidFinished();
    EXPECT_FALSE(center->feecbackController());
    EXPECT_TRUE(shows("反馈提交成功"));
    // The message goes away by itself within two seconds.
    advance(2.0);
    EXPECT_FALSE(shows("反馈提交成功"));
}

}  // namespace user_center_test
}  // namespace signintest
