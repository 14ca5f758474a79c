// A feedback thread opened from the feedback list: its rows and heights, replying from the bar
// (sent, failed, empty), the keyboard observers after returning, and the scroll to the newest
// message when the keyboard shows.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/ReplyBar.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "shell/ZRTextView.h"
#include "support/DetailOpinionsViewController.h"
#include "support/FeedbackTableViewController.h"
#include "support/OpinionInfoTableViewCell.h"
#include "support/ReplyOpinionTableViewCell.h"
#include "tests/app/AppFixture.h"

namespace supporttest {
namespace feedback_thread_test {

using apptest::dataReply;
using apptest::Json;

// Reaches a thread as the user does, through the list and its row, then works the reply bar, the
// keyboard and the table against scripted replies. The thread's reply must be set before open(),
// because the screen loads as it appears; a successful send loads it again. Row 0 is the feedback
// itself and the messages follow, so message i is at row i + 1. The layout tests share two rules:
// the table ends where the bar begins, and its offset stays between the minimum and maximum
// whatever the keyboard does.
constexpr char kListPath[] = "/system/get_feedback_list.aspx";
constexpr char kThreadPath[] = "/system/get_feedback_detail.aspx";
constexpr char kReplyPath[] = "/system/reply_feedback.aspx";

// Type 1 is a message from the service, 0 one from the user, and other values have no known
// sender. The date follows the type: 1 gives "12-11", 0 gives "12-10".
Json message(int type, const std::string& text) {
    return {{"chat_type", type}, {"chat_content", text}, {"chat_date", "12-1" + std::to_string(type)}};
}
// More messages than the table shows at once, the service's and the user's in turn.
Json twelveMessages() {
    // Even numbers are the user's and odd ones the service's, so the last message, number 11,
    // comes from the service and sits at row 12.
    Json many = Json::array();
    for (int i = 0; i < 12; ++i) many.push_back(message(i % 2, "第" + std::to_string(i) + "条"));
    return many;
}
// The id is fixed to f1, the thread that the fixture's list offers; a test varies only the
// feedback text and the messages.
testsupport::ServiceReply threadReply(const std::string& feedback, const Json& messages) {
    return {200, "text/html",
            dataReply({{"feedback_id", "f1"},
                       {"feedback_content", feedback},
                       {"feedback_date", "2026-12-01"},
                       {"chats_list", messages}})};
}

class FeedbackThreadTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // One thread is enough to get to the detail screen. Its type name and content together
        // form the row title that open() taps.
        service().setReply(kListPath, {200, "text/html",
                                       dataReply({{"feedback_list", Json::array({{{"feedback_id", "f1"},
                                                                                  {"feedback_type_name", "程序错误"},
                                                                                  {"feedback_content", "闪退"}}})}})});
        // The default thread has three rows, the feedback and two messages, and is the short case
        // in the layout tests.
        service().setReply(kThreadPath,
                           threadReply("闪退", Json::array({message(1, "请更新到最新版本"), message(0, "好的")})));
        service().setReply(kReplyPath, {200, "text/html", dataReply(message(0, "x"))});
    }
    // The list, then the thread's row.
    DetailOpinionsViewController* open() {
        showPushed(std::make_shared<FeedbackTableViewController>());
        advance(0.5);
        tap("程序错误:闪退");
        advance(0.5);
        return topAs<DetailOpinionsViewController>();
    }
    ZRTextView& text(DetailOpinionsViewController& screen) { return *screen.replyBar()->commentTextView(); }
    // Taps only when the text is not being edited yet. Existing text is not cleared, so a test
    // that writes twice has to empty it first if it wants only the new text.
    void write(DetailOpinionsViewController& screen, const std::string& typed) {
        if (!text(screen).isFirstResponder()) ui::tap(text(screen));
        type(typed);
    }
    double height(DetailOpinionsViewController& screen, std::int64_t row) {
        return screen.tableView()->rectForRowAtIndexPath({0, row}).height;
    }
    // The caller names the cell class it expects; a row of another class gives null.
    template <class Cell>
    std::shared_ptr<Cell> row(DetailOpinionsViewController& screen, std::int64_t r) {
        return std::dynamic_pointer_cast<Cell>(screen.tableView()->cellForRowAtIndexPath({0, r}));
    }
};

