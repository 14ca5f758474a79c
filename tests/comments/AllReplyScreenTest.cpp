// The all-replies screen: its rows before and after the comment arrives, the reply bar on the
// keyboard, growing with its text and keeping the caret in sight, the reply targets with the
// deferred scroll, and sending signed out, with success and with failure.
#include <memory>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "comments/AllReplyViewController.h"
#include "shell/ReplyBar.h"
#include "comments/ReplyCommentTableViewCell.h"
#include "comments/ReplySubCommentTableViewCell.h"
#include "comments/ShowCommentImageViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shell/ZRTextView.h"
#include "tests/comments/CommentsFixture.h"

namespace commentstest {
namespace all_reply_screen_test {

// Runs the screen against one scripted comment and reads it in two ways: through the data source
// for the rows, and through the views on show for the reply bar, taps and scrolling. Text goes in
// through the keyboard, so focus, growth of the bar and scrolling take the course they take for a
// user.
class AllReplyScreenTest : public CommentsTest {
protected:
    // Pushes the replies of comment c7 and lets the comment arrive (unless `answer` is false).
    std::shared_ptr<AllReplyViewController> open(const Json& comment, bool answer = true, double delay = 0) {
        // The reply is scripted before the screen is created, as showing the screen sends the
        // request. The two empty optionals mean that no particular reply is addressed, so the bar
        // starts out aimed at the comment. With `answer` left true, a delay of half a second or
        // more would not be waited for.
        service().setReply(kDetailPath, dataReply({{"comment", comment}}, delay));
        auto screen = AllReplyViewController::createAllReplyViewControllerWithVideoId("v1", "c7", "c7", std::nullopt,
                                                                                      std::nullopt);
        showPushed(screen);
        if (answer) advance(0.5);
        return screen;
    }
    // Each row: "kind height".
    static std::vector<std::string> rows(AllReplyViewController& screen) {
        std::vector<std::string> out;
        auto& table = screen.allReplyTableView();
        // Building the cells through the data source also covers rows that are scrolled out of
        // sight or hidden behind the keyboard.
        for (std::int64_t r = 0; r < screen.numberOfRowsInSection(table, 0); ++r) {
            const auto path = ui::IndexPath::forRow(r, 0);
            auto cell = screen.cellForRowAtIndexPath(table, path);
            char height[16];
            std::snprintf(height, sizeof height, "%g", screen.heightForRowAtIndexPath(table, path));
            out.push_back(cell->reuseIdentifier() + " " + height);
        }
        return out;
    }
    static ZRTextView& textView(AllReplyViewController& screen) { return *screen.replyBar()->commentTextView(); }
    static ui::View& bar(AllReplyViewController& screen) { return *screen.replyBar()->replyView(); }
    void tapReplyOfRow(AllReplyViewController& screen, std::int64_t row) {
        // Works on rows now on show, so a test that has scrolled must bring the row back first. A
        // failed ASSERT leaves this helper but not the test that called it.
        auto cell = screen.allReplyTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << "row " << row << " is not on show";
        ASSERT_TRUE(ui::tapButton(*cell, "回复"));
    }
    // `n` characters 15 points wide.
    static std::string wide(int n) {
        std::string s;
        // Each step adds one character, though several bytes; the tests count characters and the
        // width they take up, never the string's size.
        for (int i = 0; i < n; ++i) s += "水";
        return s;
    }
    void typeInBar(AllReplyViewController& screen, const std::string& text) {
        // Taps just when the text view lacks the caret, then adds to whatever text is already
        // there. An empty `text` is useful too: it brings up the keyboard and types nothing.
        if (!textView(screen).isFirstResponder()) ui::tap(textView(screen));
        type(text);
    }
};

TEST_F(AllReplyScreenTest, RowsAreTheCommentThenItsRepliesOrThePlaceholder) {
    // The 0.3 delay and the missing wait leave the screen as it is before the answer, so the first
    // check sees the rows without a comment.
    auto screen = open(commentJson(7), false, 0.3);
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"commentIdentifier 135", "NoCommentIdentifier 90"}))
        << "before the comment arrives: an empty comment row";
    advance(1.0);
    // The answer brings the comment row from 135 to its real height of 101. This comment has no
    // replies, so the placeholder row stays.
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"commentIdentifier 101", "NoCommentIdentifier 90"}));
    EXPECT_EQ(bodiesTo(kDetailPath).at(0)["comment_id"], "c7");
    EXPECT_EQ(primaryEvents().at(0).name, "ReplyComment");
    navigation()->popViewControllerAnimated(false);
    settle();

    // With three replies the placeholder is gone and the rows number 1 + 3.
    auto full = open(commentJson(7, 3, 3));
    EXPECT_EQ(rows(*full),
              (std::vector<std::string>{"commentIdentifier 101", "replySubCommentcardIdentifier 97",
                                        "replySubCommentcardIdentifier 97", "replySubCommentcardIdentifier 97"}));
    auto last = std::dynamic_pointer_cast<ReplySubCommentTableViewCell>(
        full->cellForRowAtIndexPath(full->allReplyTableView(), ui::IndexPath::forRow(3, 0)));
    EXPECT_EQ(last->parent_id, "c7");
    EXPECT_EQ(last->video_id, "v1");
    EXPECT_TRUE(last->lineLabel()->isHidden()) << "the last of all the replies";
    EXPECT_TRUE(navigation()->navigationBar().isHidden() == false);
}

