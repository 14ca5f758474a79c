// The search screen and the results of one subject: the local history, searching and its replies
// (only the latest search's applied), the subject rows and where rows lead, the filter within one
// subject's results, and the bar's back button and cancel.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "browse/SearchResultsTableViewCell.h"
#include "browse/SearchResultsViewController.h"
#include "browse/SearchVideoViewController.h"
#include "browse/UnitDetailViewController.h"
#include "core/db/SearchRecordsDao.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ZRMessageView.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace search_test {

// Both screens ask this path. The search screen sends its category as `category_id`, the results
// screen its subject's id.
constexpr char kSearchPath[] = "/video/search_video.aspx";

// The HTTP status is 200 and the failure stands in the body, so the screens have to read
// `error_code` to notice it.
const testsupport::ServiceReply kFailed{200, "text/html", R"({"error_code":3,"error_message":"服务器忙"})"};

// `total` is independent of the number of titles. When it is larger, as 12 with two titles, the
// subject's heading offers the remaining results; when equal, it offers nothing.
struct Subject {
    std::string name;
    std::int64_t total;
    std::vector<std::string> titles;  // video "<title>" of unit "u-<title>"
};

Json subjectsJson(const std::vector<Subject>& subjects) {
    Json list = Json::array();
    for (const auto& subject : subjects) {
        Json videos = Json::array();
        for (const auto& title : subject.titles) videos.push_back({{"video_title", title}, {"unit_id", "u-" + title}});
        list.push_back({{"subject_id", "s-" + subject.name},
                        {"subject_name", subject.name},
                        {"total_count", subject.total},
                        {"video_list", videos}});
    }
    return list;
}

testsupport::ServiceReply subjectsReply(const std::vector<Subject>& subjects, double delay = 0) {
    return {200, "text/html", dataReply({{"subject_list", subjectsJson(subjects)}}), delay};
}

// Drives the search screen through its bar and reads back what the table shows as plain strings,
// so that a whole screen can be compared in one check.
class SearchTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The status belongs to a shared object, so it is set before each test and not left to
        // whatever ran earlier.
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
        // By default a search finds no subjects. Tests that care only about the history or the
        // request need no reply of their own.
        service().setReply(kSearchPath, subjectsReply({}));
    }
    std::shared_ptr<SearchVideoViewController> openSearch(const std::string& categoryId = "") {
        // The text passed here becomes the bar's placeholder, and tests tap that text to start
        // editing.
        auto screen =
            showPushed(SearchVideoViewController::createSearchVideoViewWithCategoryid(categoryId, "搜索一个课题"));
        settle();
        return screen;
    }
    // Taps into the bar, replaces its text with `text` and presses the search key.
    static void enterInBar(ui::SearchBar& bar, const std::string& text) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // and its later checks may fail too.
        ASSERT_NE(ui::tap(bar.textField()), nullptr);
        while (!bar.text().empty()) ui::Keyboard::shared().deleteBackward();
        // With an empty `text` nothing is typed, and the search key is pressed on an empty bar.
        if (!text.empty()) ui::Keyboard::shared().typeText(text);
        ui::Keyboard::shared().pressReturn();
        // This does not wait for the reply. Callers settle afterwards, or start a second search
        // while the first is still under way.
        foundation::RunLoop::main().runUntilIdle();
    }
    // The texts of the table's rows, section by section ("" for a heading cell's empty detail).
    static std::vector<std::vector<std::string>> rows(ui::TableView& table) {
        std::vector<std::vector<std::string>> out;
        for (std::int64_t s = 0; s < table.numberOfSections(); ++s) {
            std::vector<std::string> section;
            for (std::int64_t r = 0; r < table.numberOfRowsInSection(s); ++r) {
                auto cell = table.cellForRowAtIndexPath({s, r});
                // Videos and history texts use this cell type and give their title. Other cells
                // are headings, read in the branch below.
                if (auto row = std::dynamic_pointer_cast<SearchResultsTableViewCell>(cell)) {
                    section.push_back(row->videoTitleLabel()->text());
                } else {
                    // A missing cell is written as "?", so it shows up in the comparison and does
                    // not crash the test.
                    std::string text = cell ? cell->textLabel().text() : "?";
                    // A heading with more results reads "七年级化学 | 查看全部12条结果〉", one without them
                    // just "八年级化学". The detail label may not exist, so it is looked up without
                    // assuming it.
                    if (auto* detail = cell ? cell->detailTextLabelIfAny() : nullptr; detail && !detail->text().empty())
                        text += " | " + detail->text();
                    section.push_back(text);
                }
            }
            out.push_back(section);
        }
        return out;
    }
    // The text of the message overlay on show over `table`; none without one.
    static std::optional<std::string> message(ui::TableView& table) {
        // An overlay that has faded out may still be a subview, so its alpha decides whether it
        // counts as shown.
        for (const auto& sub : table.subviews())
            if (auto* overlay = dynamic_cast<ZRMessageView*>(sub.get()); overlay && overlay->alpha() > 0.01)
                return overlay->text();
        return std::nullopt;
    }
    std::vector<std::string> history(SearchVideoViewController& screen) {
        std::vector<std::string> out;
        // A record without a text becomes "", which keeps the list as long as the records.
        for (const auto& record : screen.searchRecordsArray()) out.push_back(record.search_text.value_or(""));
        return out;
    }
};

