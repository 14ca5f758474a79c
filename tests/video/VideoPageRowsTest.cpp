// The video page's sections and rows: which row stands where, with which reuse identifier and
// height, for the shapes a detail reply takes; the thread lines of replies; the rows' own states;
// a long related row, and the page freed once popped.
#include <algorithm>
#include <memory>
#include <numbers>
#include <string>

#include "comments/AllReplyCommentTableViewCell.h"
#include "comments/JoinDiscussTableViewCell.h"
#include "comments/SubCommentTableViewCell.h"
#include "core/db/VideoDetailDao.h"
#include "core/records/VideoDetailModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/video/VideoPageFixture.h"
#include "video/LikeVideoTableViewCell.h"
#include "video/RelatedVideoTableViewCell.h"
#include "video/VideoDescriptionTableViewCell.h"
#include "video/VideoDetailFunctionTableViewCell.h"
#include "video/VideoTitleTableViewCell.h"

namespace videopage {
namespace video_page_rows_test {

using Rows = std::vector<std::string>;

// Each string reads "section.row identifier height". The join row stays in section 5 with or
// without related videos, so a reply without them leaves section 4 empty and moves nothing below
// it. The heights 71 and 28 hold for a title and a description of one line each.
Rows fixedRows(bool related) {
    Rows out = {"0.0 videoTitleIdentifier 71", "1.0 videoFunctionIdentifier 50", "2.0 videoDescriptionIdentifier 28",
                "3.0 likeVideoIdentifier 80"};
    if (related) out.push_back("4.0 relatedVideoIdentifier 170");
    out.push_back("5.0 joinDiscussIdentifier 80");
    return out;
}
// Takes the left list by value, so the caller's list is left alone. Both operands are plain
// standard vectors, so argument-dependent lookup would not find this operator; it has to be
// declared in a namespace enclosing the tests.
Rows operator+(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(VideoPageTest, SectionsRowsIdentifiersAndHeightsFollowTheReply) {
    // The leading space lets a case write "6.0" + comment and get the same form as fixedRows. This
    // local name hides the fixture's comment function, which is why the calls below are qualified
    // with videopage.
    const std::string comment = " commentIdentifier 85";
    const std::string reply = " subCommentcardIdentifier 61";
    const std::string allReplies = " cardIdentifierDefault 44";
    const std::string allComments = " allCommentCardIdentifierDefault 44";
    // The arguments are the comment's index, the reply count it states and the number of replies
    // it really carries. The last two are separate so that a case can make them disagree.
    const Json three =
        Json::array({videopage::comment(0, 0, 0), videopage::comment(1, 0, 0), videopage::comment(2, 0, 0)});
    struct Case {
        const char* name;
        Json reply;
        Rows expected;
    };
    // Comments start at section 6, one section each, with their replies as rows from 1 on. Three
    // comments of a total of 3 end at 8.0; a total of 4 adds 9.0 for all comments, or 6.0 when
    // none were given. At most three replies show, however many are given, and the all-replies row
    // goes by the stated count: 5 stated with one given puts it at 6.2, while 2 stated with five
    // given has none.
    const Case cases[] = {
        {"no related videos, no comments", detail("v1"), fixedRows(false)},
        {"total_comment 3 with three comments", detail("v1", 3, 3, three),
         fixedRows(true) + Rows{"6.0" + comment, "7.0" + comment, "8.0" + comment}},
        {"total_comment 4 with three comments", detail("v1", 3, 4, three),
         fixedRows(true) + Rows{"6.0" + comment, "7.0" + comment, "8.0" + comment, "9.0" + allComments}},
        {"total_comment 4 with none", detail("v1", 1, 4), fixedRows(true) + Rows{"6.0" + allComments}},
        {"one reply", detail("v1", 0, 1, Json::array({videopage::comment(0, 1, 1)})),
         fixedRows(false) + Rows{"6.0" + comment, "6.1" + reply}},
        {"reply_count 7 with three replies", detail("v1", 0, 1, Json::array({videopage::comment(0, 7, 3)})),
         fixedRows(false) + Rows{"6.0" + comment, "6.1" + reply, "6.2" + reply, "6.3" + reply, "6.4" + allReplies}},
        {"irregular: 5 replies with one given, 2 with five given",
         detail("v1", 0, 2, Json::array({videopage::comment(0, 5, 1), videopage::comment(1, 2, 5)})),
         fixedRows(false) + Rows{"6.0" + comment, "6.1" + reply, "6.2" + allReplies, "7.0" + comment, "7.1" + reply,
                                 "7.2" + reply, "7.3" + reply}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply must be in place before the page opens, because opening is what asks for it.
        setDetail(c.reply);
        auto page = open();
        EXPECT_EQ(rows(*page), c.expected);
        pop();
    }
}

TEST_F(VideoPageTest, BeforeAnyReplyTheSixFixedSectionsShowEmptyContent) {
    // The answer is held back 0.3 seconds and the page is opened without waiting for it, so the
    // first look at the rows falls before the reply.
    service().setReply(kDetailPath, {200, "text/html", dataOf(detail("v1", 3, 4)), 0.3});
    auto page = open("v1", false);
    // With no text yet, the title row is just its 45 points of surroundings and the description
    // row its 10 points of bottom space. The other heights do not depend on the reply.
    EXPECT_EQ(rows(*page), (Rows{"0.0 videoTitleIdentifier 45", "1.0 videoFunctionIdentifier 50",
                                 "2.0 videoDescriptionIdentifier 10", "3.0 likeVideoIdentifier 80",
                                 "5.0 joinDiscussIdentifier 80"}));
    EXPECT_TRUE(cellAt<JoinDiscussTableViewCell>(*page, 5)->lineTwoLabel()->isHidden());
    // One second is well past the 0.3 second delay. The seven rows are then the six of
    // fixedRows(true) and the all-comments row, since the reply states four comments and carries
    // none.
    advance(1.0);
    EXPECT_EQ(rows(*page).size(), 7u) << "the reply's sections once it has come";
}

TEST_F(VideoPageTest, TitleAndDescriptionHeightsFollowTheirText) {
    struct Case {
        const char* title;
        const char* description;
        double titleHeight;
        double descriptionHeight;
    };
    // Title: 21-point lines of 26 at 300 points (14 wide characters a line), 45 besides.
    // Description: 15-point lines of 18, 5 between lines, 10 below.
    for (const auto& c :
         {Case{"分子", "", 71, 10}, Case{"分子和原子的区别与联系以及它们的相同点和不同点", "水", 97, 28},
          Case{"原子", "一二三四五六七八九十一二三四五六七八九十一二三", 71, 51}}) {
        SCOPED_TRACE(c.title);
        Json reply = detail("v1");
        reply["video_title"] = c.title;
        reply["video_description"] = c.description;
        setDetail(reply);
        auto page = open();
        auto& table = page->videoDetailTableView();
        EXPECT_EQ(page->heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)), c.titleHeight);
        EXPECT_EQ(page->heightForRowAtIndexPath(table, ui::IndexPath::forRow(0, 2)), c.descriptionHeight);
        const auto row = cellAt<VideoTitleTableViewCell>(*page, 0);
        const auto& count = *row->playCountLabel();
        EXPECT_EQ(count.text(), "播放数:12");
        EXPECT_EQ(count.width(), 300) << "the count takes the line, however short the title";
        pop();
    }
}

TEST_F(VideoPageTest, ThreadLinesFollowTheReplyCount) {
    // The expected top and height of a reply row's thread line, in the row's own coordinates, and
    // whether its rule is visible.
    struct Line {
        double top;
        double height;
        bool rule;
    };
    struct Case {
        int replyCount;
        std::vector<Line> rows;
    };
    // A reply row: avatar top 11, text bottom 51, row 61 high.
    const Case cases[] = {
        {1, {{11, 40, true}}},
        {2, {{11, 50, false}, {0, 51, true}}},
        {3, {{11, 50, false}, {0, 61, false}, {0, 51, true}}},
        {7, {{11, 50, false}, {0, 61, false}, {0, 51, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replyCount);
        // A comment carries at most three replies here while its count may be higher, so 7 is
        // stated with 3 given.
        const int given = std::min(c.replyCount, 3);
        setDetail(detail("v1", 0, 1, Json::array({videopage::comment(0, c.replyCount, given)})));
        auto page = open();
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            // Row 0 of the section is the comment itself, so reply i stands at row i + 1.
            auto row = cellAt<SubCommentTableViewCell>(*page, 6, static_cast<std::int64_t>(i + 1));
            ASSERT_TRUE(row);
            EXPECT_EQ(row->lineLabel()->frame(), (ui::Rect{50, c.rows[i].top, 0.5, c.rows[i].height}))
                << "row " << i + 1;
            EXPECT_EQ(!row->ruleLabel()->isHidden(), c.rows[i].rule) << "row " << i + 1;
        }
        // Of the cases, 7 alone gets here. Its extra row comes after the three replies, at row 4,
        // and names the full count of 7, not the 4 that are left out. It keeps a selection style,
        // unlike a row that cannot be chosen.
        if (c.replyCount >= 4) {
            auto all = cellAt<AllReplyCommentTableViewCell>(*page, 6, 4);
            ASSERT_TRUE(all);
            EXPECT_EQ(all->allReplyLabel()->text(), "查看所有 7条 回复>");
            EXPECT_NE(all->selectionStyle(), ui::TableViewCellSelectionStyle::None);
        }
        pop();
    }
}

TEST_F(VideoPageTest, FunctionRowShowsTheCacheStateAndTurnsWhileCaching) {
    struct Case {
        bool cached;
        bool caching;
        const char* image;
        const char* text;
        ui::Color colour;
        bool turning;
    };
    const ui::Color title = ui::Color::rgb255(68, 68, 68);
    // The order matters, because one row goes through all the states. Caching starts the turn,
    // cached stops it even though caching is still true, caching starts it again, and neither flag
    // stops it once more. Cached therefore wins over caching. The idle state is the one with black
    // text.
    const Case cases[] = {
        {false, true, "ico_download_loading", "缓存", title, true},
        {true, true, "ico_downloaded", "已缓存", title, false},
        {false, true, "ico_download_loading", "缓存", title, true},
        {false, false, "ico_cloud_download", "缓存", ui::Color::rgb255(0, 0, 0), false},
        {true, false, "ico_downloaded", "已缓存", title, false},
    };
    auto row = VideoDetailFunctionTableViewCell::loadFromInterfaceFile();
    ASSERT_TRUE(row);
    // The three buttons are told apart by tag, so these numbers must stay in step with whatever
    // handles their taps.
    EXPECT_EQ(row->favoritesButton()->tag(), 0);
    EXPECT_EQ(row->shareButton()->tag(), 1);
    EXPECT_EQ(row->downloadButton()->tag(), 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.image) + (c.cached ? " after cached" : ""));
        row->reloadDataWithVideoModel(VideoDetailModel{}, c.cached, c.caching);
        EXPECT_EQ(row->downloadButton()->imageForState(ui::ControlState::Normal)->name(), c.image);
        EXPECT_EQ(row->cacheStateLabel()->text(), c.text);
        // A single run means that one colour and one font cover the whole label, so checking the
        // first run is enough.
        const auto runs = row->cacheStateLabel()->attString()->runs();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].attributes.color, c.colour);
        EXPECT_EQ(runs[0].attributes.font->size, 15);
        // The lookup gives null when no turn is running, so the pointer itself is compared with
        // the expected state before any field is read.
        const auto* turn = row->downloadButton()->animationForKey("rotationAnimation");
        ASSERT_EQ(turn != nullptr, c.turning);
        if (turn) {
            EXPECT_EQ(turn->keyPath, "transform.rotation.z");
            // The value is compared exactly, so the float has to be widened to double here too;
            // the same digits written as a double would differ from it after the seventh figure.
            EXPECT_EQ(turn->toValue, static_cast<double>(6.2831855f));
            EXPECT_EQ(turn->duration, 0.8);
            EXPECT_TRUE(turn->cumulative);
            EXPECT_TRUE(turn->isEndless());
            EXPECT_EQ(row->downloadButton()->animationKeys().size(), 1u) << "a new turn replaces the running one";
        }
    }
}

