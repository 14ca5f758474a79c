// The video page's actions as a user takes them: favourite, share, praise, sign-in from the alerts, the
// comment screens, the error report, related videos on the same page and the more-related list.
#include <filesystem>

#include "account/LoginViewController.h"
#include "app/AppConsole.h"
#include "comments/AllCommentViewController.h"
#include "comments/AllReplyViewController.h"
#include "comments/ShowCommentImageViewController.h"
#include "comments/WriteCommentViewController.h"
#include "core/db/VideoDetailDao.h"
#include "core/db/ZRDataBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/services/QQApi.h"
#include "platform/services/WeChatApi.h"
#include "platform/services/WeiboApi.h"
#include "shell/ZRAlertView.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "support/ErrorReocveryViewController.h"
#include "tests/video/VideoPageFixture.h"
#include "tests/harness/UnwritableDatabase.h"
#include "video/LikeVideoTableViewCell.h"
#include "video/MoreRelateVideoViewController.h"
#include "video/RelatedVideoTableViewCell.h"
#include "video/VideoDetailFunctionTableViewCell.h"

namespace videopage {
namespace video_page_actions_test {

constexpr char kCollectPath[] = "/user/collect_video.aspx";
constexpr char kUncollectPath[] = "/user/uncollect_video.aspx";
constexpr char kPraisePath[] = "/video/praise_video.aspx";
constexpr char kRelatedPath[] = "/video/get_related_video.aspx";

testsupport::ServiceReply ok(const Json& data) { return {200, "text/html", dataOf(data)}; }
// The HTTP status is 200 here as well; the refusal lies in the body's error_code. This exercises
// the service's own "no" with its message, not a transport failure.
testsupport::ServiceReply refusal(const std::string& message) {
    return {200, "text/html", Json{{"error_code", 9}, {"error_message", message}}.dump()};
}

// Builds the expected call with an empty label, so it can be compared whole, attributes included,
// with what primaryEvents() returns.
services::AnalyticsCall event(const std::string& name, services::AnalyticsAttributes attributes = {}) {
    return services::makeAnalyticsCall(services::AnalyticsCall::Kind::Event, name, "", std::move(attributes));
}

class VideoPageActionsTest : public VideoPageTest {
protected:
    // The row on show in the page's table.
    template <class Cell>
    std::shared_ptr<Cell> shown(std::int64_t section) {
        // The table is laid out first so that the lookup sees the rows after a reload. The cast
        // gives null when the row is absent or of another type, so a caller has to name the
        // section that holds its cell: 1 for the functions, 3 for the praise, 4 for the related
        // videos.
        page->videoDetailTableView().layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(
            page->videoDetailTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, section)));
    }
    // Returns void because the ASSERT macros need it. A failed one leaves this helper but not the
    // calling test.
    void press(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(ui::tap(*button));
    }
    void pressFavourite() { press(shown<VideoDetailFunctionTableViewCell>(1)->favoritesButton()); }
    void pressPraise() { press(shown<LikeVideoTableViewCell>(3)->praiseButton()); }
    std::string favouriteTitle() {
        return shown<VideoDetailFunctionTableViewCell>(1)->favoritesButton()->currentTitle();
    }
    // The card alert on show over the page.
    ZRAlertView* card() const {
        // The alpha limit counts a card that has mostly faded out as gone, even while it is still
        // among the subviews. The pointer returned is owned by the view tree, so it should not be
        // kept across a dismissal.
        for (const auto& view : page->view().subviews())
            if (auto* alert = dynamic_cast<ZRAlertView*>(view.get()); alert && alert->alpha() > 0.5) return alert;
        return nullptr;
    }
    // Callers note primaryEvents().size() before an action and pass it here to see just what the
    // action added. The offset is clamped to the size, so a shorter list gives an empty result
    // instead of an iterator past the end.
    std::vector<services::AnalyticsCall> eventsFrom(std::size_t first) const {
        auto all = primaryEvents();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }

    std::shared_ptr<VideoDetailViewController> page;
};

// --- Favourite ---