TEST_F(AllReplyScreenTest, BarRidesOnTheKeyboardAndRestsAboveTheBottom) {
    auto screen = open(commentJson(7));
    // The view is 504 high below the bars; the keyboard's top lies at 568 − 216 − 64 = 288 in it.
    EXPECT_EQ(screen->view().height(), 504);
    // 504 − 43 = 461. The bar is 41 high and so ends at 502, two points short of the bottom.
    EXPECT_EQ(bar(*screen).frame(), (ui::Rect{0, 461, 320, 41})) << "43 above the bottom";
    EXPECT_EQ(screen->allReplyTableView().height(), 461);
    // The text view ends at 7 + 247 = 254, five points before the button, which in turn ends at
    // 313, seven short of the edge.
    EXPECT_EQ(textView(*screen).frame(), (ui::Rect{7, 6, 247, 31}));
    EXPECT_EQ(screen->replyBar()->sendButton()->frame(), (ui::Rect{259, 5, 54, 31}));

    ui::tap(textView(*screen));
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // The keyboard's top at 288 less the bar's 41 gives 247, the same figure the table's height
    // comes to below.
    EXPECT_EQ(bar(*screen).top(), 247);
    EXPECT_EQ(screen->replyBar()->keyBoardY, 288);
    EXPECT_EQ(screen->allReplyTableView().height(), 504 - 216 - 41);

    textView(*screen).resignFirstResponder();
    // Not the 461 it had on opening: once a keyboard has closed the bar rests three points higher,
    // at 504 − 46, and the table has to follow it.
    EXPECT_EQ(bar(*screen).top(), 458) << "46 above the bottom";
    EXPECT_EQ(screen->allReplyTableView().height(), 458) << "down to the bar's top";
}

// Where a physical keyboard types nothing shows on the screen: the bar keeps to the bottom and the
// list keeps its height while the text view has the caret.
TEST_F(AllReplyScreenTest, WithNoKeyboardOnTheScreenTheBarStaysAtTheBottom) {
    // Has to be set before the tap, since the bar is placed when the keyboard comes up.
    ui::Keyboard::shared().setOnScreen(ui::Keyboard::kNoneOnScreen);
    auto screen = open(commentJson(7));
    ui::tap(textView(*screen));
    // The keyboard counts as visible while the text view has the caret, even with nothing drawn,
    // so this flag alone cannot tell where the bar belongs.
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // The keyboard's top is put at the view's full height. The bar then takes its resting place at
    // 458 instead of sitting directly on 504.
    EXPECT_EQ(screen->replyBar()->keyBoardY, 504);
    EXPECT_EQ(bar(*screen).top(), 458) << "46 above the bottom";
    EXPECT_EQ(screen->allReplyTableView().height(), 458);
    // Typing and giving up the caret must both leave the bar where it is.
    type("好");
    textView(*screen).resignFirstResponder();
    EXPECT_EQ(bar(*screen).top(), 458);
}

