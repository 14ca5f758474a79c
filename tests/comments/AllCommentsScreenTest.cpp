// The all-comments screen: the rows of each comment's section, paging by pull-up and reloading
// by pull-down (a reload supersedes a page still out; a pull-up while a request is out is
// ignored), "参与讨论" signed out and in, and the screens its rows open.
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "comments/AllCommentViewController.h"
#include "comments/AllReplyCommentTableViewCell.h"
#include "comments/AllReplyViewController.h"
#include "comments/CommentTableViewCell.h"
#include "comments/ShowCommentImageViewController.h"
#include "comments/WriteCommentViewController.h"
#include "shell/ReplyBar.h"
#include "shell/ZRTextView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/comments/CommentsFixture.h"

namespace commentstest {
namespace all_comments_screen_test {

using Kind = AllCommentViewController::RowKind;

// Drives the real screen against a scripted service: a test scripts the page answers, opens the
// screen, moves the clock with advance() and then compares the table with the requests that were
// recorded. Time passes in the test's own steps, so a reply given a delay can be caught while it
// is still out.
class AllCommentsScreenTest : public CommentsTest {
protected:
    // Answers each page request by its start_index: `page(start)` gives the comments and a delay.
    void pages(std::function<testsupport::ServiceReply(int start)> page) {
        // The script takes its own copy of `page`, so a lambda passed in as a temporary stays
        // valid. A body without start_index reads as -1, which cannot be mistaken for a request
        // from 0. Calling pages() again in the middle of a test changes the answers for the
        // requests that follow.
        service().setScript(kCommentsPath, [page](const testsupport::RecordedRequest& request) {
            return page(Json::parse(request.body).value("start_index", -1));
        });
    }
    // `count` comments from "c<first>" on, each without replies.
    static Json comments(int first, int count) {
        // The numbers run from `first`, so comments(10, 5) continues a list begun with comments(0,
        // 10) without repeating an id.
        Json out = Json::array();
        for (int i = 0; i < count; ++i) out.push_back(commentJson(first + i));
        return out;
    }
    std::shared_ptr<AllCommentViewController> open() {
        // Half a second is enough for a first page sent without delay. A test that slows its first
        // page has to advance further itself before it looks at the sections.
        auto screen = AllCommentViewController::createAllCommentViewControllerWithVideoId("v1");
        showPushed(screen);
        advance(0.5);
        return screen;
    }
    // The start_index of each page request; `sorted` where replies of different delays make the
    // order of arrival uncertain.
    std::vector<int> starts(bool sorted = false) {
        // The record covers the whole test and is not cleared between calls, so expectations
        // written late in a test include the first page from 0 and whatever was asked since.
        std::vector<int> out;
        for (const auto& body : bodiesTo(kCommentsPath)) out.push_back(body.value("start_index", -1));
        if (sorted) std::sort(out.begin(), out.end());
        return out;
    }
    static std::size_t sections(AllCommentViewController& screen) {
        return static_cast<std::size_t>(screen.numberOfSectionsInTableView(screen.allCommentTableView()));
    }
    // The header and footer are dereferenced unchecked, so both helpers require a table that
    // already has its refresh controls attached.
    static ui::RefreshControl& header(AllCommentViewController& s) {
        return *ui::RefreshHeader::of(s.allCommentTableView());
    }
    static ui::RefreshControl& footer(AllCommentViewController& s) {
        return *ui::RefreshFooter::of(s.allCommentTableView());
    }
};

// Puts every combination into one answer, so a single screen shows a section for each case and its
// rows can be read back in order.
TEST_F(AllCommentsScreenTest, SectionRowsFollowTheReplyCountAndTheEmbeddedReplies) {
    struct Case {
        int replyCount;
        int embedded;
        std::vector<std::string> rows;  // "identifier height"
    };
    const std::string comment = "commentIdentifier 103", reply = "subCommentcardIdentifier 61";
    // The extra row after the replies depends on the total, not on what is embedded: 3/3 has four
    // rows, 4/3 has five. With 5/2 the total calls for the extra row but two replies are embedded,
    // so that row is the empty one of height 0 rather than the link to all replies.
    const Case cases[] = {
        {0, 0, {comment}},
        {2, 2, {comment, reply, reply}},
        {3, 3, {comment, reply, reply, reply}},
        {4, 3, {comment, reply, reply, reply, "allReplyCommentDefault 40"}},
        {5, 2, {comment, reply, reply, "cardIdentifierDefault 0"}},
        {7, 3, {comment, reply, reply, reply, "allReplyCommentDefault 40"}},
    };
    Json list = Json::array();
    // The case's index is also the comment's number and, because sections follow the list, its
    // section; cases[s] below relies on that.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        list.push_back(commentJson(static_cast<int>(i), cases[i].replyCount, cases[i].embedded));
    service().setReply(kCommentsPath, dataReply({{"comment_list", list}}));
    auto screen = open();
    auto& table = screen->allCommentTableView();
    ASSERT_EQ(sections(*screen), std::size(cases));
    for (std::size_t s = 0; s < std::size(cases); ++s) {
        const auto& c = cases[s];
        SCOPED_TRACE(std::to_string(c.replyCount) + "/" + std::to_string(c.embedded));
        std::vector<std::string> rows;
        // Rows are read through the screen's own data source methods rather than from the cells on
        // show, so sections far below the visible area are checked too.
        for (std::int64_t r = 0; r < screen->numberOfRowsInSection(table, static_cast<std::int64_t>(s)); ++r) {
            const auto path = ui::IndexPath::forRow(r, static_cast<std::int64_t>(s));
            char height[16];
            // "%g" prints whole heights without decimals, so 103.0 becomes "103" and matches the
            // strings in the table of cases.
            std::snprintf(height, sizeof height, "%g", screen->heightForRowAtIndexPath(table, path));
            rows.push_back(screen->cellForRowAtIndexPath(table, path)->reuseIdentifier() + " " + height);
            // Holds the static rowKind() against the cell really built for the row. For 5/2 at r =
            // 3, the row lies past the two replies and its identifier does not begin with
            // "allReply", so Empty is expected. The casts to int make a mismatch print as plain
            // numbers.
            EXPECT_EQ(static_cast<int>(AllCommentViewController::rowKind(c.replyCount, c.embedded, r)),
                      static_cast<int>(r == 0                                ? Kind::Comment
                                       : r <= c.embedded                     ? Kind::Reply
                                       : rows.back().starts_with("allReply") ? Kind::AllReplies
                                                                             : Kind::Empty));
        }
        EXPECT_EQ(rows, c.rows);
    }
    // Section 3 is the 4/3 case: row 0 is the comment, rows 1 to 3 the replies, row 4 the link.
    // The label must show the total of 4, not the 3 embedded.
    auto all = std::dynamic_pointer_cast<AllReplyCommentTableViewCell>(
        screen->cellForRowAtIndexPath(table, ui::IndexPath::forRow(4, 3)));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->allReplyLabel()->text(), "查看所有 4条 回复>");
    EXPECT_EQ(table.separatorStyle(), ui::TableViewCellSeparatorStyle::None);
}

TEST_F(AllCommentsScreenTest, PagesOfTenFromTheCommentsHeldAndAnEmptyPageEndsNothing) {
    // Ten comments exist in all: a request from 0 gets them and a request from anywhere else gets
    // an empty list.
    pages([](int start) { return dataReply({{"comment_list", start == 0 ? comments(0, 10) : Json::array()}}); });
    auto screen = open();
    EXPECT_EQ(sections(*screen), 10u);
    const auto first = bodiesTo(kCommentsPath).at(0);
    EXPECT_EQ(first["video_id"], "v1");
    EXPECT_EQ(first["page_size"], 10);

    // Asks from 10, the number of comments held. The empty answer adds nothing but must still end
    // the footer's refreshing.
    pullUp();
    advance(0.5);
    EXPECT_EQ(sections(*screen), 10u);
    EXPECT_FALSE(footer(*screen).isRefreshing());
    // The second pull-up asks from 10 again: an empty page neither moves the start nor stops later
    // paging. The pull-down after it goes back to 0, which gives the sequence 0, 10, 10, 0.
    pullUp();
    advance(0.5);
    pull();
    advance(0.5);
    EXPECT_EQ(starts(), (std::vector<int>{0, 10, 10, 0}));
    EXPECT_EQ(sections(*screen), 10u) << "the reload replaced the list";
    EXPECT_FALSE(header(*screen).isRefreshing());
}

TEST_F(AllCommentsScreenTest, AReloadSupersedesAPageStillOutAndAPullUpWaitsForTheRequestOut) {
    pages([](int start) {
        // The late page holds five comments, so appending it by mistake would show as 15 sections
        // instead of 10.
        if (start == 10) return dataReply({{"comment_list", comments(10, 5)}}, 0.3);  // comes late
        return dataReply({{"comment_list", comments(0, 10)}});
    });
    auto screen = open();

    pullUp();  // asks from 10; its page comes late
    pull();    // a reload from 0 goes out meanwhile and answers first
    // One second runs past the 0.3 delay, so the outdated page has had its chance to arrive before
    // the list is counted.
    advance(1.0);
    EXPECT_EQ(starts(true), (std::vector<int>{0, 0, 10}));
    EXPECT_EQ(sections(*screen), 10u) << "the late page is not appended to the reloaded list";
    // The footer belongs to the request that was superseded. It has to end even though its page is
    // dropped, or it would keep spinning.
    EXPECT_FALSE(footer(*screen).isRefreshing());
    EXPECT_FALSE(header(*screen).isRefreshing());

    // Now every page is slow, so the reload is certain to be out when the pull-up follows with no
    // time passing between them.
    pages([](int) { return dataReply({{"comment_list", comments(0, 10)}}, 0.3); });
    pull();
    pullUp();  // the reload is still out
    // Checked before the clock moves: the ignored pull-up may not leave its footer waiting for the
    // reload's answer.
    EXPECT_FALSE(footer(*screen).isRefreshing()) << "ended at once";
    advance(1.0);
    // The three earlier requests plus this reload make four; a request made for the pull-up would
    // be a fifth.
    EXPECT_EQ(starts(true), (std::vector<int>{0, 0, 0, 10})) << "no request for the pull-up";
    EXPECT_EQ(sections(*screen), 10u);
}

TEST_F(AllCommentsScreenTest, ErrorsEndTheirOwnControlAndKeepWhatIsHeld) {
    service().setReply(kCommentsPath, dataReply({{"comment_list", comments(0, 10)}}));
    auto screen = open();
    // The 0.2 delay leaves a moment in which the control can be seen refreshing before the error
    // ends it.
    service().setReply(kCommentsPath, errorReply(5, "评论加载失败", 0.2));
    pullUp();
    EXPECT_TRUE(footer(*screen).isRefreshing());
    advance(0.5);
    EXPECT_FALSE(footer(*screen).isRefreshing());
    EXPECT_EQ(toast(), "评论加载失败");
    // A failed page leaves the ten comments alone, unlike the failed reload further down, after
    // which none are left.
    EXPECT_EQ(sections(*screen), 10u);
    settle();

    pull();
    EXPECT_TRUE(header(*screen).isRefreshing());
    advance(0.5);
    EXPECT_FALSE(header(*screen).isRefreshing());
    EXPECT_EQ(toast(), "评论加载失败");
    EXPECT_EQ(sections(*screen), 0u) << "a failed reload leaves the list empty";
    settle();
    // With nothing held, a pull-up asks from 0 like a first page. The record therefore reads:
    // opening 0, failed page 10, failed reload 0, this pull-up 0.
    pullUp();
    advance(0.5);
    EXPECT_EQ(starts(), (std::vector<int>{0, 10, 0, 0}));
}

TEST_F(AllCommentsScreenTest, JoinTheDiscussionNeedsASignedInUserAndClosingTheEditorReloads) {
    service().setReply(kCommentsPath, dataReply({{"comment_list", comments(0, 2)}}));
    auto screen = open();
    auto join = screen->navigationItem().rightBarButtonItem()->customView();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->frame().size(), (ui::Size{68, 27}));