TEST_F(SearchTest, TheHistoryListsTheNewestDistinctTextsUpToTenAndClearsToItsMessage) {
    auto screen = openSearch();
    auto& table = screen->searchTableView();
    EXPECT_EQ(message(table), SearchVideoViewController::kNoHistoryText);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_EQ(table.footerViewForSection(0), nullptr);
    EXPECT_EQ(table.rectForFooterInSection(0).height, SearchVideoViewController::kHistoryFooterHeight);

    // Twelve searches of eleven texts: "三" searched again moves to the top; an empty search key
    // does nothing; a text of spaces counts.
    for (const char* text : {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "三", "  "})
        enterInBar(*screen->searchVideoBar(), text);
    // The count below stays at 12, one request for each search before this one.
    enterInBar(*screen->searchVideoBar(), "");
    settle();
    EXPECT_EQ(bodiesTo(kSearchPath).size(), 12u);
    tap("取消");
    settle();
    EXPECT_FALSE(screen->isSearchAction());
    // Eleven distinct texts meet a limit of ten, so the oldest, "一", drops out. "三" stands second
    // because its repeat moved it from between "四" and "二".
    EXPECT_EQ(history(*screen), (std::vector<std::string>{"  ", "三", "十", "九", "八", "七", "六", "五", "四", "二"}));
    const auto shown = rows(table);
    ASSERT_EQ(shown.size(), 1u);
    // The heading and ten texts. Text n of the history is therefore in row n + 1 when counted from
    // zero.
    ASSERT_EQ(shown[0].size(), 11u);
    EXPECT_EQ(shown[0][0], "历史记录");
    EXPECT_EQ(shown[0][2], "三");
    EXPECT_EQ(message(table), std::nullopt);
    ASSERT_NE(screen->delButton(), nullptr);

    // The clear button is below the rows.
    ui::pan(table, table.bounds().center(), {0, -300});
    tap(SearchVideoViewController::kClearTitle);
    advance(0.5);
    EXPECT_EQ(primaryEvents().back().name, "ClearSearchHistory");
    EXPECT_EQ(message(table), SearchVideoViewController::kNoHistoryText);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    EXPECT_EQ(table.footerViewForSection(0), nullptr);
    // A new DAO reads the stored records, which shows that the clearing reached the database and
    // not just the table.
    EXPECT_EQ(SearchRecordsDao().getSearchRecords()->size(), 0u);
}