TEST_F(AllReplyScreenTest, TextGrowsToEightyThenScrollsAndKeepsTheCaretInSight) {
    auto screen = open(commentJson(7));
    auto& text = textView(*screen);
    // 237 points of text a line: 15 characters of 15 points; lines of 18 between insets of 8.
    typeInBar(*screen, wide(15));
    // Fifteen characters take 225 of the 237 points, so they fit on one line, and 18 + 2 × 8 = 34.
    // A sixteenth would need 240 and wrap.
    EXPECT_EQ(text.height(), 34);
    EXPECT_FALSE(text.isScrollEnabled());
    // The bar is the text's height plus 10 and grows upwards, its lower edge staying on the
    // keyboard at 288.
    EXPECT_EQ(bar(*screen).frame(), (ui::Rect{0, 288 - 44, 320, 44}));
    EXPECT_EQ(screen->replyBar()->sendButton()->backgroundColor(), ui::Color::rgb255(247, 203, 13));

    struct Case {
        double inset;
        bool scrolls;
        double height;
    };
    // Three lines are 54 high. Insets of 12.75 add 25.5 and give 79.5, just under the limit;
    // insets of 13 add 26 and give exactly 80, where scrolling begins. With the usual insets the
    // heights go 34, 52, 70, 88 and never meet the limit itself.
    for (const auto& c : {Case{12.75, false, 79.5}, Case{13, true, 80}}) {
        SCOPED_TRACE(c.inset);
        text.setTextContainerInset({c.inset, 0, c.inset, 0});
        // Cleared first because typeInBar adds to the text; otherwise the second case would start
        // from the first one's three lines.
        text.setText("");
        typeInBar(*screen, wide(45));  // three lines
        EXPECT_EQ(text.isScrollEnabled(), c.scrolls);
        EXPECT_EQ(text.height(), c.height);
        EXPECT_EQ(bar(*screen).frame(), (ui::Rect{0, 288 - c.height - 10, 320, c.height + 10}));
    }

    text.setTextContainerInset({8, 0, 8, 0});
    text.setText("");
    typeInBar(*screen, wide(85));    // six lines, the caret on the sixth: its bottom at 8 + 6 × 18 = 116
    // Puts the text view in a position where the caret is hidden, so that the next character has
    // to bring it back.
    text.setContentOffset({0, 24});  // the caret 116 − (24 + 80) = 12 below the visible text
    type("水");
    // The new character still fits on the sixth line, so the caret's bottom stays at 116.
    // Scrolling by the 12 hidden points and 7 more gives 43, one less than the 44 which a content
    // height of 124 in a view of 80 allows.
    EXPECT_EQ(text.contentOffset().y, 24 + 12 + 7);

    while (!text.text().empty()) ui::Keyboard::shared().deleteBackward();
    // The text was removed through the keyboard's delete key, down to nothing, and the button must
    // lose the colour it had while there was text to send.
    EXPECT_EQ(screen->replyBar()->sendButton()->backgroundColor(), ui::Color::rgb255(187, 187, 187));
}

// The table ends where the bar begins, so the last reply can be scrolled clear of the bar: with
// the keyboard up, the bar grown by its text or not, once the keyboard has gone down, and after a
// send made with the keyboard down.
TEST_F(AllReplyScreenTest, EveryReplyCanBeScrolledClearOfTheBar) {
    signIn();
    setWriteAnswer(true);
    // Twelve replies make the list 101 + 12 × 97 = 1265 high, far more than the screen holds, so
    // its end must be reached by scrolling.
    auto screen = open(commentJson(7, 12, 12));
    auto& table = screen->allReplyTableView();
    EXPECT_EQ(brokenPromises("rows"), "");
    struct Case {
        int characters;  // 15 to a line
        double barHeight;
    };
    // The heights are the text's plus 10: the empty bar keeps 31 + 10, one line gives 34 + 10 and
    // three give 70 + 10. Six lines would need 124 but stop at 80, hence 90.
    for (const auto& c : {Case{0, 41}, Case{15, 44}, Case{45, 80}, Case{85, 90}}) {
        SCOPED_TRACE(c.characters);
        textView(*screen).setText("");
        typeInBar(*screen, wide(c.characters));
        EXPECT_EQ(bar(*screen).height(), c.barHeight);
        EXPECT_EQ(table.frame().maxY(), bar(*screen).top()) << "keyboard up";
        // Return closes the keyboard and keeps the text, so the bar goes down at its grown height
        // and the table must be fitted to it again. The next case then starts by tapping the text
        // view anew.
        pressReturn();
        advance(0.5);
        EXPECT_EQ(table.frame().maxY(), bar(*screen).top()) << "keyboard down";
        EXPECT_EQ(brokenPromises("rows"), "");
    }
    // The 85 characters of the last case are still in the bar and the keyboard is down, so no
    // keyboard movement follows that could set the table right.
    tap("发送");
    settle();
    EXPECT_EQ(toast(), std::nullopt);
    // A send puts the bar back to its opening frame, at 461 and not at the 458 it has after a
    // keyboard closes.
    EXPECT_EQ(bar(*screen).frame(), (ui::Rect{0, 461, 320, 41}));
    EXPECT_EQ(table.frame().maxY(), 461);
    EXPECT_EQ(brokenPromises("rows"), "");
}