TEST_F(VideoPageActionsTest, FavouriteSignedInChangesOnlyOnSuccess) {
    signIn();
    setDetail(detail("v1"));
    page = open();
    struct Step {
        const char* path;
        testsupport::ServiceReply reply;
        const char* titleAfter;
        const char* toast;
        const char* event;
    };
    // The rows are one sequence, not separate cases: each starts from the title the one before
    // left. Collecting gives "已收藏", two failed removals keep it, the successful one gives "收藏",
    // and the refused collect leaves it so. A reply with is_success 0 changes nothing and shows no
    // toast; a refusal shows its message.
    const Step steps[] = {
        {kCollectPath, ok({{"is_success", 1}}), "已收藏", "收藏成功", "Collection"},
        {kUncollectPath, ok({{"is_success", 0}}), "已收藏", nullptr, nullptr},
        {kUncollectPath, refusal("取消失败"), "已收藏", "取消失败", nullptr},
        {kUncollectPath, ok({{"is_success", 1}}), "收藏", "取消收藏", "CancelCollection"},
        {kCollectPath, refusal("收藏失败"), "收藏", "收藏失败", nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.path) + " then " + step.titleAfter);
        service().setReply(step.path, step.reply);
        // The paths come up more than once in the table and requests pile up, so each step
        // compares with its own starting count.
        const auto before = requestsTo(step.path).size();
        const auto events = primaryEvents().size();
        pressFavourite();
        // The overlay is checked before the clock moves, while the reply is still outstanding, and
        // again after it, when it must be gone.
        EXPECT_TRUE(loadingShows());
        advance(0.5);
        ASSERT_EQ(requestsTo(step.path).size(), before + 1);
        EXPECT_EQ(bodiesTo(step.path).back()["video_id"], "v1");
        EXPECT_FALSE(loadingShows());
        EXPECT_EQ(favouriteTitle(), step.titleAfter);
        // A null toast in the table means that none may be showing, which is stricter than leaving
        // the toast unchecked.
        EXPECT_EQ(toast(), step.toast ? std::optional<std::string>(step.toast) : std::nullopt);
        if (step.event) {
            EXPECT_EQ(eventsFrom(events),
                      (std::vector{event(step.event, {{"VideoId", "v1"}, {"VideoTitle", "分子"}})}));
            // The secondary log gets the same name and attributes as the primary one.
            EXPECT_EQ(secondaryEvents().back().name, step.event);
            EXPECT_EQ(secondaryEvents().back().attributes, eventsFrom(events).back().attributes);
        } else {
            EXPECT_TRUE(eventsFrom(events).empty());
        }
        // Lets this step's toast go, since the next step may expect none.
        settle();
    }
}

TEST_F(VideoPageActionsTest, FavouriteSignedOutAsksToSignInFirst) {
    setDetail(detail("v1"));
    page = open();
    pressFavourite();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->messageLabel()->text(), "关注功能需要登录后才可使用");
    // The count is taken with the card already up. It serves both halves of the test: declining
    // adds nothing, and the second round adds just the one sign-in event.
    const auto events = primaryEvents().size();
    tap("以后再说");
    settle();
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_TRUE(eventsFrom(events).empty());

    pressFavourite();
    tap("登录/注册");
    settle();
    // Pressing the favourite button again adds no event of its own; the single entry comes from
    // the card's sign-in button.
    EXPECT_EQ(eventsFrom(events), (std::vector{event("LoginOrRegister")}));
    EXPECT_NE(dynamic_cast<ZRBaseNavigationViewController*>(page->presentedViewController()), nullptr);
    EXPECT_NE(topAs<LoginViewController>(), nullptr);
    // Choosing to sign in does not send the favourite along: no collect request goes out.
    EXPECT_TRUE(requestsTo(kCollectPath).empty());
}

// The sign-in card guards only the adding. With is_collected set in the detail, the press goes
// straight to the uncollect request, and the title changes once that succeeds.
TEST_F(VideoPageActionsTest, AFavouriteIsRemovedEvenWhileSignedOut) {
    Json collected = detail("v1");
    collected["is_collected"] = true;
    setDetail(collected);
    service().setReply(kUncollectPath, ok({{"is_success", 1}}));
    page = open();
    EXPECT_EQ(favouriteTitle(), "已收藏");
    pressFavourite();
    advance(0.5);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(requestsTo(kUncollectPath).size(), 1u);
    EXPECT_EQ(favouriteTitle(), "收藏");
}