TEST_F(FeedbackThreadTest, RowsShowTheFeedbackThenEachMessageWithItsSenderAndHeight) {
    // 45 characters one em wide wrap to three lines in 305 points; the message fits on one.
    const std::string threeLines = [] {
        // At 17 points a line of 305 holds 17 characters (289 points; an 18th would need 306), so
        // 45 split into 17, 17 and 11.
        std::string s;
        for (int i = 0; i < 45; ++i) s += "反";
        return s;
    }();
    service().setReply(
        kThreadPath,
        threadReply(threeLines, Json::array({message(1, "已收到"), message(0, "谢谢"), message(2, "系统消息")})));
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(title(), "反馈详情");
    EXPECT_EQ(primaryEvents().back().name, "FeedbackDetail");
    EXPECT_EQ(bodiesTo(kThreadPath).at(0)["feedback_id"], "f1");
    // The feedback and three messages.
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);

    const double line17 = ui::Font::systemFont(17).lineHeight();
    const double line15 = ui::Font::systemFont(15).lineHeight();
    // The text's own lines plus a fixed 57 points; a message row is one line of the smaller font
    // plus 83.
    EXPECT_EQ(height(*screen, 0), 3 * line17 + 57);
    EXPECT_EQ(height(*screen, 1), line15 + 83);
    EXPECT_EQ(row<OpinionInfoTableViewCell>(*screen, 0)->timeLabel()->text(), "2026-12-01");

    struct Sender {
        std::int64_t row;
        std::string name;
        ui::ImagePtr picture;
    };
    // Type 2 stands for an unknown sender and must leave both name and picture empty. Row 1 is
    // asked for again at the end, after rows with other senders, to show that it still has its
    // own.
    for (const Sender& s : {Sender{1, "维洛拉", ui::Image::named("icon_vellora_headimg")},
                            Sender{2, "我", ui::Image::named("user_portrait")}, Sender{3, "", nullptr},
                            Sender{1, "维洛拉", ui::Image::named("icon_vellora_headimg")}}) {
        auto cell = row<ReplyOpinionTableViewCell>(*screen, s.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->userNickNameLabel()->text(), s.name) << s.row;
        EXPECT_EQ(cell->userAvatarImageView()->image(), s.picture) << s.row;
    }
    // A reused row does not keep the sender of the message it showed before.
    auto reused = row<ReplyOpinionTableViewCell>(*screen, 1);
    FeedbackChatsEntity other;
    // Another type with no sender, given straight to a cell that has just shown the service's name
    // and picture. Both must be cleared, not merely left unset.
    other.chat_type = 7;
    reused->reloadReplyOpinionCellWithEntity(other);
    EXPECT_EQ(reused->userNickNameLabel()->text(), "");
    EXPECT_EQ(reused->userAvatarImageView()->image(), nullptr);
}

TEST_F(FeedbackThreadTest, BeforeTheFirstLoadTheThreadIsOneEmptyRow57High) {
    // The load fails, so the screen stays in the state it has before any thread arrives.
    service().setReply(kThreadPath, {200, "text/html", R"({"error_code":1,"error_message":"找不到反馈"})"});
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(toast(), "找不到反馈");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    // The feedback row's height with no lines of text: only the fixed 57 points remain.
    EXPECT_EQ(height(*screen, 0), 57);
    settle();
}

TEST_F(FeedbackThreadTest, AReplyIsSentResetsTheBarAndReloadsOnSuccess) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // Sending with no text must neither make a request nor show a toast.
    ui::tap(*screen->replyBar()->sendButton());  // empty: nothing
    advance(0.5);
    EXPECT_TRUE(bodiesTo(kReplyPath).empty());
    EXPECT_FALSE(toast());

    // The delay of 0.2 leaves a moment between the tap and the reply, so the next checks see the
    // bar emptied and back at the bottom before the service has answered.
    service().setReply(kReplyPath, {200, "text/html", dataReply(message(0, "x")), 0.2});
    write(*screen, " 还是闪退 ");
    tap("回复");
    EXPECT_EQ(text(*screen).text(), "");
    EXPECT_EQ(screen->replyBar()->replyView()->frame(), (ui::Rect{0, screen->view().height() - 41, 320, 41}));
    advance(0.5);
    const auto bodies = bodiesTo(kReplyPath);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["feedback_id"], "f1");
    // The spaces at both ends go out as typed; the text is not trimmed.
    EXPECT_EQ(bodies[0]["chat_content"], " 还是闪退 ");
    EXPECT_EQ(toast(), "回复成功");
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // One load from opening the thread and one from the successful reply.
    EXPECT_EQ(bodiesTo(kThreadPath).size(), 2u);
    settle();
}