    // Nobody is signed in yet, so the button leads to the login screen. Dismissing it without
    // signing in must return to the comments and not go on to the editor.
    tap("参与讨论");
    settle();
    EXPECT_NE(topAs<LoginViewController>(), nullptr);
    top()->dismissViewControllerAnimated(false);
    settle();
    EXPECT_EQ(top(), screen.get());

    // The same button, now with a user, opens the editor; the checks that follow cover what the
    // screen hands over to it.
    signIn();
    tap("参与讨论");
    settle();
    auto* editor = topAs<WriteCommentViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->title(), "参与讨论");
    EXPECT_EQ(editor->videoid(), "v1");
    EXPECT_TRUE(editor->showButton());
    // The cast compares the pointers as the delegate type, since a base class part of the screen
    // need not share the address of the object as a whole.
    EXPECT_EQ(editor->delegate(), static_cast<WriteCommentViewDelegate*>(screen.get()));

    // Counted while the editor is already open, so the one request found afterwards can be put
    // down to closing it.
    const auto before = starts().size();
    // Cancelling sends no comment, yet the list is still asked for again, and from 0 rather than
    // from the number held.
    tap("取消");
    settle();
    EXPECT_EQ(top(), screen.get());
    ASSERT_EQ(starts().size(), before + 1);
    EXPECT_EQ(starts().back(), 0);
}