TEST_F(VideoPageActionsTest, TheSignInButtonOnlyPresentsLoginWhileStillSignedOut) {
    setDetail(detail("v1"));
    page = open();
    // The sign-in comes after the page was opened, so the handler has to look at the account at
    // the moment of the press and not at what held when the page loaded.
    signIn();
    page->clickedOpenButton(4);
    page->clickedOpenButton(0);
    settle();
    // The press is still recorded although no login screen follows it.
    EXPECT_EQ(primaryEvents().back(), event("LoginOrRegister"));
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

// --- Share ---

TEST_F(VideoPageActionsTest, TheScreenSummaryListsTheShareSheetUntilItCloses) {
    setDetail(detail("v1"));
    page = open();
    tap("分享");
    // The expected text runs to the line break, so a further button or another order would fail
    // the search, not just a missing title.
    const std::string sheet =
        "share sheet: \"分享到社交平台\" \"微信好友\" \"微信朋友圈\" \"新浪微博\" \"QQ\" \"取消\"\n";
    EXPECT_NE(AppConsole::describeScreen().find(sheet), std::string::npos) << AppConsole::describeScreen();
    tap("取消");
    // The sheet takes a moment to leave; the summary is read after that.
    advance(0.5);
    EXPECT_EQ(AppConsole::describeScreen().find("share sheet:"), std::string::npos);
}

TEST_F(VideoPageActionsTest, ShareGoesToTheChosenInstalledClientWithItsEvents) {
    setDetail(detail("v1"));
    page = open();
    const auto placeholder = ui::Image::named("vedio1_bg");
    // A guard for the checks at the end, which compare the shared pictures with this placeholder.
    // With a loaded picture they would compare the wrong image.
    ASSERT_EQ(page->tableHeaderImage()->image(), placeholder) << "the picture has not loaded";
    struct Case {
        const char* image;  // of the sheet's button
        bool installed;
        const char* name;     // in the events; none: nothing sent
        const char* missing;  // the toast
    };
    // The missing clients come first, so the message lists are still empty when the installed ones
    // start. After the loop they hold two WeChat messages and one each for Weibo and QQ.
    const Case cases[] = {
        {"share_wechat", false, nullptr, "您未安装微信"},
        {"share_quan", false, nullptr, "您未安装微信"},
        {"share_weibo", false, nullptr, "您未安装微博"},
        {"share_qq", false, nullptr, "您未安装QQ"},
        {"share_wechat", true, "微信", nullptr},
        {"share_quan", true, "微信朋友圈", nullptr},
        {"share_weibo", true, "微博", nullptr},
        {"share_qq", true, "QQ", nullptr},  // last: the QQ client's answer may show an alert
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.image) + (c.installed ? " installed" : " missing"));
        // All three clients are switched together, so the row's button alone decides which one
        // gets the message.
        services::WeChatApi::shared().setInstalled(c.installed);
        services::WeiboApi::shared().setInstalled(c.installed);
        services::QQApi::shared().setInstalled(c.installed);
        // Messages and events pile up over the rows, so each row measures from its own starting
        // counts.
        const auto wechat = services::WeChatApi::shared().sentMessages().size();
        const auto weibo = services::WeiboApi::shared().sentMessages().size();
        const auto qq = services::QQApi::shared().sentMessages().size();
        const auto first = primaryEvents().size();
        const auto second = secondaryEvents().size();
        tap("分享");
        for (const char* text : {"分享到社交平台", "微信好友", "微信朋友圈", "新浪微博", "QQ", "取消"})
            EXPECT_TRUE(shows(text)) << text;
        tap(c.image);
        auto secondEvents = secondaryEvents();
        ASSERT_GE(secondEvents.size(), second + 1);
        // The "视频信息" event is recorded as soon as a client is chosen, before it matters whether
        // that client is installed. It therefore appears in the rows with a missing client too.
        EXPECT_EQ(secondEvents[second].name, "Share");
        EXPECT_EQ(secondEvents[second].label, "视频信息");
        EXPECT_EQ(secondEvents[second].attributes,
                  (services::AnalyticsAttributes{{"VideoID", "v1"}, {"VideoTitle", "分子"}}));
        // Adds up the new messages of the three clients. A sum of 1 shows that one client got one
        // message and the others got none; looking only at the chosen client would miss a stray
        // second send.
        const std::size_t sentNow = services::WeChatApi::shared().sentMessages().size() - wechat +
                                    services::WeiboApi::shared().sentMessages().size() - weibo +
                                    services::QQApi::shared().sentMessages().size() - qq;
        if (!c.name) {
            EXPECT_EQ(toast(), c.missing);
            EXPECT_EQ(secondEvents.size(), second + 1);
            EXPECT_TRUE(eventsFrom(first).empty());
            EXPECT_EQ(sentNow, 0u);
        } else {
            // An installed client brings one primary event and a second secondary one, labelled
            // "分享平台", both with the client's name.
            EXPECT_EQ(eventsFrom(first), (std::vector{event("Share", {{"shareName", c.name}})}));
            ASSERT_EQ(secondEvents.size(), second + 2);
            EXPECT_EQ(secondEvents[second + 1].label, "分享平台");
            EXPECT_EQ(secondEvents[second + 1].attributes, (services::AnalyticsAttributes{{"shareName", c.name}}));
            EXPECT_EQ(sentNow, 1u);
        }
        settle();
    }
    const auto& wechat = services::WeChatApi::shared().sentMessages();
    ASSERT_EQ(wechat.size(), 2u);
    // The two WeChat rows go to the same client and differ in the scene: 0 for "share_wechat" and
    // 1 for "share_quan", in the order of the table.
    EXPECT_EQ(wechat[0].scene, 0);
    EXPECT_EQ(wechat[1].scene, 1);
    EXPECT_EQ(wechat[0].title, "分子");
    ASSERT_TRUE(wechat[0].thumb);
    EXPECT_EQ(wechat[0].thumb->width, 320) << "the placeholder, redrawn";
    ASSERT_EQ(services::QQApi::shared().sentMessages().size(), 1u);
    // QQ and Weibo are handed the placeholder as JPEG data at quality 0.0, while WeChat gets an
    // image 320 wide.
    EXPECT_EQ(services::QQApi::shared().sentMessages()[0].message.previewImageData, placeholder->jpegData(0.0));
    ASSERT_EQ(services::WeiboApi::shared().sentMessages().size(), 1u);
    EXPECT_EQ(services::WeiboApi::shared().sentMessages()[0].mediaObject.thumbnailData, placeholder->jpegData(0.0));

    const auto first = primaryEvents().size();
    const auto second = secondaryEvents().size();
    // This index leads to no client: the "视频信息" event is recorded all the same, but there is no
    // platform event in either log.
    page->didClickOnImageIndex(4);
    EXPECT_TRUE(eventsFrom(first).empty());
    ASSERT_EQ(secondaryEvents().size(), second + 1);
    EXPECT_EQ(secondaryEvents().back().label, "视频信息");
}