TEST_F(SearchTest, ASearchListsItsSubjectsAndCancelReturnsToTheHistory) {
    // The first subject reports 12 hits but brings two videos, the second reports 1 and brings 1.
    // Only the first heading may offer more.
    service().setReply(kSearchPath, subjectsReply({{"七年级化学", 12, {"燃烧 第1讲", "燃烧 第2讲"}},
                                                   {"八年级化学", 1, {"燃烧的条件"}}}));
    auto screen = openSearch("c9");
    auto& bar = *screen->searchVideoBar();
    EXPECT_EQ(bar.placeholder(), "搜索一个课题");
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->customView(), screen->searchVideoBar());

    tap("搜索一个课题");
    // Editing hides the back button, shows cancel and widens the bar: in a view 375 wide, from 325
    // to 345.
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    EXPECT_TRUE(bar.showsCancelButton());
    EXPECT_EQ(bar.width(), screen->view().width() - 30);
    type("燃烧");
    pressReturn();
    // Has to be checked before settle(), which lets the reply arrive and the loading view go.
    EXPECT_TRUE(loadingShows());
    settle();
    EXPECT_FALSE(loadingShows());
    EXPECT_FALSE(bar.textField().isFirstResponder());
    EXPECT_FALSE(bar.showsCancelButton());
    // at(0) throws when no request was recorded, so the test fails here and not on an invalid
    // element.
    const auto body = bodiesTo(kSearchPath).at(0);
    EXPECT_EQ(body["search_value"], "燃烧");
    EXPECT_EQ(body["category_id"], "c9");
    EXPECT_EQ(primaryEvents().back().name, "SearchAction");
    EXPECT_EQ(secondaryEvents().back().name, "SearchAction");

    auto& table = screen->searchTableView();
    EXPECT_EQ(rows(table),
              (std::vector<std::vector<std::string>>{{"七年级化学 | 查看全部12条结果〉", "燃烧 第1讲", "燃烧 第2讲"},
                                                     {"八年级化学", "燃烧的条件"}}));
    // The last video of a subject has no line under it.
    for (const auto& [path, hidden] :
         std::vector<std::pair<ui::IndexPath, bool>>{{{0, 1}, false}, {{0, 2}, true}, {{1, 1}, true}}) {
        // Row 0 of a section is its heading, so the videos begin at row 1. In the second section
        // the single video is also the last and has its line hidden.
        auto row = std::dynamic_pointer_cast<SearchResultsTableViewCell>(table.cellForRowAtIndexPath(path));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->lineLabel()->isHidden(), hidden) << path.toString();
    }
    // The back button stays hidden after the search, until the cancel button.
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    // The bar now holds the searched text. Tapping it starts editing again, which brings back the
    // cancel button that the search had removed.
    tap("燃烧");
    tap("取消");
    settle();
    EXPECT_FALSE(screen->navigationItem().hidesBackButton());
    EXPECT_EQ(bar.text(), "");
    EXPECT_EQ(bar.width(), screen->view().width() - 50);
    EXPECT_EQ(rows(table), (std::vector<std::vector<std::string>>{{"历史记录", "燃烧"}}));
}

TEST_F(SearchTest, AHistoryRowSearchesItsTextAgainWithoutMovingIt) {
    SearchRecordsDao dao;
    // The history is newest first, so below the heading "燃烧" is row 1 and "氧气", stored earlier, is
    // row 2.
    for (const char* text : {"氧气", "燃烧"}) ASSERT_TRUE(dao.insertDataForSearchRecordsTable(text));
    service().setReply(kSearchPath, subjectsReply({{"七年级化学", 1, {"氧气的性质"}}}));
    auto screen = openSearch();
    std::vector<std::string> logged;
    // The sink holds a reference to the local `logged`, so it has to be taken off again before the
    // test returns.
    foundation::setLogSink([&](const std::string& line) { logged.push_back(line); });
    tapRow(0);  // the heading does nothing
    tapRow(2);
    settle();
    foundation::setLogSink({});
    EXPECT_EQ(bodiesTo(kSearchPath).at(0)["search_value"], "氧气");
    EXPECT_EQ(screen->searchVideoBar()->text(), "氧气");
    // The text goes both into the bar and into the screen's own record of what was searched.
    EXPECT_EQ(screen->searchBarText(), "氧气");
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    EXPECT_EQ(primaryEvents().back().name, "SearchHistory");
    EXPECT_NE(std::find(logged.begin(), logged.end(), "历史记录"), logged.end());
    EXPECT_EQ(rows(screen->searchTableView()), (std::vector<std::vector<std::string>>{{"七年级化学", "氧气的性质"}}));
    tap("氧气");
    tap("取消");
    // A typed search for "氧气" would have moved it to the top. Searching from its row leaves the
    // stored order as it was.
    EXPECT_EQ(history(*screen), (std::vector<std::string>{"燃烧", "氧气"}));
}