TEST_F(AllReplyScreenTest, ReturnAndDraggingCloseTheKeyboard) {
    auto screen = open(commentJson(7, 5, 5));
    typeInBar(*screen, "好");
    pressReturn();
    // The text view is still in use after this, so the text must survive the closing unchanged.
    EXPECT_EQ(textView(*screen).text(), "好") << "the return key inserts nothing";
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());

    ui::tap(textView(*screen));
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // A drag upwards on the list, as when reading on, is enough to close the keyboard without
    // touching the bar.
    ui::pan(screen->allReplyTableView(), {160, 200}, {0, -100});
    settle();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(AllReplyScreenTest, ReplyTargetsScrollTheReplyUpAndReturnToTheCommentAfterASend) {
    signIn();
    setWriteAnswer(true);
    auto screen = open(commentJson(7, 5, 5));

    // Row 0 is the comment and replies are numbered from 0, so row 2 is the second reply, s1.
    tapReplyOfRow(*screen, 2);
    EXPECT_EQ(textView(*screen).placeholder(), "@同学1");
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(screen->allReplyTableView().contentOffset().y, 0) << "the scroll waits for the next turn";
    advance(0.5);
    // Above row 2 lie the comment, 101 high, and one reply of 97, so an offset of 198 brings it to
    // the top.
    EXPECT_EQ(screen->allReplyTableView().contentOffset().y, 101 + 97) << "row 2 at the table's top";

    type("谢谢");
    tap("发送");
    // Read right after the tap, before any time passes: text, hint and frame are reset without
    // waiting for the service.
    EXPECT_EQ(textView(*screen).text(), "") << "the bar is reset before the answer";
    EXPECT_EQ(textView(*screen).placeholder(), AllReplyViewController::kPlaceholder);
    EXPECT_EQ(bar(*screen).frame(), (ui::Rect{0, 461, 320, 41}));
    settle();
    // No reply button is pressed before this send, so it shows whether the first send also dropped
    // its target.
    typeInBar(*screen, "再说一句");
    tap("发送");  // after a send the target is the comment again
    settle();

    // The deferred scroll has moved the upper rows out of sight, and tapReplyOfRow needs its row
    // on show. The same holds before row 0 is tapped.
    screen->allReplyTableView().setContentOffset({0, 0});
    tapReplyOfRow(*screen, 1);
    settle();
    screen->allReplyTableView().setContentOffset({0, 0});
    // A reply was chosen just before, so this shows that the comment's own button takes the target
    // back and is not merely leaving it unset.
    tapReplyOfRow(*screen, 0);  // the comment's own "回复"
    EXPECT_EQ(textView(*screen).placeholder(), AllReplyViewController::kPlaceholder);
    type("最后");
    tap("发送");
    settle();

    const auto bodies = bodiesTo(kWritePath);
    ASSERT_EQ(bodies.size(), 3u);
    // The reply goes in reply_id while parent_id stays the comment, c7, whichever of the two is
    // addressed.
    EXPECT_EQ(bodies[0]["reply_id"], "s1");
    EXPECT_EQ(bodies[0]["parent_id"], "c7");
    EXPECT_EQ(bodies[0]["video_id"], "v1");
    EXPECT_EQ(bodies[0]["content"], "谢谢");
    EXPECT_FALSE(bodies[0].contains("comment_image"));
    // The second send follows the reset by the first, the third follows the comment's own button.
    // In both the key must be absent altogether.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_FALSE(bodies[i].contains("reply_id")) << i;
        EXPECT_EQ(bodies[i]["parent_id"], "c7") << i;
    }
}