// --- Praise ---

TEST_F(VideoPageActionsTest, PraiseSignedInAsksAtOnceAndStoresNothing) {
    signIn();
    setDetail(detail("v1"));
    service().setReply(kPraisePath, ok({{"praise_count", "6"}}));
    page = open();
    pressPraise();
    EXPECT_FALSE(loadingShows()) << "no overlay for the praise";
    advance(0.5);
    ASSERT_EQ(requestsTo(kPraisePath).size(), 1u);
    EXPECT_EQ(bodiesTo(kPraisePath)[0]["video_id"], "v1");
    EXPECT_EQ(shown<LikeVideoTableViewCell>(3)->praiseButton()->currentTitle(), "6");
    EXPECT_TRUE(page->videoDetailModel()->is_praise);
    // Signed in, the praise goes to the service without a mark in the local database; the mark
    // belongs to the signed-out path.
    EXPECT_FALSE(VideoDetailDao().VideoHasPraiseWithVideoId("v1"));
    EXPECT_EQ(primaryEvents().back(), event("PraiseVideos", {{"VideoID", "v1"}, {"VideoTitle", "分子"}}));
}

TEST_F(VideoPageActionsTest, PraiseSignedOutMarksTheDeviceFirst) {
    setDetail(detail("v1"));
    service().setReply(kPraisePath, ok({{"praise_count", "6"}}));
    page = open();
    pressPraise();
    // Read before the clock moves, so the mark cannot depend on the service's reply.
    EXPECT_TRUE(VideoDetailDao().VideoHasPraiseWithVideoId("v1")) << "marked before the request goes";
    advance(0.5);
    EXPECT_EQ(requestsTo(kPraisePath).size(), 1u);
    EXPECT_EQ(shown<LikeVideoTableViewCell>(3)->praiseButton()->currentTitle(), "6");
}