TEST_F(SearchTest, ALongHistoryTextKeepsToTwoLinesOfItsRow) {
    // Eleven times three characters make 33, two hundred times three make 600. Both are too long
    // for two lines, one by far.
    std::string thirtyThree, sixHundred;
    for (int i = 0; i < 11; ++i) thirtyThree += "氢氧化";
    for (int i = 0; i < 200; ++i) sixHundred += "硫酸铜";
    SearchRecordsDao dao;
    for (const auto& text : {thirtyThree, sixHundred}) ASSERT_TRUE(dao.insertDataForSearchRecordsTable(text));
    auto screen = openSearch();
    auto& table = screen->searchTableView();
    // Row 0 is the heading. Row 1 holds the 600 characters, stored last, and row 2 the 33.
    for (std::int64_t row : {1, 2}) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<SearchResultsTableViewCell>(table.cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->height(), 44);
        const ui::Label& label = *cell->videoTitleLabel();
        // Laid out at the label's real width, so the line count is the one the row shows.
        const ui::TextLayout shown = label.textLayout(label.width());
        EXPECT_EQ(shown.lines.size(), 2u);
        EXPECT_TRUE(shown.truncated) << "cut with an ellipsis";
        EXPECT_EQ(label.lineBreakMode(), ui::LineBreakMode::TruncatingTail);
        // Together these two checks keep both lines within the 44 points of the row, with nothing
        // cut at the top or bottom.
        EXPECT_GE(label.top(), 0);
        EXPECT_LE(label.bottom(), cell->contentView().height());
    }
    EXPECT_EQ(history(*screen), (std::vector<std::string>{sixHundred, thirtyThree}));
}

TEST_F(SearchTest, ALongSearchBeingTypedShowsItsEndAndCaretAndEmojiDrawInColour) {
    auto screen = openSearch();
    auto& field = screen->searchVideoBar()->textField();
    tap("搜索一个课题");
    type("氢氧化钠溶液与稀盐酸反应时溶液的温度变化");
    EXPECT_TRUE(field.isCaretVisible());
    // The picture: the field's whole line, scrolled so that its end stands at the caret.
    const auto fieldLine = [&](ui::ViewRenderer& renderer) -> ui::ViewRenderer::DrawnText {
        // The statistics list the texts of the latest rendering, so a picture must be rendered
        // before this is called, and again after each change.
        for (const auto& line : renderer.stats().drawnTexts)
            if (line.view == &field) return line;
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // an empty result returned.
        ADD_FAILURE() << "the field draws no text";
        return {};
    };
    ui::ViewRenderer renderer;
    renderer.renderKeyWindow();
    // Converted to window coordinates, the same ones as the frames of the drawn texts.
    const ui::Rect area = field.convertRectTo(field.textRect(), nullptr);
    const auto typed = fieldLine(renderer);
    EXPECT_EQ(typed.text, "氢氧化钠溶液与稀盐酸反应时溶液的温度变化");
    // The caret needs its own width at the right edge, so the text has to end that much earlier.
    EXPECT_NEAR(typed.frame.maxX(), area.maxX() - ui::TextField::kCaretWidth, 0.5) << "its end in sight";
    EXPECT_GT(area.x - typed.frame.x, 50) << "its start scrolled out";
    // The line starts left of the field, so the clip must begin at the text area or the hidden
    // start would be drawn over what lies beside it.
    EXPECT_NEAR(typed.clip.x, area.x, 0.01);

    // An emoji typed at the end draws in its colours.
    type("🧪");
    // Rendered again, because the earlier picture and its statistics do not contain the emoji.
    const ui::Bitmap pixels = renderer.renderKeyWindow();
    const auto withEmoji = fieldLine(renderer);
    int coloured = 0;
    // The bitmap has two pixels to a point, so steps of 0.5 visit each pixel. The search covers
    // the last 24 points of the line, where the emoji stands.
    for (double y = withEmoji.frame.y; y < withEmoji.frame.maxY(); y += 0.5)
        for (double x = withEmoji.frame.maxX() - 24; x < withEmoji.frame.maxX(); x += 0.5) {
            const ui::Rgba p = pixels.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
            // Counts a pixel whose strongest and weakest channels differ by more than 80. Grey
            // text such as (90, 90, 90) differs by 0 and is left out; (200, 60, 40) differs by 160
            // and counts.
            coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
        }
    EXPECT_GT(coloured, 50) << "🧪 drawn from a colour font";

    // Without the keyboard, the field shows its start and cuts its tail.
    pressReturn();
    settle();
    ASSERT_FALSE(field.isFirstResponder());
    renderer.renderKeyWindow();
    const auto left = fieldLine(renderer);
    // Measured anew, because the bar loses its cancel button after a search and the field's room
    // can change with it.
    const ui::Rect room = field.convertRectTo(field.textRect(), nullptr);
    EXPECT_EQ(left.text.rfind("氢氧化钠", 0), 0u) << left.text;
    // The ellipsis is three bytes long in UTF-8, so the last three bytes must be exactly that
    // character.
    EXPECT_EQ(left.text.substr(left.text.size() - 3), "…") << left.text;
    EXPECT_LE(left.frame.maxX(), room.maxX() + 0.01);
}