TEST_F(AllReplyScreenTest, SendingShowsTheResultAndReloadsOrPutsTheTextBack) {
    auto screen = open(commentJson(7));
    // Opens the keyboard with nothing typed. The user is signed out here as well, yet gets the
    // notice and not the login screen, so the empty text is checked first.
    typeInBar(*screen, "");
    tap("发送");
    EXPECT_EQ(toast(), "请填写评论");
    settle();

    // Signed out: the login screen, the text kept, nothing sent.
    typeInBar(*screen, " ");
    tap("发送");
    settle();
    EXPECT_NE(topAs<LoginViewController>(), nullptr);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(textView(*screen).text(), " ");
    // While the login screen covers it the bar stops following the keyboard; otherwise typing
    // there could move a bar that is out of sight.
    EXPECT_FALSE(screen->replyBar()->isObservingKeyboard());
    // Covers both attempts so far, the empty one and the signed-out one.
    EXPECT_TRUE(requestsTo(kWritePath).empty());
    top()->dismissViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(screen->replyBar()->isObservingKeyboard()) << "observing again once back on show";

    signIn();
    service().setReply(kWritePath, errorReply(3, "评论太频繁"));
    // Joins the space kept from before, which is why the text expected below, and the content sent
    // in the end, begin with one.
    typeInBar(*screen, "很好");
    tap("发送");
    advance(0.5);
    EXPECT_EQ(toast(), "评论太频繁");
    // The bar was emptied when the send began, so a failure has to restore the text and the
    // keyboard for another try.
    EXPECT_EQ(textView(*screen).text(), " 很好") << "the sent text back in the bar";
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    settle();

    // The new answer has one reply where the first had none, so a reload after the send can be
    // seen in the rows.
    service().setReply(kDetailPath, dataReply({{"comment", commentJson(7, 1, 1)}}));
    setWriteAnswer(true);
    // Sends the restored text as it stands, without typing anything again.
    tap("发送");
    EXPECT_TRUE(loadingShows());
    advance(0.5);
    EXPECT_EQ(toast(), "评论成功");
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(bodiesTo(kWritePath).back()["content"], " 很好");
    // One request from opening and one after the successful send; the failed send asked for
    // nothing.
    EXPECT_EQ(requestsTo(kDetailPath).size(), 2u);
    EXPECT_EQ(rows(*screen).size(), 2u);
    EXPECT_EQ(rows(*screen)[1], "replySubCommentcardIdentifier 97");
    const auto events = primaryEvents();
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.name);
    // The two send events belong to the failed and the successful attempt. The empty and the
    // signed-out taps record none, and the closing event comes once, after the send that
    // succeeded.
    EXPECT_EQ(names,
              (std::vector<std::string>{"ReplyComment", "SendReplyCommnet", "SendReplyCommnet", "ReplyFeedback"}));
}

TEST_F(AllReplyScreenTest, PictureOpensTheViewerAndTheBarShowsAgainOnReturn) {
    Json comment = commentJson(7);
    comment["image"] = "http://127.0.0.1:1/p.png";
    auto screen = open(comment);
    // The cell comes from the table so that the tap lands on the picture really shown in row 0.
    auto row = std::dynamic_pointer_cast<ReplyCommentTableViewCell>(
        screen->allReplyTableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    ui::tap(*row->commentImage());
    settle();
    auto* viewer = topAs<ShowCommentImageViewController>();
    ASSERT_NE(viewer, nullptr);
    // The viewer opens without waiting for the full picture, and going back has to work in that
    // state too.
    EXPECT_FALSE(viewer->image()) << "the full picture never arrived";
    // The back item holds a view of its own, so the tap goes to that view rather than to a titled
    // button.
    ui::tap(*viewer->navigationItem().leftBarButtonItem()->customView());  // "white_Back"
    settle();
    EXPECT_EQ(top(), screen.get());
    EXPECT_EQ(navigation()->navigationBar().barTintColor(), ui::Color::whiteColor());
}

}  // namespace all_reply_screen_test
}  // namespace commentstest
