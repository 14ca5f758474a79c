// The comment rows of the video page and the all-comments screen, and the rows of the all-replies
// screen: their frames and heights from the text metric, the thread placement, the "@name" text,
// and what a tap on a picture or a "回复" button hands over.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "comments/AllCommentTableViewCell.h"
#include "comments/AllReplyCommentTableViewCell.h"
#include "comments/CommentTableViewCell.h"
#include "comments/JoinDiscussTableViewCell.h"
#include "comments/NoCommentTableViewCell.h"
#include "comments/ReplyCommentTableViewCell.h"
#include "comments/ReplySubCommentTableViewCell.h"
#include "comments/SubCommentTableViewCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/VelloraColor.h"
#include "tests/harness/FakeDataFetcher.h"
#include "tests/harness/ScreenHarness.h"

namespace comment_rows_test {

using Json = nlohmann::json;
using ui::Rect;

// 15-point text: 18-point lines; 17-point text: 21-point lines; CJK characters one em wide.
const std::string kOneLine = "今天学了分子";
// Builds a text of known width for the wrapping cases. At 15 points each character is 15 wide, so
// wide(40) is 600 wide and fills three lines of a 270-wide label, 18 characters on each full line.
std::string wide(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "水";
    return out;
}

// The image has three states: no value leaves the key out of the record, "" sends it empty, and
// anything else is a URL. Keep the first two apart, because the commented row of the replies
// screen lays them out differently.
CommentEntity comment(const std::string& content, std::optional<std::string> image, std::int64_t replyCount = 0,
                      const std::string& nickname = "小明") {
    Json j = {{"comment_id", "c1"},
              {"comment_date", "3分钟前"},
              {"content", content},
              {"reply_count", replyCount},
              {"comment_user", {{"user_id", "u1"}, {"nickname", nickname}}}};
    if (image) j["image"] = *image;
    return CommentEntity::fromJson(j);
}
// With replyTo the record gains a reply_user, which makes the rows put "@name " before the
// content. Without it the reply answers the comment itself and shows its content alone.
SubCommentEntity reply(const std::string& content, const std::string& nickname = "同学",
                       std::optional<std::string> replyTo = std::nullopt) {
    Json j = {{"comment_id", "s1"},
              {"comment_date", "昨天"},
              {"content", content},
              {"real_date", "2026-12-01 10:00"},
              {"comment_user", {{"user_id", "u2"}, {"nickname", nickname}}}};
    if (replyTo) j["reply_user"] = {{"user_id", "u3"}, {"nickname", *replyTo}};
    return SubCommentEntity::fromJson(j);
}

// Hears every report of the rows.
struct Recorder : CommentTableViewCellDelegate,
                  JoinDiscussDelegate,
                  AllCommentCellDelegate,
                  ReplyCommentTableViewCellDelegate,
                  ReplySubCommentTableViewCellDelegate {
    // Each report becomes one line of text, so a single comparison checks the order of the calls
    // and their arguments.
    std::vector<std::string> calls;
    // Pictures from both kinds of row land here in tap order. An entry may be null: a tap before
    // the picture has arrived is reported as well.
    std::vector<ui::ImagePtr> images;
    void gotoAllReplyViewWithComment_id(const std::string& id) override { calls.push_back("allReplies " + id); }
    void gotoShowImageViewWithImage(const ui::ImagePtr& image) override { images.push_back(image); }
    void gotoWriteCommentViewAction() override { calls.push_back("write"); }
    void gotoAllCommentViewAction() override { calls.push_back("allComments"); }
    void toReplyCommentWithVideoid(const std::string& v, const std::string& p, const std::string& name) override {
        calls.push_back("comment " + v + " " + p + " " + name);
    }
    void toShowCommentImageWithImage(const ui::ImagePtr& image) override { images.push_back(image); }
    void toReplyUserCommentWithVideoid(const std::string& v, const std::string& p, const std::string& r,
                                       const std::string& name, const std::optional<records::RecordDate>& date,
                                       double height, std::int64_t row) override {
        // A missing date is written "-" and a date without text "?", so the two can be told apart.
        // The height loses its fraction in the cast.
        calls.push_back("reply " + v + " " + p + " " + r + " " + name + " " +
                        (date ? date->raw().text().value_or("?") : "-") + " " +
                        std::to_string(static_cast<int>(height)) + " " + std::to_string(row));
    }
};

// Rows are built without a table. Layout tests fill a bare row and read its frames, while tests
// that tap or draw first put the row on a real screen with onScreen.
class CommentRowsTest : public testsupport::ScreenHarness {
protected:
    template <class Cell>
    static std::shared_ptr<Cell> make() {
        return std::make_shared<Cell>(ui::TableViewCellStyle::Default, "id");
    }
    // Call this after the fake fetcher has succeeded or failed: the result reaches the image views
    // through the main run loop, not inside the fetcher's call.
    void runLoop() { foundation::RunLoop::main().runUntilIdle(); }
    // Puts `cell` on screen below the cells put there before, so that taps reach it.
    template <class Cell>
    std::shared_ptr<Cell> onScreen(std::shared_ptr<Cell> cell) {
        // The screen is made on first use, so tests that only measure rows never show one. Rows
        // then stack at y 64, 194, 324 and so on, and never cover each other.
        if (!host_) host_ = show(std::make_shared<ui::ViewController>());
        cell->setFrame({0, nextTop_, 320, 130});  // as tall as the table would make it
        nextTop_ += 130;
        host_->view().addSubview(cell);
        // Lays the row out at once, so its subviews have their frames before a tap looks for them.
        cell->layoutIfNeeded();
        return cell;
    }

private:
    std::shared_ptr<ui::ViewController> host_;
    double nextTop_ = 64;  // below the navigation bar
};

// The height adds up from the top. For one line the text ends at 33 + 18 = 51, the date starts 15
// lower at 66 and ends at 87, and 16 more make 103. A picture starts 10 below the text and is 63
// high, so it ends at 124, which moves the date to 139 and the height to 176.
TEST_F(CommentRowsTest, CommentRowLaysOutTextPictureDateAndHeight) {
    struct Case {
        const char* name;
        CommentEntity entity;
        double height;
        Rect time;
        bool thumbnail;
        Rect text;
    };
    const Case cases[] = {
        {"one line", comment(kOneLine, ""), 103, {36, 66, 200, 21}, false, {36, 33, 90, 18}},
        {"with a picture", comment(kOneLine, "http://img.test/p.png"), 176, {36, 139, 200, 21}, true, {36, 33, 90, 18}},
        {"three lines of 18", comment(wide(40), ""), 139, {36, 102, 200, 21}, false, {36, 33, 270, 54}},
        {"absent image: no picture", comment(kOneLine, std::nullopt), 103, {36, 66, 200, 21}, false, {36, 33, 90, 18}},
        {"from no record", CommentEntity{}, 67, {36, 30, 200, 21}, false, {36, 15, 0, 0}},
    };
    // One row serves all cases, as a table would reuse it. The case after the picture thus also
    // proves that a fill hides the old thumbnail and takes back its space.
    auto row = make<CommentTableViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->reloadComentCellDataWithEntity(c.entity);
        EXPECT_EQ(row->cellHight, c.height);
        // In the case without a record the text is empty and starts at 15 instead of 33, one
        // 18-point line higher.
        EXPECT_EQ(row->commentContentLabel()->frame(), c.text);
        EXPECT_EQ(row->timeLabel()->frame(), c.time);
        EXPECT_EQ(row->commentImage()->isHidden(), !c.thumbnail);
        if (c.thumbnail) {
            EXPECT_EQ(row->commentImage()->frame(), (Rect{36, 61, 63, 63}));
        }
        EXPECT_EQ(row->replyButton()->frame(), (Rect{320 - 10 - 44, c.time.y, 44, 21})) << "reply_icon is 14 wide";
        // The separator hangs on the date, not on the row's edge: with one line it lies at 87 + 11
        // = 98 in a row of 103.
        EXPECT_EQ(row->lineLabel()->frame(), (Rect{10, c.time.maxY() + 11, 300, 0.5}));
    }
    EXPECT_EQ(row->userAvatarImageView()->frame(), (Rect{10, 11, 16, 16}));
    // The last case had no record and so no avatar address, which leaves the placeholder picture.
    EXPECT_EQ(row->userAvatarImageView()->image()->name(), "user_portrait");
}