TEST_F(SearchTest, OnlyTheLatestSearchsReplyIsApplied) {
    // The reply is chosen by the text and not by arrival, as two requests under way may come in
    // either order. "慢" is answered 0.6 later, after the reply to "快".
    service().setScript(kSearchPath, [](const testsupport::RecordedRequest& request) {
        const auto text = Json::parse(request.body).value("search_value", "");
        if (text == "慢") return subjectsReply({{"慢的学科", 1, {"慢"}}}, 0.6);
        return subjectsReply({{"快的学科", 1, {"快"}}});
    });
    auto screen = openSearch();
    enterInBar(*screen->searchVideoBar(), "慢");
    enterInBar(*screen->searchVideoBar(), "快");
    settle();
    // Both searches must really have been sent; otherwise there would be no late reply to ignore.
    ASSERT_EQ(bodiesTo(kSearchPath).size(), 2u);
    EXPECT_EQ(rows(screen->searchTableView()), (std::vector<std::vector<std::string>>{{"快的学科", "快"}}));
    EXPECT_EQ(screen->searchBarText(), "快");
    EXPECT_FALSE(loadingShows());
}

TEST_F(SearchTest, AnEmptyReplyShowsItsMessageAndAFailureKeepsTheResults) {
    auto screen = openSearch();
    auto& table = screen->searchTableView();
    enterInBar(*screen->searchVideoBar(), "钻石");
    settle();
    EXPECT_EQ(message(table), SearchVideoViewController::kNoResultText);
    // An empty result leaves one section without rows, with the message over it.
    EXPECT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);

    service().setReply(kSearchPath, subjectsReply({{"七年级化学", 1, {"燃烧"}}}));
    enterInBar(*screen->searchVideoBar(), "燃烧");
    settle();
    EXPECT_EQ(message(table), std::nullopt);
    service().setReply(kSearchPath, kFailed);
    enterInBar(*screen->searchVideoBar(), "氢气");
    advance(0.5);
    EXPECT_EQ(toast(), "服务器忙");
    settle();
    // The failed search stays a search: the screen does not fall back to the history, and the rows
    // of the previous success remain.
    EXPECT_TRUE(screen->isSearchAction());
    EXPECT_EQ(rows(table), (std::vector<std::vector<std::string>>{{"七年级化学", "燃烧"}}));
    // The text is remembered when the search is made, so one that fails is in the history as well.
    EXPECT_EQ(SearchRecordsDao().getSearchRecords()->front().search_text, "氢气");
}

TEST_F(SearchTest, SubjectRowsWithMoreHitsOpenTheSubjectsResultsAndVideoRowsTheUnitPage) {
    service().setReply(kSearchPath,
                       subjectsReply({{"七年级化学", 12, {"燃烧 第1讲"}}, {"八年级化学", 1, {"燃烧的条件"}}}));
    auto screen = openSearch();
    enterInBar(*screen->searchVideoBar(), "燃烧");
    settle();

    // The arguments are row, then section: this is the heading of the second subject, whose one
    // hit is already listed.
    tapRow(0, 1);  // as many hits as shown: nothing
    settle();
    EXPECT_EQ(top(), screen.get());
    tap("查看全部12条结果〉");
    advance(1.0);
    auto* results = topAs<SearchResultsViewController>();
    ASSERT_NE(results, nullptr);
    // The results screen gets the subject's id from the reply and the text that was searched,
    // which together make up its own request.
    EXPECT_EQ(results->subjectId(), "s-七年级化学");
    EXPECT_EQ(results->searchText(), "燃烧");
    EXPECT_EQ(primaryEvents().back().name, "AllSearchResult");
    back();
    settle();

    tap("燃烧的条件");
    settle();
    auto* page = topAs<UnitDetailViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->category_id(), "u-燃烧的条件");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
}