TEST_F(VideoPageTest, TheTipShowsUntilTheCacheButtonAndNeverOnALaterRow) {
    // Despite the key's name, true stands for a tip still to be shown, and the tap on the cache
    // button turns it to false. Registering it gives a fallback value, so the false written later
    // takes precedence.
    foundation::UserDefaults::standard().registerDefaults({{IsHideTipKey, true}});
    setDetail(detail("v1"));
    auto page = open();
    // Both rows are fetched before the tap, so that hiding is checked on rows that already show
    // their tip.
    auto first = cellAt<VideoTitleTableViewCell>(*page, 0);
    auto second = cellAt<VideoTitleTableViewCell>(*page, 0);
    for (const auto& row : {first, second}) {
        EXPECT_FALSE(row->tipImageView()->isHidden());
        // The bubble ends 51 points from the right edge of a 320-point row, at x = 159. Its top is
        // 15 + 26 + 6 = 47, where 26 is the height of a single title line.
        EXPECT_EQ(row->tipImageView()->frame(), (ui::Rect{320 - 51 - 110, 15 + 26 + 6, 110, 36}));
        EXPECT_EQ(row->tipLabel()->text(), "点我缓存视频");
        EXPECT_EQ(row->tipLabel()->frame().y, 5);
        // Twice the left margin plus the label's width fills the bubble's 110 points exactly when
        // the left and right margins are equal.
        EXPECT_EQ(row->tipLabel()->frame().x * 2 + row->tipLabel()->width(), 110) << "centred on the bubble";
    }

    auto function = cellAt<VideoDetailFunctionTableViewCell>(*page, 1);
    ASSERT_TRUE(ui::tap(*function->downloadButton()));
    EXPECT_FALSE(foundation::UserDefaults::standard().boolForKey(IsHideTipKey));
    // Resetting drops the values held in memory, so the next read shows what the tap really
    // stored.
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().objectForKey(IsHideTipKey), Json(false))
        << "written through before the page hears the tap";
    foundation::NotificationCenter::defaultCenter().post("HideTipPop");
    for (const auto& row : {first, second}) {
        EXPECT_TRUE(row->tipImageView()->isHidden());
        EXPECT_TRUE(row->tipLabel()->isHidden());
    }
    // Built by hand after the flag has turned false. Its bubble was never laid out, so the frame
    // still has no size, which is a stronger check than being hidden.
    auto later = std::make_shared<VideoTitleTableViewCell>(ui::TableViewCellStyle::Default, "videoTitleIdentifier");
    later->reloadTitleDataWithTitle("分子", "12");
    EXPECT_EQ(later->tipImageView()->frame().size(), (ui::Size{0, 0})) << "never placed";
    tap("以后再说");  // the cache alert holds the page until it closes
}