TEST_F(CommentRowsTest, CommentRowSeparatorShowsOnlyWithoutReplies) {
    auto row = make<CommentTableViewCell>();
    // The closing 0 follows a row with replies, so the reused row must bring its separator back.
    for (std::int64_t replies : {0, 1, 7, 0}) {
        row->reloadComentCellDataWithEntity(comment(kOneLine, "", replies));
        EXPECT_EQ(row->lineLabel()->isHidden(), replies >= 1) << replies;
    }
}

// Both rows are filled from the same replies to show where they differ. For 100 characters the
// video page needs 7 lines but stops at 4, so its height grows by 3 × 18 from 61 to 115. The
// replies screen shows all 6 lines and grows by 5 × 18 from 97 to 187.
TEST_F(CommentRowsTest, ReplyRowsKeepFourLinesOnTheVideoPageAndAllOnTheRepliesScreen) {
    // Video-page reply row: text at x 81.5, 228.5 wide (15 characters a line), at most 4 lines.
    // All-replies reply row: text at x 36, 274 wide (18 a line), any number of lines.
    struct Case {
        const char* name;
        SubCommentEntity entity;
        double subHeight;
        Rect subTime;
        double replyHeight;
    };
    const Case cases[] = {
        {"one line", reply(kOneLine), 61, {116.5, 8, 200, 21}, 97},
        {"100 characters", reply(wide(100)), 115, {116.5, 8, 200, 21}, 187},
        {"long nickname moves the date", reply(kOneLine, "一二三四五六七八"), 61, {206.5, 8, 200, 21}, 97},
        {"from no record", SubCommentEntity{}, 25, {86.5, 8, 200, 21}, 61},
    };
    auto sub = make<SubCommentTableViewCell>();
    auto all = make<ReplySubCommentTableViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sub->reloadComentCellDataWithEntity(c.entity);
        EXPECT_EQ(sub->cellHight, c.subHeight);
        // The date follows the nickname. It starts at 86.5 plus 15 for each character: 116.5 for
        // two characters, 206.5 for eight, and 86.5 with no name.
        EXPECT_EQ(sub->timeLabel()->frame(), c.subTime);
        // A fill alone draws the thread line through the whole row; applyThreadPlacement shortens
        // it afterwards.
        EXPECT_EQ(sub->lineLabel()->frame(), (Rect{50, 0, 0.5, c.subHeight}));
        EXPECT_EQ(sub->userAvatarImageView()->frame(), (Rect{55.5, 11, 16, 16}));

        all->reloadComentCellDataWithEntity(c.entity);
        EXPECT_EQ(all->cellHight, c.replyHeight);
        EXPECT_EQ(all->timeLabel()->frame(), (Rect{36, c.replyHeight - 31, 200, 21}));
        // This line starts exactly at the row's height, directly below its content and not inside
        // it.
        EXPECT_EQ(all->lineLabel()->frame(), (Rect{10, c.replyHeight, 300, 0.5}));
        EXPECT_EQ(all->replyCommentButton()->frame(), (Rect{266, c.replyHeight - 31, 44, 14}));
    }
    // The row was last filled from no record. The dot belongs to the label's fixed beginning and
    // stays even when there is no date.
    EXPECT_EQ(sub->timeLabel()->text(), " · ");
    sub->reloadComentCellDataWithEntity(reply(kOneLine));
    EXPECT_EQ(sub->timeLabel()->text(), " · 昨天");
}