// A subject's name too long for its row is cut with "…" before "查看全部N条结果〉", which stays whole
// and takes the tap.
TEST_F(SearchTest, ALongSubjectNameIsCutBeforeItsMoreResults) {
    const std::string name = "七年级化学（人教版上册 全部课程）";
    service().setReply(kSearchPath, subjectsReply({{name, 12, {"燃烧 第1讲"}}}));
    openSearch();
    tap("搜索一个课题");
    type("燃烧");
    pressReturn();
    settle();
    // The name may be drawn cut, so the line is looked up by its beginning and not by the full
    // text.
    const auto shown = drawnLine("七年级化学");
    const auto more = drawnLine("查看全部");
    ASSERT_TRUE(shown && more);
    EXPECT_NE(shown->text, name);
    EXPECT_TRUE(shown->text.ends_with("…")) << shown->text;
    EXPECT_EQ(more->text, "查看全部12条结果〉");
    EXPECT_LE(shown->frame.maxX(), more->frame.x) << "the name stops before it";
    tap("查看全部12条结果〉");
    advance(1.0);
    EXPECT_NE(topAs<SearchResultsViewController>(), nullptr);
}

// Quotes, semicolons and SQL in the text are data: remembered and sent exactly as typed.
TEST_F(SearchTest, TheSearchTextIsStoredAndSentAsData) {
    // A raw string, so the backslash and the quotes stand for themselves. Pasted into an SQL
    // statement, the quote would end the literal early, and `%` and `_` are wildcards in LIKE.
    const std::string text = R"(a'); drop table searchRecord; --"\ %_)";
    auto screen = openSearch();
    enterInBar(*screen->searchVideoBar(), text);
    waitForReplies();  // two requests at once may reach the service in either order
    enterInBar(*screen->searchVideoBar(), "氧气");
    settle();
    const auto bodies = bodiesTo(kSearchPath);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["search_value"], text);
    const auto stored = SearchRecordsDao().getSearchRecords();
    // Reading the records can fail, so the result is checked before it is dereferenced.
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    // Newest first, so the second search comes before the first.
    EXPECT_EQ((*stored)[0].search_text, "氧气");
    EXPECT_EQ((*stored)[1].search_text, text);
}

// The screen is kept until its reply, which no longer changes it once it has gone.
TEST_F(SearchTest, AReplyAfterTheScreenWasPoppedIsLetGoWithIt) {
    // The reply waits until the screen has left.
    service().setReply(kSearchPath, subjectsReply({}));
    // Keeps the reply back until release(), so the test decides that it comes after the pop.
    service().hold(kSearchPath);
    // The table is held by a strong pointer, since its message is read after the screen has gone.
    // The screen is watched by a weak one.
    std::shared_ptr<ui::TableView> table;
    std::weak_ptr<SearchVideoViewController> weak;
    {
        auto screen = openSearch();
        weak = screen;
        table = screen->tableView();
        enterInBar(*screen->searchVideoBar(), "燃烧");
        // The back button shows again after the bar's cancel button.
        ASSERT_NE(ui::tap(screen->searchVideoBar()->textField()), nullptr);
        // Cancelling also ends the search, so the pending reply belongs to a search that is no
        // longer shown. The strong pointer `screen` ends with the block.
        tap("取消");
    }
    back();
    loop().advance(2.0);  // the pop is over; the reply has not come
    ASSERT_EQ(navigation()->viewControllers().size(), 1u);
    // Navigation and test have both let go by now, so it is the pending request that still holds
    // the screen.
    EXPECT_FALSE(weak.expired());
    ASSERT_EQ(service().release(kSearchPath), 1u);
    settle();
    ASSERT_EQ(requestsTo(kSearchPath).size(), 1u);
    // The reply has no subjects. Had it been applied, the no-result message would stand over the
    // table.
    EXPECT_EQ(message(*table), std::nullopt) << "nothing shows it";
    EXPECT_TRUE(weak.expired());
}

// --- The results of one subject ---

class SubjectResultsTest : public SearchTest {
protected:
    std::shared_ptr<SearchResultsViewController> openResults(const std::vector<Subject>& subjects) {
        // Set before the screen is shown, because the screen sends its search on opening and not
        // after a tap.
        service().setReply(kSearchPath, subjectsReply(subjects));
        auto screen = showPushed(SearchResultsViewController::createSearchResultsViewWithSubjectId("s7", "燃烧"));
        settle();
        return screen;
    }
};