// The bubble reaches into the function row below the title row: the title row is drawn after it.
TEST_F(VideoPageTest, TheTipBubbleLiesAboveTheRowItReachesInto) {
    foundation::UserDefaults::standard().registerDefaults({{IsHideTipKey, true}});
    setDetail(detail("v1"));
    auto page = open();
    auto& table = page->videoDetailTableView();
    // The rows must stand in the table itself before they are fetched, since the test compares
    // their places among the table's subviews.
    table.layoutIfNeeded();
    auto title =
        std::dynamic_pointer_cast<VideoTitleTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    auto function = std::dynamic_pointer_cast<VideoDetailFunctionTableViewCell>(
        table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(title && function);
    ui::View* rows = title->superview();
    ASSERT_TRUE(rows);
    // Order among subviews decides what is drawn in front just for views with the same parent, so
    // the comparison below depends on this.
    ASSERT_EQ(rows, function->superview());
    // The bubble is converted to the parent's coordinates, the ones the function row's frame is
    // given in. It ends at 47 + 36 = 83 in a title row 71 points high, so it reaches 12 points
    // into the next row.
    const ui::Rect bubble = title->tipImageView()->convertRectTo(title->tipImageView()->bounds(), rows);
    EXPECT_GT(bubble.maxY(), function->frame().y) << "it reaches into the next row";
    // Gives a view's index among its siblings; a higher index is drawn later and so lies in front.
    const auto place = [&](const ui::View& v) {
        const auto& subs = rows->subviews();
        return std::find_if(subs.begin(), subs.end(), [&](const ui::ViewPtr& s) { return s.get() == &v; }) -
               subs.begin();
    };
    for (const auto& other : rows->subviews()) {
        // The parent may hold views that are not rows, and these are left out of the comparison.
        if (other.get() != title.get() && dynamic_cast<ui::TableViewCell*>(other.get())) {
            EXPECT_GT(place(*title), place(*other)) << "in front of every other row";
        }
    }
}

TEST_F(VideoPageTest, ErrorButtonShowsOnlyWhileSignedIn) {
    setDetail(detail("v1"));
    auto page = open();
    EXPECT_TRUE(cellAt<VideoTitleTableViewCell>(*page, 0)->errorRecoveryButton()->isHidden());
    signIn();
    // The row is fetched again after signing in, so it is built with the new login state while the
    // page stays open.
    EXPECT_FALSE(cellAt<VideoTitleTableViewCell>(*page, 0)->errorRecoveryButton()->isHidden());
}

TEST_F(VideoPageTest, PraiseRowShowsTheServiceStateOrTheLocalMarkWhileSignedOut) {
    struct Case {
        const char* name;
        bool signedIn;
        bool localMark;
        bool servicePraised;
        bool selected;
    };
    // The third case settles which source wins: once signed in, a mark kept on this device no
    // longer counts and the service's answer is shown.
    const Case cases[] = {
        {"signed out, no mark", false, false, false, false},
        {"signed out, marked here", false, true, false, true},
        {"signed in, marked here", true, true, false, false},
        {"signed in, praised", true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the login of the case before, which would otherwise turn a signed-out case into
        // a signed-in one.
        foundation::UserDefaults::standard().setObject(UserDefaultLoginInfoKey, nullptr);
        if (c.signedIn) signIn();
        // Marked cases use a video id of their own, so a mark stored by one case cannot show up in
        // a plain one.
        Json reply = detail(c.localMark ? "marked" : "plain");
        reply["is_praise"] = c.servicePraised;
        if (c.localMark) {
            VideoDetailModel marked;
            marked.video_id = "marked";
            marked.is_praise = true;
            ASSERT_TRUE(VideoDetailDao().localPraiseWithVideoDetailModel(marked));
        }
        setDetail(reply);
        auto page = open(c.localMark ? "marked" : "plain");
        auto row = cellAt<LikeVideoTableViewCell>(*page, 3);
        EXPECT_EQ(row->praiseButton()->isSelected(), c.selected);
        // The count stays at the service's 5 in all four cases; a local mark selects the button
        // without adding to the number.
        EXPECT_EQ(row->praiseButton()->titleForState(ui::ControlState::Normal), "5");
        pop();
    }
}

TEST_F(VideoPageTest, RelatedStripLaysOutOneTilePerVideo) {
    auto strip = RelatedVideoTableViewCell::loadFromInterfaceFile();
    ASSERT_TRUE(strip);
    auto videos = [](int n) {
        std::vector<VideoEntity> out;
        for (int i = 0; i < n; ++i) out.push_back(VideoEntity::fromJson(relatedVideo(i)));
        return out;
    };
    struct Case {
        int count;
        double contentWidth;
    };
    // One strip is loaded four times, growing and shrinking, so tiles left over from an earlier
    // load would show in the count. The width is 130 for each video plus 10: 3 * 130 + 10 = 400,
    // and 10 for none.
    for (const auto& c : {Case{3, 400}, Case{0, 10}, Case{3, 400}, Case{1, 140}}) {
        SCOPED_TRACE(c.count);
        strip->reloadRelatedVideoDataWithEntiy(videos(c.count));
        const auto tiles = strip->relateVideoScrollView()->subviews();
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            // Tiles are 120 wide with a gap of 10, so tile 2 starts at 260.
            EXPECT_EQ(tiles[i]->frame(), (ui::Rect{130.0 * i, 0, 120, 130}));
            EXPECT_EQ(tiles[i]->tag(), i);
            EXPECT_EQ(tiles[i]->gestureRecognizers().size(), 1u);
        }
        EXPECT_EQ(strip->relateVideoScrollView()->contentSize().width, c.contentWidth);
    }
}

TEST_F(VideoPageTest, ARelatedRowOfAHundredThousandKeepsAFewTilesAndThePageGoesWhenPopped) {
    std::string related = R"("related_video":[)";
    // An entry with a five-digit number takes 50 bytes in UTF-8, so this reserves enough for all
    // of them at once.
    related.reserve(100000 * 50);
    for (int i = 0; i < 100000; ++i) {
        const std::string n = std::to_string(i);
        related.append(i > 0 ? R"(,{"video_id":"r)" : R"({"video_id":"r)").append(n);
        related.append(R"(","video_title":"相关)").append(n).append(R"("})");
    }
    std::string data = dataOf(detail("v1"));
    const std::string empty = R"("related_video":[)";
    // The text put in ends without a closing bracket, since the one of the empty array still
    // follows it. If the reply did not contain this exact text, find would return npos and replace
    // would throw.
    data.replace(data.find(empty), empty.size(), related);
    // The long list goes to v1 alone; the video opened from it gets an ordinary reply. The script
    // refers to the local text, so it must not run once the test body has returned.
    service().setScript(kDetailPath, [&](const testsupport::RecordedRequest& request) {
        const auto id = Json::parse(request.body).value("video_id", "");
        return testsupport::ServiceReply{200, "text/html", id == "v1" ? data : dataOf(detail(id))};
    });

    std::weak_ptr<VideoDetailViewController> gone;
    {
        auto page = open();
        gone = page;
        auto& table = page->videoDetailTableView();
        // The related row is in section 4 and is brought into view first, so that the table has a
        // row there to hand out.
        table.scrollToRowAtIndexPath({4, 0}, ui::TableViewScrollPosition::Top, false);
        auto row = std::dynamic_pointer_cast<RelatedVideoTableViewCell>(table.cellForRowAtIndexPath({4, 0}));
        ASSERT_NE(row, nullptr);
        auto& strip = *row->relateVideoScrollView();
        EXPECT_EQ(strip.contentSize().width, 130.0 * 100000 + 10);
        EXPECT_EQ(strip.subviews().size(), 3u) << "the tiles on show";
        // Jumps to the far end in one step. Still three tiles exist there, now the last three, so
        // their number follows what is visible and not the length of the list.
        strip.setContentOffset({strip.maxContentOffset().x, 0});
        advance(0);
        EXPECT_EQ(strip.indexesOfVisibleTiles(), (std::vector<std::int64_t>{99997, 99998, 99999}));
        EXPECT_EQ(strip.subviews().size(), 3u);
        // This tile came into being through the scrolling, so the id in the request proves that it
        // carries its own video and not that of an earlier tile.
        tap("相关99998");
        advance(1.0);
        EXPECT_EQ(bodiesTo(kDetailPath).back()["video_id"], "r99998");
    }
    pop();
    EXPECT_TRUE(gone.expired()) << "the popped page is freed";
}

TEST_F(VideoPageTest, RelatedRowLineAndMoreButtonFollowHasMore) {
    for (bool more : {false, true}) {
        Json reply = detail("v1", 2);
        // The flag is set apart from the number of videos, which is 2 both times, so the button
        // can depend on nothing but the flag.
        reply["has_more_related"] = more;
        setDetail(reply);
        auto page = open();
        auto strip = cellAt<RelatedVideoTableViewCell>(*page, 4);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->moreButton()->isHidden(), !more);
        // The line gives up 50 points to make room for the button when it shows.
        EXPECT_EQ(strip->lineOneLabel()->width(), more ? 170 : 220);
        pop();
    }
}

}  // namespace video_page_rows_test
}  // namespace videopage