TEST_F(FeedbackThreadTest, OnceTheKeyboardGoesDownAfterAReplyTheThreadShowsFromItsStart) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ui::TableView& table = *screen->tableView();
    // The keyboard can go down by the button or by the return key, and the table must end up in
    // the same place. Both run on one screen, so the second pass also starts from what the first
    // left behind.
    for (const bool byReturn : {false, true}) {
        SCOPED_TRACE(byReturn ? "return" : "回复");
        write(*screen, "还是闪退");
        if (byReturn)
            pressReturn();
        else
            tap("回复");
        advance(0.5);
        ASSERT_FALSE(ui::Keyboard::shared().isVisible());
        EXPECT_GE(table.contentOffset().y, table.minContentOffset().y);
        EXPECT_LE(table.contentOffset().y, table.maxContentOffset().y) << "not left past the content";
        // The feedback (the first row) is in sight.
        EXPECT_GE(table.rectForRowAtIndexPath({0, 0}).y - table.contentOffset().y, 0);
        settle();
    }
}

// The table ends where the bar begins, so the newest message can be scrolled clear of the bar:
// with the keyboard up, the bar grown by its text or not, once the keyboard has gone down, and
// after a reply sent with the keyboard down (the bar then rests on the bottom).
TEST_F(FeedbackThreadTest, EveryMessageCanBeScrolledClearOfTheBar) {
    // The thread must be longer than the table, otherwise every row would be in sight without
    // scrolling.
    service().setReply(kThreadPath, threadReply("闪退", twelveMessages()));
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ui::TableView& table = *screen->tableView();
    ui::View& bar = *screen->replyBar()->replyView();
    EXPECT_EQ(brokenPromises("rows"), "");
    // The empty text leaves the bar at 41 points, and 120 letters make it grow to 90. The table
    // has to give up the extra 49 points.
    for (const std::string& typed : {std::string(), std::string(120, 'w')}) {
        SCOPED_TRACE(typed.size());
        // Clears what the earlier pass left, since write() adds to the text. With an empty string
        // write() only brings the keyboard up.
        text(*screen).setText("");
        write(*screen, typed);
        EXPECT_EQ(bar.height(), typed.empty() ? 41 : 90);
        EXPECT_EQ(table.frame().maxY(), bar.top()) << "keyboard up";
        pressReturn();
        advance(0.5);
        EXPECT_EQ(table.frame().maxY(), bar.top()) << "keyboard down";
        EXPECT_EQ(brokenPromises("rows"), "");
    }
    // The long text of the second pass is still in the bar, and the keyboard is already down. The
    // bar must shrink from 90 to 41 and the table grow to meet it, with no keyboard movement to
    // set that off.
    tap("回复");
    settle();
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_EQ(bar.frame(), (ui::Rect{0, screen->view().height() - 41, 320, 41}));
    EXPECT_EQ(table.frame().maxY(), bar.top());
    EXPECT_EQ(brokenPromises("rows"), "");
}

TEST_F(FeedbackThreadTest, AFailedReplyPutsTheTextBackAndDoesNotReload) {
    service().setReply(kReplyPath, {200, "text/html", R"({"error_code":9,"error_message":"回复失败了"})"});
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    write(*screen, "还在吗");
    tap("回复");
    advance(0.5);
    EXPECT_EQ(toast(), "回复失败了");
    // Sending empties the bar at once, so after a failure the text has to be put back for the user
    // to try again, with the keyboard up.
    EXPECT_EQ(text(*screen).text(), "还在吗");
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // Only the load from opening the thread; a failed reply asks for nothing new.
    EXPECT_EQ(bodiesTo(kThreadPath).size(), 1u);
    settle();
}