TEST_F(SubjectResultsTest, ShowsTheFirstSubjectsVideosAndOpensTheirUnits) {
    auto screen =
        openResults({{"七年级化学", 3, {"燃烧 第1讲", "燃烧 第2讲", "燃烧 第3讲"}}, {"八年级化学", 1, {"燃烧的条件"}}});
    // The search is the same as on the search screen, but with the subject's id in place of the
    // category.
    const auto body = bodiesTo(kSearchPath).at(0);
    EXPECT_EQ(body["category_id"], "s7");
    EXPECT_EQ(body["search_value"], "燃烧");
    EXPECT_EQ(screen->searchResultsVideoBar()->placeholder(), "在结果中搜索");
    EXPECT_EQ(title(), "");
    // The reply holds two subjects and the table shows the first alone. Its heading has no offer
    // of more, although it carries a total.
    EXPECT_EQ(rows(screen->searchResultsTableView()),
              (std::vector<std::vector<std::string>>{{"七年级化学", "燃烧 第1讲", "燃烧 第2讲", "燃烧 第3讲"}}));
    // Row 0 is the heading, which leads nowhere; row 2 is the second video.
    tapRow(0);
    EXPECT_EQ(top(), screen.get());
    tapRow(2);
    settle();
    auto* page = topAs<UnitDetailViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->category_id(), "u-燃烧 第2讲");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
}

TEST_F(SubjectResultsTest, TheFilterNarrowsTheWholeListCaseSensitivelyAndCancelRestoresIt) {
    auto screen = openResults({{"七年级化学", 3, {"ABC 燃烧", "abc 氧气", "燃烧和灭火"}}});
    auto& table = screen->searchResultsTableView();
    auto& bar = *screen->searchResultsVideoBar();
    // Each case gives a filter text and the sections it must leave. `{{}}` is one section without
    // rows: the heading goes too when nothing matches.
    struct Case {
        const char* text;
        std::vector<std::vector<std::string>> rows;
    };
    const Case cases[] = {
        {"燃烧", {{"七年级化学", "ABC 燃烧", "燃烧和灭火"}}},
        {"abc", {{"七年级化学", "abc 氧气"}}},  // the whole list again, not the last matches
        {"钻石", {{}}},
    };
    // The cases run on one screen, so each filter follows the last. "abc 氧气" is missing from the
    // matches of "燃烧", and "abc" finds it only if the filter starts from all videos. "ABC 燃烧" must
    // stay out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        enterInBar(bar, c.text);
        settle();
        EXPECT_TRUE(screen->isSearchAction());
        EXPECT_EQ(rows(table), c.rows);
        // The message is expected exactly when the section is empty, so it also has to go away
        // when a later filter finds something.
        EXPECT_EQ(message(table), c.rows[0].empty()
                                      ? std::optional<std::string>(SearchResultsViewController::kNoResultText)
                                      : std::nullopt);
        EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    }
    EXPECT_EQ(primaryEvents().back().name, "SearchInResult");
    // The cancel button shows while the bar is being edited, so the bar is tapped first.
    ASSERT_NE(ui::tap(bar.textField()), nullptr);
    tap("取消");
    settle();
    EXPECT_FALSE(screen->navigationItem().hidesBackButton());
    EXPECT_EQ(message(table), std::nullopt);
    EXPECT_EQ(rows(table),
              (std::vector<std::vector<std::string>>{{"七年级化学", "ABC 燃烧", "abc 氧气", "燃烧和灭火"}}));
}

TEST_F(SubjectResultsTest, AFailureOrAnEmptyReplyLeavesAnEmptyTableThatTheFilterLeavesAlone) {
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failure" : "empty");
        service().setReply(kSearchPath, fails ? kFailed : subjectsReply({}));
        // Each pass opens a new screen, so the empty reply is not tested on a table left by the
        // failure.
        auto screen = showPushed(SearchResultsViewController::createSearchResultsViewWithSubjectId("s7", "燃烧"));
        advance(0.5);
        // Both replies leave the same table, and the toast is what tells them apart: a failure
        // shows one, an empty reply does not.
        EXPECT_EQ(toast().has_value(), fails);
        settle();
        EXPECT_EQ(screen->searchResultsTableView().numberOfSections(), 0);
        enterInBar(*screen->searchResultsVideoBar(), "燃烧");
        settle();
        // Unlike a filter without matches, which keeps one empty section and shows a message, a
        // filter with no list to work on changes nothing.
        EXPECT_EQ(screen->searchResultsTableView().numberOfSections(), 0);
        EXPECT_EQ(message(screen->searchResultsTableView()), std::nullopt);
    }
}

}  // namespace search_test
}  // namespace apptest
