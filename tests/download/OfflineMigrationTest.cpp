// The migration of older-format downloads into subjects: batches of five answered head by head,
// the progress and finished cards, stopping and going on, the one-time offer, and runs that end
// on an unknown or already stored video.
#include <gtest/gtest.h>

#include "core/db/DownloadedVideoDao.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/AlertView.h"
#include "tests/download/OfflineOverviewFixture.h"

namespace offline_migration_test {

using testsupport::rowLeft;
using testsupport::storeVideo;

// Numbers from 1, so ids("m", 3) gives m1, m2, m3; a count of 0 gives an empty list.
std::vector<std::string> ids(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// Each test stores older entries, sets the answer function if it needs another than the default,
// and only then opens the screen and starts the run.
class OfflineMigrationTest : public testsupport::OfflineOverviewFixture {
protected:
    // The first tap is on the prompt, the second on the alert it raises. That alert comes up only
    // with a network, which the fixture's SetUp provides.
    void startFromPrompt() {
        tap("更新");
        tap("立即更新");
    }
    // Lists the counts sent since the given mark, in order; an event without Video_Count throws
    // and fails the test.
    std::vector<std::string> counts(std::size_t from) {
        std::vector<std::string> out;
        for (const auto& e : eventsSince(from))
            if (e.name == "UpdateVideoCount") out.push_back(e.attributes.at("Video_Count"));
        return out;
    }
    // Looks at the front card alone: style 0 tells it from the progress card, which has style 1,
    // and the title from other cards of that style.
    bool finishedCardShows() {
        const auto all = cards();
        return !all.empty() && all.back()->alertViewStyle == 0 && all.back()->titleLabel()->text() == "更新分类完成";
    }
};

// Twelve entries make batches of 5, 5 and 2, and the default answer returns each batch in the
// order asked.
TEST_F(OfflineMigrationTest, TwelveEntriesAnsweredInOrderMoveInBatchesOfFive) {
    storeOlder(ids("m", 12));
    auto screen = open();
    const auto before = primaryEvents().size();
    startFromPrompt();
    auto cardsNow = cards();
    ASSERT_EQ(cardsNow.size(), 1u);
    // Holding the card keeps it readable after it has left the window, when its final number and
    // its superview are checked.
    const auto progress = cardsNow[0];
    EXPECT_EQ(progress->alertViewStyle, 1);
    EXPECT_EQ(progress->totalNum, 12);
    EXPECT_EQ(progress->messageLabel()->text(), "请不要关闭应用\n在更新等待的时间里,\n我想你可以写会儿作业");
    advance(2.0);

    const auto batches = askedBatches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0], (std::vector<std::string>{"m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(batches[2], (std::vector<std::string>{"m11", "m12"}));
    // One count goes out with each batch, and a last 0 when nothing is left; that 0 comes without
    // a request, as there are three batches.
    EXPECT_EQ(counts(before), (std::vector<std::string>{"5", "5", "2", "0"}));
    EXPECT_EQ(progress->num, 12);
    EXPECT_FALSE(progress->superview()) << "the progress card closed at 12";
    EXPECT_TRUE(finishedCardShows());
    EXPECT_TRUE(olderIds().empty());
    for (const auto& id : ids("m", 12)) EXPECT_TRUE(rowLeft(id)) << id;

    // A new mark, so that the event at index 0 is the one of the tap below.
    const auto experience = primaryEvents().size();
    tap("立即体验");
    advance(0.5);
    // The fixture's reply puts each video into the same subject, so twelve entries end up as one
    // row.
    EXPECT_EQ(firstTexts(), std::vector<std::string>{"化学"});
    EXPECT_FALSE(screen->tableView()->tableHeaderView()) << "no prompt once the list is empty";
    EXPECT_EQ(eventsSince(experience).at(0).name, "ImmediatelyExperience");
}

// The reply Q, P, R, S, T is held against the head of the list. Q does not match the head P; P
// does and moves; then Q is the head, and R, S and T do not match it. One entry has moved, and the
// next batch starts at Q and takes in U.
TEST_F(OfflineMigrationTest, AReplyOutOfOrderMovesOnlyTheHeadItMeets) {
    storeOlder({"P", "Q", "R", "S", "T", "U"});
    answer = [](const std::vector<std::string>& asked) {
        if (asked.front() == "P") return std::vector<std::string>{"Q", "P", "R", "S", "T"};
        return std::vector<std::string>{};  // the second batch is answered with nothing
    };
    open();
    startFromPrompt();
    advance(1.0);
    const auto batches = askedBatches();
    // Guards the access to batches[1]; the exact number is checked further down.
    ASSERT_GE(batches.size(), 2u);
    EXPECT_EQ(batches[1], (std::vector<std::string>{"Q", "R", "S", "T", "U"}));
    EXPECT_TRUE(rowLeft("P"));
    EXPECT_FALSE(rowLeft("Q"));
    EXPECT_EQ(olderIds(), (std::vector<std::string>{"Q", "R", "S", "T", "U"}));
    EXPECT_EQ(batches.size(), 2u) << "an empty answer passes its ids over and the run ends";
    EXPECT_TRUE(finishedCardShows());
}

// Seven entries, of which the first batch takes five. Cancelling stops the next batch but not the
// reply already under way, so two entries remain.
TEST_F(OfflineMigrationTest, CancelInFlightThenGoOnWithTheEntriesLeft) {
    storeOlder(ids("m", 7));
    open();
    startFromPrompt();
    // No time is advanced between start and cancel, so the first batch is still unanswered here.
    tap("取消更新");  // the first batch is on its way
    advance(1.0);
    EXPECT_EQ(askedBatches().size(), 1u);
    EXPECT_EQ(olderIds(), (std::vector<std::string>{"m6", "m7"})) << "the reply in flight still moves its videos";
    EXPECT_EQ(alertTitle(), "更新完成");
    auto* stopped = dynamic_cast<ui::AlertView*>(ui::AlertCenter::shared().top());
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->message(), "\n5个成功");

    // Going on opens a card that counts afresh: its total is the 2 entries left, not the 7 of the
    // first run.
    tap("继续更新");
    const auto card = cards().back();
    EXPECT_EQ(card->totalNum, 2);
    EXPECT_EQ(card->num, 0);
    advance(1.0);
    EXPECT_EQ(askedBatches().back(), (std::vector<std::string>{"m6", "m7"}));
    EXPECT_TRUE(olderIds().empty());
    EXPECT_TRUE(finishedCardShows());
}

// Four ways a run does not ask the service: put off, not offered again, no network, and nothing to
// move.
TEST_F(OfflineMigrationTest, LaterAnEmptyListNoNetworkAndTheOneTimeOffer) {
    storeOlder({"m1"});
    foundation::UserDefaults::standard().setBool(IsTipUpdateKey, true);
    auto screen = open();
    EXPECT_EQ(alertTitle(), "更新分类") << "the one-time offer";
    // The flag is cleared while the offer is still on the screen, so it counts as made whatever
    // the user answers.
    EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey(IsTipUpdateKey));
    const auto before = primaryEvents().size();
    tap("以后再说");
    advance(0.5);
    EXPECT_TRUE(askedBatches().empty());
    EXPECT_TRUE(screen->migration()->cancelUpdate);
    EXPECT_EQ(eventsSince(before).at(0).name, "UpdateLaber");

    // Appearing again: the offer is not made twice.
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    advance(0.5);
    back();
    advance(0.5);
    EXPECT_EQ(top(), screen.get());
    EXPECT_FALSE(alertTitle());

    // The network is checked before the question is put, so a toast comes instead of the alert.
    foundation::Reachability::shared().setStatus(foundation::NetworkStatus::NotReachable);
    tap("更新");
    EXPECT_EQ(toast(), "无网络");
    EXPECT_FALSE(alertTitle());
    settle();

    // The list is emptied directly in storage, and the overview then appears again before the
    // migration is asked for its entries.
    foundation::UserDefaults::standard().setObject(downloadFinishedKey, nlohmann::json::array());
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    back();
    advance(0.5);
    // Called directly, because an empty list has no prompt to tap. The network is still
    // unreachable here, yet the run finishes, since it sends nothing.
    screen->migration()->requestGetDownloadedVideoInfo(screen->migration()->getSyncVideo());
    advance(0.5);
    EXPECT_TRUE(askedBatches().empty());
    EXPECT_TRUE(finishedCardShows()) << "nothing to ask: finished at once";
}

// The reply leaves out the unknown id and returns the others in order. The video stored beforehand
// leaves the older list all the same, and the entry after it still moves.
TEST_F(OfflineMigrationTest, AnUnknownAndAnAlreadyStoredVideoEachEndTheRun) {
    storeVideo({.id = "dup"});
    storeOlder({"unknown", "dup", "fine"});
    answer = [](const std::vector<std::string>& asked) {
        std::vector<std::string> out;
        for (const auto& id : asked)
            if (id != "unknown") out.push_back(id);
        return out;
    };
    open();
    startFromPrompt();
    advance(2.0);
    EXPECT_TRUE(finishedCardShows());
    // An upper bound of one request for each of the three entries: an id that is never answered
    // must not be asked for again and again.
    EXPECT_LE(askedBatches().size(), 3u) << "no endless loop";
    EXPECT_EQ(olderIds(), std::vector<std::string>{"unknown"}) << "the unknown one stays listed; the stored one leaves";
    EXPECT_TRUE(rowLeft("fine"));
}

}  // namespace offline_migration_test