TEST_F(FeedbackThreadTest, ShowingTheKeyboardScrollsTheNewestMessageToTheTopOnceAfterReturning) {
    service().setReply(kThreadPath, threadReply("闪退", twelveMessages()));
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // Away and back: the observers are registered once.
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    advance(0.1);
    back();
    advance(0.5);
    ASSERT_EQ(top(), screen);

    std::vector<double> animations;
    // Collects the duration of each animation started by the tap, so that the scroll can be
    // counted by its own duration.
    ui::View::setAnimationObserver([&](double duration, double) { animations.push_back(duration); });
    ui::tap(text(*screen));
    // Removed right after the tap: the observer holds a reference to the local vector, and later
    // animations must not be counted.
    ui::View::setAnimationObserver({});
    // If coming back had registered the keyboard observers a second time, the scroll would run
    // twice and the count would be 2.
    EXPECT_EQ(std::count(animations.begin(), animations.end(), DetailOpinionsViewController::kScrollDuration), 1);
    // The screen's view stays where it was; the bar and the table make room for the keyboard
    // instead.
    EXPECT_EQ(screen->view().frame().y, 64);
    // Row 12 is the last of twelve messages, because the feedback takes row 0.
    const double newest = screen->tableView()->rectForRowAtIndexPath({0, 12}).y;
    // The newest message goes to the top of the table unless the content ends first, in which case
    // the offset stops at its maximum.
    EXPECT_EQ(screen->tableView()->contentOffset().y, std::min(newest, screen->tableView()->maxContentOffset().y));
    EXPECT_EQ(screen->replyBar()->replyView()->frame().maxY(), screen->view().height() - ui::Keyboard::kHeight);

    // Dragging the table closes the keyboard.
    ui::pan(screen->view(), {160, 100}, {0, 40});
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    settle();
}

// The newest message goes up as far as the content allows: the table rests within its content
// above the keyboard, the newest message in sight, short thread or long.
TEST_F(FeedbackThreadTest, WithTheKeyboardUpTheTableRestsWithinItsContentShowingTheNewestMessage) {
    const Json many = twelveMessages();
    // Two messages leave little or nothing to scroll, while twelve run past the table. Scrolling
    // the last row to the top without a limit would leave the short thread past its content.
    for (const auto& messages : {Json::array({message(1, "请更新到最新版本"), message(0, "好的")}), many}) {
        SCOPED_TRACE(std::to_string(messages.size()) + " messages");
        service().setReply(kThreadPath, threadReply("闪退", messages));
        auto* screen = open();
        ASSERT_NE(screen, nullptr);
        ui::TableView& table = *screen->tableView();
        ui::tap(text(*screen));
        advance(0.5);
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        EXPECT_GE(table.contentOffset().y, table.minContentOffset().y);
        EXPECT_LE(table.contentOffset().y, table.maxContentOffset().y) << "not left past the content";
        const ui::Rect newest = table.rectForRowAtIndexPath({0, table.numberOfRowsInSection(0) - 1});
        EXPECT_LE(newest.maxY() - table.contentOffset().y, table.height()) << "the newest message in sight";
        // The table's bounds are converted out of its own coordinates first, since the keyboard's
        // frame is not given in them.
        EXPECT_LE(table.convertRectTo(table.bounds(), nullptr).maxY(), ui::Keyboard::shared().frame().y);
        // Lowers the keyboard and leaves both the thread and the list, so that the next pass opens
        // them from the same starting screen.
        pressReturn();
        back();
        advance(0.5);
        back();
        advance(0.5);
    }
}

// A screen pushed over the thread while the keyboard is up takes the keyboard down unseen by the
// thread; back on it, showing the keyboard again scrolls to the newest message and still stops at
// the content's end.
TEST_F(FeedbackThreadTest, TheKeyboardShownOverABarLeftUpStillScrollsWithinTheContent) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ui::TableView& table = *screen->tableView();
    ui::tap(text(*screen));
    advance(0.5);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    screen->navigationController()->pushViewController(std::make_shared<ui::ViewController>(), true);
    advance(0.5);
    back();
    advance(0.5);
    // It must be the same screen, not a new one: the table reference taken above is used again
    // below.
    ASSERT_EQ(topAs<DetailOpinionsViewController>(), screen);
    // The second showing starts from a bar that was not brought down, so the room for the keyboard
    // must not be counted twice when the scroll's limit is worked out.
    ui::tap(text(*screen));
    advance(0.5);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_LE(table.contentOffset().y, table.maxContentOffset().y) << "not left past the content";
    EXPECT_EQ(brokenPromises("scroll"), "");
}

}  // namespace feedback_thread_test
}  // namespace supporttest