// Signed out, the local mark is a condition for the request. When the write fails, is_praise goes
// back to false, nothing is sent and no toast appears.
TEST_F(VideoPageActionsTest, AFailedDeviceMarkTakesThePraiseBackAndSendsNothing) {
    setDetail(detail("v1"));
    page = open();
    const auto db = ZRDataBase().getdbPath();
    // The database is made unwritable after the page has loaded, so the praise is the first step
    // to meet the failure.
    ASSERT_TRUE(testsupport::makeUnwritableDatabase(db));
    page->praiseAction();
    advance(0.5);
    EXPECT_FALSE(page->videoDetailModel()->is_praise);
    EXPECT_TRUE(requestsTo(kPraisePath).empty());
    EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(VideoPageActionsTest, AFailedPraiseRequestKeepsThePraiseAndASecondTapSendsNothing) {
    signIn();
    setDetail(detail("v1"));
    service().setReply(kPraisePath, refusal("点赞失败"));
    page = open();
    page->praiseAction();
    // No time passes between the two calls. The single request below shows that the first one
    // changes the page's state at once, without waiting for the reply.
    page->praiseAction();  // before the row refreshed
    advance(0.5);
    EXPECT_EQ(requestsTo(kPraisePath).size(), 1u);
    EXPECT_EQ(toast(), "点赞失败");
    // A refusal by the service does not take the praise back, unlike a failed local mark. Only the
    // count stays at the loaded "5".
    EXPECT_TRUE(page->videoDetailModel()->is_praise);
    EXPECT_EQ(page->videoDetailModel()->praise_count, "5");
}

// --- Comments and the error report's answer ---

TEST_F(VideoPageActionsTest, CommentScreensOpenWithTheirArguments) {
    setDetail(detail("v1"));
    page = open();
    page->gotoWriteCommentViewAction();
    settle();
    EXPECT_NE(topAs<LoginViewController>(), nullptr) << "signed out: login and nothing else";
    // The login screen has to go before the next part, which expects the editor on top and
    // presented by the page.
    page->dismissViewControllerAnimated(false);
    settle();

    signIn();
    auto events = primaryEvents().size();
    page->gotoWriteCommentViewAction();
    settle();
    auto* editor = topAs<WriteCommentViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->videoid(), "v1");
    EXPECT_TRUE(editor->showButton());
    // These three are filled for an answer to somebody's comment. Unset, they make the editor
    // write a comment on the video itself.
    EXPECT_FALSE(editor->parentid() || editor->replyid() || editor->replyName());
    EXPECT_EQ(editor->delegate(), nullptr);
    EXPECT_EQ(editor->title(), "分子");
    EXPECT_NE(dynamic_cast<ZRBaseNavigationViewController*>(editor->navigationController()), nullptr);
    // The editor is presented inside its own navigation controller, so it is closed by a dismissal
    // below; the list, reply and picture screens after it are popped.
    EXPECT_EQ(page->presentedViewController(), editor->navigationController());
    EXPECT_EQ(eventsFrom(events), (std::vector{event("JoinComment", {{"VideoID", "v1"}, {"VideoTitle", "分子"}})}));
    navigation()->dismissViewControllerAnimated(false);
    settle();

    events = primaryEvents().size();
    page->gotoAllCommentViewAction();
    settle();
    ASSERT_NE(topAs<AllCommentViewController>(), nullptr);
    EXPECT_EQ(topAs<AllCommentViewController>()->videoId(), "v1");
    EXPECT_EQ(eventsFrom(events), (std::vector{event("AllComments", {{"VideoID", "v1"}, {"VideoTitle", "分子"}})}));
    pop();

    page->gotoAllReplyViewWithComment_id("c3");
    settle();
    auto* replies = topAs<AllReplyViewController>();
    ASSERT_NE(replies, nullptr);
    EXPECT_EQ(replies->videoid(), "v1");
    EXPECT_EQ(replies->commentId(), "c3");
    // The comment's id goes in twice, as the comment shown and as the parent of new replies. With
    // replyid and replyName unset, no single reply is being answered.
    EXPECT_EQ(replies->parentid(), "c3");
    EXPECT_FALSE(replies->replyid() || replies->replyName());
    pop();

    auto picture = ui::Image::named("vedio2_bg");
    page->gotoShowImageViewWithImage(picture);
    settle();
    ASSERT_NE(topAs<ShowCommentImageViewController>(), nullptr);
    EXPECT_EQ(topAs<ShowCommentImageViewController>()->image(), picture);
    pop();
}