// Checks what is really drawn, since a frame of the right height does not show whether the fourth
// line holds only its own words. The text has 184 characters, far more than the 60 that fit on
// four lines of 15.
TEST_F(CommentRowsTest, AReplyLongerThanFourLinesShowsTheWordsThatFitOnItsFourth) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += "氢氧化钠溶液与稀盐酸反应时，溶液的温度会升高。";
    auto sub = onScreen(make<SubCommentTableViewCell>());
    sub->reloadComentCellDataWithEntity(reply(text));
    // onScreen laid the row out while it was still empty, so the new text needs another pass
    // before drawing.
    sub->layoutIfNeeded();
    const ui::Label* content = sub->commentContentLabel().get();
    ui::ViewRenderer renderer;
    const ui::Bitmap pixels = renderer.renderKeyWindow();
    std::vector<ui::ViewRenderer::DrawnText> lines;
    // The statistics cover everything drawn in the window and exist only after the render above.
    // Comparing the view pointer keeps just the lines of this one label.
    for (const auto& line : renderer.stats().drawnTexts)
        if (line.view == content) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    std::string shown;
    for (const auto& line : lines) {
        // Equal widths mean that the line was not squeezed to fit.
        EXPECT_NEAR(line.drawnWidth, line.naturalWidth, 0.01) << line.text;
        EXPECT_LE(line.naturalWidth, content->width() + 0.01) << line.text;
        shown += line.text;
    }
    // rfind from position 0 can only match at the start, so this asks whether the text begins with
    // the drawn words. An ellipsis or a skipped character would fail it.
    EXPECT_EQ(text.rfind(shown, 0), 0u) << "the text's start, each line its own words: " << shown;
    // The fourth line is as dense as the first: the rest of the text is not pressed into it.
    const auto ink = [&](const ui::Rect& r) {
        // Counts the dark pixels in a frame. Frames are in points and the bitmap has two pixels
        // per point, hence the factor 2.
        int dark = 0;
        for (int y = static_cast<int>(r.y * 2); y < static_cast<int>(r.maxY() * 2); ++y)
            for (int x = static_cast<int>(r.x * 2); x < static_cast<int>(r.maxX() * 2); ++x) {
                const ui::Rgba p = pixels.pixel(x, y);
                // A pixel counts as dark when its three channels add up to less than 480, an
                // average below 160.
                dark += p.r + p.g + p.b < 3 * 160;
            }
        return dark;
    };
    // Characters differ in their number of strokes, so the fourth line may have up to 30 percent
    // more ink than the first. The whole remaining text pressed into it would go far beyond that.
    EXPECT_LT(ink(lines[3].frame), ink(lines[0].frame) * 1.3);
}