TEST_F(AllCommentsScreenTest, RowsOpenTheRepliesOfTheirCommentAndComingBackAsksNothing) {
    // The first comment has rows of each kind that leads to its replies; the second has none and
    // carries the picture.
    Json list = Json::array({commentJson(0, 7, 3), commentJson(1)});
    list[1]["image"] = "http://127.0.0.1:1/p.png";
    service().setReply(kCommentsPath, dataReply({{"comment_list", list}}));
    auto screen = open();
    const auto asked = starts().size();

    struct Case {
        std::int64_t row;
        std::int64_t section;
    };
    // With three replies embedded, rows 1 and 3 are the first and last reply and row 4 is the link
    // to all of them. The three must open the same screen for c0.
    for (const auto& c : {Case{1, 0}, Case{3, 0}, Case{4, 0}}) {
        SCOPED_TRACE(c.row);
        tapRow(c.row, c.section);
        settle();
        auto* replies = topAs<AllReplyViewController>();
        ASSERT_NE(replies, nullptr);
        EXPECT_EQ(replies->videoid(), "v1");
        EXPECT_EQ(replies->commentId(), "c0");
        EXPECT_EQ(replies->parentid(), "c0");
        // No reply is handed over even when a reply row was tapped, so the screen that opens
        // addresses the comment itself.
        EXPECT_FALSE(replies->replyid());
        EXPECT_FALSE(replies->replyName());
        navigation()->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(top(), screen.get());
        EXPECT_FALSE(navigation()->isNavigationBarHidden());
    }
    tapRow(0, 0);
    settle();
    EXPECT_EQ(top(), screen.get()) << "the comment row itself opens nothing";

    // Taken from the table, not from the data source, because the taps need the cell that is
    // really on show; the data source would hand back one that need not be in the window.
    auto row = std::dynamic_pointer_cast<CommentTableViewCell>(
        screen->allCommentTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(row);
    ASSERT_TRUE(ui::tapButton(*row, "回复"));
    settle();
    ASSERT_NE(topAs<AllReplyViewController>(), nullptr);
    EXPECT_EQ(topAs<AllReplyViewController>()->commentId(), "c1");
    navigation()->popViewControllerAnimated(false);
    settle();
    // Coming back reloads the table, so the cell held from before may no longer be the one on show
    // and is looked up again.
    row = std::dynamic_pointer_cast<CommentTableViewCell>(
        screen->allCommentTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    ui::tap(*row->commentImage());
    settle();
    ASSERT_NE(topAs<ShowCommentImageViewController>(), nullptr);
    navigation()->popViewControllerAnimated(false);
    settle();

    // Compared with the count taken just after opening, so it covers all the trips above: three
    // reply rows, the button and the picture.
    EXPECT_EQ(starts().size(), asked) << "appearances reload the table without a request";
    EXPECT_EQ(sections(*screen), 2u);
}

// Nicknames of 26 characters are cut with "…" before what follows them: the screen's margin in
// the comment rows and the all-replies rows, the date in a reply row, and the reply bar's "@name"
// hint on its one line.
TEST_F(AllCommentsScreenTest, LongNicknamesAreCutBeforeTheirNeighbours) {
    // Too long for any of the places tested, so a line drawn whole would cross the limit checked
    // for it.
    const std::string name = "元素周期表背得滚瓜烂熟的七年级三班化学课代表小明同学";
    Json comment = commentJson(0, 1, 1);
    comment["comment_user"]["nickname"] = name;
    comment["sub_comment"][0]["comment_user"]["nickname"] = name;
    service().setReply(kCommentsPath, dataReply({{"comment_list", Json::array({comment})}}));
    // The all-replies screen loads its comment from its own path, so the same long names are
    // supplied there for the second half.
    service().setReply(kDetailPath, dataReply({{"comment", comment}}));
    open();
    // Ten points are kept free at the right; in a window 320 wide a line may reach 310.
    const double edge = window()->width() - 10;
    // Searches by the first characters, as those are what survives the cut. The count catches a
    // nickname that is missing altogether, which the loop alone would pass over in silence.
    const auto expectCut = [&](std::size_t count) {
        const auto lines = drawnLines("元素周期表");
        EXPECT_EQ(lines.size(), count);
        for (const auto& line : lines) {
            EXPECT_TRUE(line.text.ends_with("…")) << line.text;
            EXPECT_LE(line.frame.maxX(), edge) << line.text;
        }
        return lines;
    };
    const auto rows = expectCut(2);
    const auto date = drawnLine(" · 昨天");
    ASSERT_TRUE(date);
    // The count inside expectCut is a mere EXPECT and lets the test go on, so the size is asserted
    // here before rows[1] is read.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GE(date->frame.x, rows[1].frame.maxX()) << "the reply's date follows its cut nickname";
    EXPECT_LE(date->frame.maxX(), edge);

    // Row 1 is the embedded reply. On the screen it opens, the two names expected are again the
    // comment's and the reply's.
    tapRow(1);
    settle();
    auto* replies = topAs<AllReplyViewController>();
    ASSERT_NE(replies, nullptr);
    expectCut(2);

    auto row = replies->allReplyTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
    ASSERT_TRUE(row);
    ASSERT_TRUE(ui::tapButton(*row, "回复"));
    advance(0.5);
    // The placeholder keeps the full name; the cut happens in drawing, which is why the drawn line
    // is looked up separately.
    EXPECT_EQ(replies->replyBar()->commentTextView()->placeholder(), "@" + name);
    // The leading "@" tells the hint apart from the nicknames in the rows, which begin with the
    // same characters.
    const auto hint = drawnLines("@元素周期表");
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_TRUE(hint[0].text.ends_with("…")) << hint[0].text;
    const auto& field = *replies->replyBar()->commentTextView();
    // Drawn lines are measured in the window, so the field's bounds are converted to the window
    // before the two are compared.
    const ui::Rect inWindow = field.convertRectTo(field.bounds(), nullptr);
    EXPECT_LE(hint[0].frame.maxX(), inWindow.maxX());
    EXPECT_LE(hint[0].frame.maxY(), inWindow.maxY()) << "one whole line inside the field";
}

}  // namespace all_comments_screen_test
}  // namespace commentstest