TEST_F(VideoPageActionsTest, TheErrorReportSentShowsItsToastBackOnThePage) {
    setDetail(detail("v1"));
    service().setReply("/video/video_correction.aspx", ok({{"is_success", 1}}));
    page = open();
    page->gotoErrorRecoveryView();
    settle();
    auto* report = topAs<ErrorReocveryViewController>();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->video_id(), "v1");
    EXPECT_TRUE(report->hidesBottomBarWhenPushed());
    // The cast turns the page into its delegate base, so both sides of the comparison have the
    // same pointer type.
    EXPECT_EQ(report->delegate(), static_cast<ErrorRecoveryViewDelegate*>(page.get()));
    // The label's current text is used to find the row that opens the list of problem types. A
    // type is picked and the list given time to close before submitting.
    tap(report->problemTypesLabel()->text());
    tap("视频无法播放");
    advance(0.5);
    tap("提交");
    advance(0.5);
    // A successful report closes its own screen, and the toast is then read on the page
    // underneath.
    EXPECT_EQ(top(), page.get());
    EXPECT_EQ(bodiesTo("/video/video_correction.aspx").at(0)["video_id"], "v1");
    EXPECT_EQ(toast(), "提交反馈成功！");
}

// --- Related videos ---

TEST_F(VideoPageActionsTest, ARelatedVideoShowsOnTheSamePageFromTheTop) {
    // The reply echoes the id that was asked for, so the page's model shows which request it came
    // from. Each detail carries three related videos, numbered from r0.
    service().setScript(kDetailPath, [](const testsupport::RecordedRequest& request) {
        const auto id = Json::parse(request.body).value("video_id", "");
        return testsupport::ServiceReply{200, "text/html", dataOf(detail(id, 3))};
    });
    page = open();
    const auto depth = navigation()->viewControllers().size();
    // Scrolled down first, because an offset of 0 afterwards would otherwise prove nothing.
    page->videoDetailTableView().setContentOffset({0, 150});
    const auto events = primaryEvents().size();
    page->gotoVideoDetaViewWithIndex(1);
    // The table jumps to the top at once, before the reply for the new video has arrived.
    EXPECT_EQ(page->videoDetailTableView().contentOffset().y, 0);
    advance(1.0);
    EXPECT_EQ(bodiesTo(kDetailPath).back()["video_id"], "r1");
    EXPECT_EQ(page->videoDetailModel()->video_id, "r1");
    EXPECT_EQ(page->currentVideoEntity().video_title, "相关1");
    EXPECT_EQ(eventsFrom(events), (std::vector{event("ChooseVideo", {{"CurrentView", "RelatedView"}})}));
    // The page reloads in place and pushes no second page, so one step back leaves it whatever has
    // been watched on it.
    EXPECT_EQ(navigation()->viewControllers().size(), depth);

    // With three related videos the valid indexes are 0 to 2: -1 lies just below, 3 just past the
    // end and 40 far outside.
    for (std::int64_t index : {-1, 3, 40}) page->gotoVideoDetaViewWithIndex(index);
    advance(1.0);
    // The two requests are the opening and the pick of r1; the three bad indexes added none.
    EXPECT_EQ(requestsTo(kDetailPath).size(), 2u) << "an index outside the list is ignored";
    EXPECT_EQ(page->currentVideoEntity().video_id, "r1");

    navigation()->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(navigation()->viewControllers().size(), depth - 1) << "back leaves the page";
}