// Here an absent image and an empty one part ways: "" gives the short row, while a record without
// the key keeps room for a picture. That room is 10 + 63 = 73, which turns 101 into 174. Two more
// lines of 21 turn 101 into 143.
TEST_F(CommentRowsTest, CommentedRowOfTheRepliesScreen) {
    struct Case {
        const char* name;
        CommentEntity entity;
        double height;
        bool picture;
    };
    // 17-point text 266 wide (15 characters a line); the time under the avatar at x 10.
    const Case cases[] = {
        {"one line", comment(kOneLine, ""), 101, false},
        {"with a picture", comment(kOneLine, "http://img.test/p.png"), 174, true},
        {"three lines of 21", comment(wide(40), ""), 143, false},
        {"absent image takes the picture path", comment(kOneLine, std::nullopt), 174, true},
        {"from no record", CommentEntity{}, 135, true},
    };
    auto row = make<ReplyCommentTableViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->reloadComentCellDataWithEntity(c.entity);
        EXPECT_EQ(row->cellHight, c.height);
        // The date's place is derived from the expected height, so a wrong height shows up in the
        // frames of the date, the line and the button too.
        const Rect time{10, c.height - 32, 200, 21};
        EXPECT_EQ(row->timeLabel()->frame(), time);
        EXPECT_EQ(row->lineLabel()->frame(), (Rect{0, time.maxY() + 9.5, 320, 0.5}));
        EXPECT_FALSE(row->lineLabel()->isHidden());
        EXPECT_EQ(row->commentImage()->isHidden(), !c.picture);
        if (c.picture) {
            const auto& text = row->commentContentLabel()->frame();
            // The picture's place is measured from the text's real bottom, so it holds for an
            // empty text as well.
            EXPECT_EQ(row->commentImage()->frame(), (Rect{44, text.maxY() + 10, 63, 63}));
        }
        EXPECT_EQ(row->replyCommentButton()->top(), time.y);
    }
    EXPECT_EQ(row->userAvatarImageView()->frame(), (Rect{10, 10, 24, 24}));
    EXPECT_EQ(row->userNickNameLabel()->text(), "");
    EXPECT_EQ(row->contentView().backgroundColor(), ui::Color::whiteColor());
}