TEST_F(VideoPageActionsTest, MoreRelatedListsTheRepliesRowsAndHandsThePickBack) {
    Json more = detail("v1", 2);
    more["has_more_related"] = true;
    // Only v1 answers with has_more_related. Other ids get a plain detail, so the picked video
    // loads a page of its own.
    service().setScript(kDetailPath, [more](const testsupport::RecordedRequest& request) {
        const auto id = Json::parse(request.body).value("video_id", "");
        return testsupport::ServiceReply{200, "text/html", dataOf(id == "v1" ? more : detail(id))};
    });
    Json list = Json::array();
    // The numbers are out of order on purpose: a list sorted by id would put r3 first, while the
    // reply's order puts it second.
    for (int i : {7, 3, 5}) list.push_back(relatedVideo(i));
    service().setReply(kRelatedPath, ok({{"video_list", list}}));
    page = open();
    const auto events = primaryEvents().size();
    press(shown<RelatedVideoTableViewCell>(4)->moreButton());
    // Checked before settling: the event comes with the press, not with the list's arrival.
    EXPECT_EQ(eventsFrom(events), (std::vector{event("MoreRelated", {{"VideoID", "v1"}, {"VideoTitle", "分子"}})}));
    settle();
    auto* more_ = topAs<MoreRelateVideoViewController>();
    ASSERT_NE(more_, nullptr);
    EXPECT_EQ(title(), "相关视频");
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    EXPECT_FALSE(loadingShows());
    EXPECT_EQ(bodiesTo(kRelatedPath).at(0)["video_id"], "v1");
    auto& table = more_->relateVideoTableView();
    EXPECT_EQ(table.separatorStyle(), ui::TableViewCellSeparatorStyle::None);
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(row, 0)).height, 100);
    EXPECT_TRUE(shows("相关7"));
    EXPECT_EQ(more_->relatedVideoArray()[1].video_id, "r3");

    const auto picked = primaryEvents().size();
    const auto pickedSecondary = secondaryEvents().size();
    // Row 1 of 7, 3, 5 is r3. The pick closes the list and loads r3 on the page that opened it,
    // from the top.
    tapRow(1);
    settle();
    EXPECT_EQ(eventsFrom(picked), (std::vector{event("ChooseVideo", {{"CurrentView", "MoreRelatedView"}})}));
    // The secondary log grows by one entry as well; only its count is checked here.
    EXPECT_EQ(secondaryEvents().size(), pickedSecondary + 1);
    EXPECT_EQ(top(), page.get());
    EXPECT_EQ(page->currentVideoEntity().video_id, "r3");
    EXPECT_EQ(page->videoDetailModel()->video_id, "r3");
    EXPECT_EQ(page->videoDetailTableView().contentOffset().y, 0);
}

TEST_F(VideoPageActionsTest, AFailedMoreRelatedRequestLeavesTheListEmpty) {
    setDetail(detail("v1", 2));
    // The refusal affects just the list request. The screen still opens, shows the service's
    // message as a toast and has no rows.
    service().setReply(kRelatedPath, refusal("没有相关视频"));
    page = open();
    page->gotoMoreRelateVideoView();
    advance(0.5);
    auto* more = topAs<MoreRelateVideoViewController>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(toast(), "没有相关视频");
    EXPECT_EQ(more->relateVideoTableView().numberOfRowsInSection(0), 0);
}

}  // namespace video_page_actions_test
}  // namespace videopage