// The thread line links the avatars of one comment's replies. It starts at the avatar in row 1 and
// at the top edge in later rows, and runs to the bottom edge except in the last row shown, where
// it stops at the text. With three replies, row 3 goes from 0 to 51 and shows the rule. With four
// or more it ends there too but has no rule, as it is not the last reply.
TEST_F(CommentRowsTest, ThreadPlacementFollowsTheReplyCount) {
    // A one-line reply row: avatar top 11, text bottom 51, 61 high.
    struct Line {
        double top;
        double bottom;
        bool rule;
    };
    struct Case {
        std::int64_t replyCount;
        std::vector<Line> rows;  // rows 1, 2, ...
    };
    const Case cases[] = {
        {1, {{11, 51, true}}},
        {2, {{11, 61, false}, {0, 51, true}}},
        {3, {{11, 61, false}, {0, 61, false}, {0, 51, true}}},
        {4, {{11, 61, false}, {0, 61, false}, {0, 51, false}}},
        {7, {{11, 61, false}, {0, 61, false}, {0, 51, false}}},
    };
    auto row = make<SubCommentTableViewCell>();
    for (const auto& c : cases) {
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE("n " + std::to_string(c.replyCount) + " row " + std::to_string(r + 1));
            // The row is filled before each placement, because the fill sets the height that the
            // placement works with and undoes the previous one.
            row->reloadComentCellDataWithEntity(reply(kOneLine));
            // Rows are counted from 1, while r starts at 0.
            row->applyThreadPlacement(c.replyCount, static_cast<std::int64_t>(r + 1));
            const auto& line = c.rows[r];
            EXPECT_EQ(row->lineLabel()->frame(), (Rect{50, line.top, 0.5, line.bottom - line.top}));
            EXPECT_EQ(!row->ruleLabel()->isHidden(), line.rule);
            // The rule keeps its place at the bottom edge even while it is hidden.
            EXPECT_EQ(row->ruleLabel()->frame(), (Rect{10, 61, 300, 0.5}));
        }
    }
    // The next fill of a reused row draws the line through the whole row and hides the rule.
    row->applyThreadPlacement(1, 1);
    row->reloadComentCellDataWithEntity(reply(wide(20)));
    // 20 characters take two lines at 15 a line, so the row is 61 + 18 = 79 high and the line
    // covers all of it.
    EXPECT_EQ(row->lineLabel()->frame(), (Rect{50, 0, 0.5, 79}));
    EXPECT_TRUE(row->ruleLabel()->isHidden());
}

// The line is hidden when indexRow equals reply_count, so rows count from 1 here too: 3 of 3 hides
// it, 3 of 5 does not. The final case returns to row 1 of 3 to show that a reused row gets its
// line back.
TEST_F(CommentRowsTest, RepliesScreenHidesTheLineOfTheLastListedReplyOnly) {
    struct Case {
        std::int64_t replyCount;
        std::int64_t indexRow;
        bool hidden;
    };
    const Case cases[] = {{3, 1, false}, {3, 2, false}, {3, 3, true}, {5, 1, false}, {5, 3, false}, {3, 1, false}};
    auto row = make<ReplySubCommentTableViewCell>();  // reused for every position
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.replyCount) + "/" + std::to_string(c.indexRow));
        // Count and position must be set before the fill, which decides from them whether the line
        // shows.
        row->reply_count = c.replyCount;
        row->indexRow = c.indexRow;
        row->reloadComentCellDataWithEntity(reply(kOneLine));
        EXPECT_EQ(row->lineLabel()->isHidden(), c.hidden);
    }
}

// A run is a start and a length in UTF-16 units, not in characters or bytes. The emoji takes two
// units, so "@小😀" is 4 long, the space sits at 4 and the content starts at 5. Counting characters
// would put every run after the name one unit too early.
TEST_F(CommentRowsTest, ReplyTextColoursTheAnsweredNameInUtf16Ranges) {
    const ui::Color blue = ui::Color::rgb255(3, 74, 166);
    const ui::Color grey = VelloraColor::LabelTitleColor();
    const ui::Font font = ui::Font::systemFont(15);
    auto attributes = [&](std::optional<ui::Color> colour) {
        ui::TextAttributes a;
        // No colour is a value of its own here: the space between name and content carries the
        // font but no colour.
        a.color = colour;
        a.font = font;
        return a;
    };
    using Run = ui::AttributedString::Run;
    struct Case {
        const char* name;
        SubCommentEntity entity;
        std::string text;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"answering a reply",
         reply("你好", "同学", "小红"),
         "@小红 你好",
         {{0, 3, attributes(blue)}, {3, 1, attributes({})}, {4, 2, attributes(grey)}}},
        {"answering the comment", reply("你好"), "你好", {{0, 2, attributes(grey)}}},
        {"empty content", reply("", "同学", "小红"), "@小红 ", {{0, 3, attributes(blue)}, {3, 1, attributes({})}}},
        {"nickname outside the BMP",
         reply("好", "同学", "小😀"),
         "@小😀 好",
         {{0, 4, attributes(blue)}, {4, 1, attributes({})}, {5, 1, attributes(grey)}}},
    };
    auto sub = make<SubCommentTableViewCell>();
    auto all = make<ReplySubCommentTableViewCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sub->reloadComentCellDataWithEntity(c.entity);
        all->reloadComentCellDataWithEntity(c.entity);
        // Both kinds of row must build the same text and runs, so each case is checked on both
        // labels.
        for (ZRLabel* label : {sub->commentContentLabel().get(), all->commentContentLabel().get()}) {
            EXPECT_EQ(label->text(), c.text);
            // The attributed text may be missing, so this stops the test before the next line
            // dereferences it.
            ASSERT_TRUE(label->attString());
            EXPECT_EQ(label->attString()->runs(), c.runs);
        }
    }
}

// Taps are always reported, whether or not there is a picture. The five taps cover the time before
// the full picture arrives, the time after it, and a failed fetch, and they must come in this
// order because the results are checked by position.
TEST_F(CommentRowsTest, PictureTapsHandOverTheFullPictureOnceItHasArrived) {
    auto fetcher = std::make_shared<testsupport::FakeDataFetcher>();
    ui::ImageLoader::install(fetcher);
    auto recorder = std::make_shared<Recorder>();
    auto row = onScreen(make<CommentTableViewCell>());
    row->setDelegate(ui::WeakRef<CommentTableViewCellDelegate>(recorder));
    auto top = onScreen(make<ReplyCommentTableViewCell>());
    top->setDelegate(ui::WeakRef<ReplyCommentTableViewCellDelegate>(recorder));

    const std::string good = "http://img.test/good.png";
    const std::string bad = "http://img.test/bad.png";
    row->reloadComentCellDataWithEntity(comment(kOneLine, good));
    top->reloadComentCellDataWithEntity(comment(kOneLine, good));
    // Three loads lead to only two requests, as the two rows share the one for the full picture. A
    // single answer below therefore serves both.
    EXPECT_EQ(fetcher->requests(), (std::vector<std::string>{good, good + "?w=63"}))
        << "the thumbnail on the video page; the full picture for both rows and the commented row's picture";
    EXPECT_EQ(top->commentImage()->imageURL(), good);

    // Nothing has been answered yet, so these two taps hand over null.
    ui::tap(*row->commentImage());
    ui::tap(*top->commentImage());
    fetcher->succeed(good, testsupport::pngBytes(40, 30));
    // Without this the answered picture would not have reached the rows, and the next taps would
    // still give null.
    runLoop();
    ui::tap(*row->commentImage());
    ui::tap(*top->commentImage());

    // The row still holds the good picture from before. Filling it with another comment must drop
    // that picture, or the tap after the failure would show the wrong one.
    row->reloadComentCellDataWithEntity(comment(kOneLine, bad));
    fetcher->fail(bad);
    runLoop();
    ui::tap(*row->commentImage());

    // Stops here if a tap went missing, since the checks below index the list directly.
    ASSERT_EQ(recorder->images.size(), 5u);
    EXPECT_FALSE(recorder->images[0]) << "before the full picture arrived";
    EXPECT_FALSE(recorder->images[1]);
    ASSERT_TRUE(recorder->images[2]);
    EXPECT_EQ(recorder->images[2]->size(), (ui::Size{40, 30}));
    // Compares pointers, not contents: both rows hand over the very same decoded image.
    EXPECT_EQ(recorder->images[3], recorder->images[2]);
    EXPECT_FALSE(recorder->images[4]) << "the fetch failed";
    // Answers the thumbnail request that has been open since the first fill.
    fetcher->fail(good + "?w=63");
    runLoop();
}

// The same button text means three things: the video page's row opens all replies, the commented
// row starts a comment on c1, and a reply row starts an answer to s1 under c1.
TEST_F(CommentRowsTest, ReplyButtonsReportTheirTargets) {
    auto recorder = std::make_shared<Recorder>();
    auto row = onScreen(make<CommentTableViewCell>());
    row->setDelegate(ui::WeakRef<CommentTableViewCellDelegate>(recorder));
    row->reloadComentCellDataWithEntity(comment(kOneLine, ""));
    ASSERT_TRUE(ui::tapButton(*row, "回复"));

    auto top = onScreen(make<ReplyCommentTableViewCell>());
    top->setDelegate(ui::WeakRef<ReplyCommentTableViewCellDelegate>(recorder));
    // The video id is not part of the comment's record, so it has to be given to the row
    // separately. The reply row below needs the parent's id in the same way.
    top->video_id = "v1";
    top->reloadComentCellDataWithEntity(comment(kOneLine, ""));
    ASSERT_TRUE(ui::tapButton(*top, "回复"));

    auto sub = onScreen(make<ReplySubCommentTableViewCell>());
    sub->setDelegate(ui::WeakRef<ReplySubCommentTableViewCellDelegate>(recorder));
    sub->video_id = "v1";
    sub->parent_id = "c1";
    sub->indexRow = 2;
    sub->reply_count = 2;
    sub->reloadComentCellDataWithEntity(reply(kOneLine));
    ASSERT_TRUE(ui::tapButton(*sub, "回复"));

    // The reply reports its real_date and not the "昨天" it displays, followed by its one-line
    // height of 97 and its position 2.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"allReplies c1", "comment v1 c1 小明",
                                                         "reply v1 c1 s1 同学 2026-12-01 10:00 97 2"}));
}

TEST_F(CommentRowsTest, PlaceholderAndSeeAllRows) {
    auto none = make<NoCommentTableViewCell>();
    const auto& label = *none->noCommentLabel();
    EXPECT_EQ(label.text(), "还没有人回应ta呢，快去帮帮ta吧！");
    EXPECT_EQ(label.font().name, "Helvetica-Bold");
    EXPECT_EQ(label.font().size, 12);
    EXPECT_EQ(label.textColor(), ui::Color::rgb255(205, 205, 205));
    // The width of 189 is the text's own, and (320 - 189) / 2 = 65.5 centres it.
    EXPECT_EQ(label.frame(), (Rect{65.5, 75, 189, 15})) << "its natural size, centred";
    EXPECT_EQ(none->contentView().backgroundColor(), ui::Color::rgb255(250, 250, 250));

    auto all = make<AllReplyCommentTableViewCell>();
    EXPECT_EQ(all->allReplyLabel()->frame(), (Rect{50, 10, 260, 21}));
    EXPECT_EQ(all->lineLabel()->frame(), (Rect{10, 43, 300, 0.5}));
}

// The whole joinDiscussView answers a tap, not just the button inside it, whereas the title above
// it does nothing. Three taps on this card therefore give only two "write" reports.
TEST_F(CommentRowsTest, DiscussionRowsOfTheVideoPageReportTapsInTheirWholeArea) {
    auto recorder = std::make_shared<Recorder>();
    auto card = onScreen(make<JoinDiscussTableViewCell>());
    card->setDelegate(ui::WeakRef<JoinDiscussDelegate>(recorder));
    EXPECT_EQ(card->titleLable()->frame(), (Rect{10, 6, 56, 21}));
    // The line fills what the title leaves: it starts 10 after the title's end at 66 and runs to
    // 310. Its y of 16.25 puts its middle level with the title's, at 16.5.
    EXPECT_EQ(card->lineOneLabel()->frame(), (Rect{76, 16.25, 234, 0.5}));
    EXPECT_EQ(card->joinDiscussView()->frame(), (Rect{10, 37, 300, 27}));
    // Centred in the 300 × 27 view: (300 - 96) / 2 = 102 and (27 - 16) / 2 = 5.5.
    EXPECT_EQ(card->joinDiscussButton()->frame(), (Rect{102, 5.5, 96, 16})) << "ico_comment is 16 × 16";
    EXPECT_EQ(card->lineTwoLabel()->frame(), (Rect{10, 82, 300, 0.5}));
    ui::tap(*card->joinDiscussButton());
    // The point 2, 2 lies in the view's corner, well outside the button, which starts at x 102.
    ui::tapAt(*card->joinDiscussView(), {2, 2});
    ui::tap(*card->titleLable());

    auto all = make<AllCommentTableViewCell>();
    EXPECT_EQ(all->allCommentLabel()->text(), "查看所有讨论");
    // Checked before onScreen gives the row its height of 130.
    EXPECT_EQ(all->allCommentLabel()->center(), (ui::Point{160, 22}));
    onScreen(all)->setDelegate(ui::WeakRef<AllCommentCellDelegate>(recorder));
    ui::tap(*all->allCommentLabel());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"write", "write", "allComments"}));
}

}  // namespace comment_rows_test
