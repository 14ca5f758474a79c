// The category tab and the unit list: collapsible sections and their arrows, the navigation bar in
// the category's colour, the tab bar kept on the unit list, the search bars, where rows lead, and
// the retry offered until a first list arrives.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "browse/CategoryHeaderView.h"
#include "browse/CategoryTableViewCell.h"
#include "browse/CategoryViewController.h"
#include "browse/SearchVideoViewController.h"
#include "browse/UnitDetailViewController.h"
#include "browse/UnitListTableViewCell.h"
#include "browse/UnitListViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "shell/VelloraColor.h"
#include "shell/ZRNoNetWorkView.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace category_tab_test {

constexpr char kCategoryPath[] = "/category/get_category.aspx";
constexpr char kUnitListPath[] = "/category/get_unit_list.aspx";

// The HTTP status is 200 although the call fails: the failure lies in the body's error_code. The
// message is the text the retry tests expect in the toast.
const testsupport::ServiceReply kFailed{200, "text/html", R"({"error_code":3,"error_message":"服务器忙"})"};

// One grade of the canned reply. Tests fill it by position, so {"七年级", {"空气"}, "3CA0E6"} sets
// name, nodes and colour, and leaving out the last keeps the default colour.
struct Category {
    std::string name;
    std::vector<std::string> nodes;  // node "<name>" has id "id-<name>"
    std::string color = "F7CB0D";
};

// Builds the whole category reply and derives the ids from the names, so a test can work out what
// to expect: category "七年级" gets the id "c-七年级" and its node "空气" the id "id-空气".
testsupport::ServiceReply categoriesReply(const std::vector<Category>& categories) {
    // Starting from an array makes a call without categories answer with an empty list, which
    // differs from the reply whose data lacks the list altogether.
    Json list = Json::array();
    for (const auto& category : categories) {
        // Likewise a category without nodes sends an empty unit_list, as "八年级" does in the first
        // test.
        Json nodes = Json::array();
        for (const auto& node : category.nodes) nodes.push_back({{"unit_id", "id-" + node}, {"unit_name", node}});
        list.push_back({{"category_id", "c-" + category.name},
                        {"category_name", category.name},
                        {"category_color", category.color},
                        {"unit_list", nodes}});
    }
    return {200, "text/html", dataReply({{"category_list", list}})};
}

// Units get ids with "u-" where nodes have "id-", so a check on a screen's id also tells whether a
// node or a unit led there.
testsupport::ServiceReply unitsReply(const std::vector<std::string>& names) {
    Json list = Json::array();
    for (const auto& name : names)
        list.push_back(
            {{"unit_id", "u-" + name}, {"unit_name", name}, {"unit_image", "http://pictures.test/" + name + ".png"}});
    return {200, "text/html", dataReply({{"unit_list", list}})};
}

// Fixture for the category tab and the unit list, with helpers that read what the table and its
// headers show. A test sets the service's replies first and opens the screen after, because
// opening it sends the request.
class CategoryTabTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Reachability is one shared object and the retry test switches it to NotReachable, so the
        // starting state is set here for every test rather than inherited from the one before.
        foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
    }
    // The tab's own screen, loaded.
    std::shared_ptr<CategoryViewController> showTab() {
        // The two arguments come back in the request as category_id "0" and category_level "3",
        // which the first test checks.
        auto tab = show(CategoryViewController::createCategoryViewWithCategoryId("0", "3"));
        settle();
        return tab;
    }
    // Accepts a null pointer, and counts a placeholder as gone when it is detached, hidden or
    // faded to an alpha of 0.01 or less, so a test need not know which way it was taken down.
    static bool placeholderShows(const std::shared_ptr<ZRNoNetWorkView>& placeholder) {
        return placeholder && placeholder->superview() && !placeholder->isHidden() && placeholder->alpha() > 0.01;
    }
    // Reads the names through the cells the table hands out, so it checks what is displayed and
    // not just the model.
    static std::vector<std::string> rowTexts(ui::TableView& table, std::int64_t section) {
        std::vector<std::string> out;
        for (std::int64_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
            auto cell = std::dynamic_pointer_cast<CategoryTableViewCell>(table.cellForRowAtIndexPath({section, row}));
            // A missing cell or one of another class becomes "?", so the comparison fails with the
            // row's place visible instead of dereferencing null.
            out.push_back(cell ? cell->gradeLabel()->text() : "?");
        }
        return out;
    }
    // Whether the row's bottom line spans the row (false: inset on both sides).
    static bool lineSpans(ui::TableView& table, std::int64_t section, std::int64_t row) {
        auto cell = std::dynamic_pointer_cast<CategoryTableViewCell>(table.cellForRowAtIndexPath({section, row}));
        EXPECT_NE(cell, nullptr);
        // EXPECT_NE records the failure but lets the function run on, and ASSERT_NE cannot be used
        // in a function that returns a value, so this return guards the uses below.
        if (!cell) return false;
        // Frames are read directly below, so both the cell and its content view have to be laid
        // out first.
        cell->layoutIfNeeded();
        cell->contentView().layoutIfNeeded();
        const auto line = cell->lineLabel()->frame();
        const double width = cell->contentView().width();
        if (line.x == 0 && line.width == width) return true;
        // Anything but a full line must be inset by exactly kLineInset on both sides. With a width
        // of 320 and an inset of 15, say, that is x 15 and width 290; a line that is neither kind
        // fails here, though false is still returned.
        EXPECT_EQ(line.x, CategoryTableViewCell::kLineInset);
        EXPECT_EQ(line.width, width - 2 * CategoryTableViewCell::kLineInset);
        return false;
    }
    // Gives the arrow's rotation in half turns: pi radians reads as 1, two pi as 2.
    static double arrowTurns(const CategoryHeaderView& header) {
        return header.signImage()->transformRotation() / std::numbers::pi;
    }
};

TEST_F(CategoryTabTest, SectionsOpenAndCloseWithTheirArrowsAndLinesFollowTheRowsPlace) {
    service().setReply(
        kCategoryPath,
        categoriesReply({{"七年级", {"走进化学", "空气", "水"}}, {"八年级", {}}, {"九年级", {"溶液", "酸和碱"}}}));
    auto tab = showTab();
    const auto body = bodiesTo(kCategoryPath).at(0);
    EXPECT_EQ(body["category_id"], "0");
    EXPECT_EQ(body["category_level"], "3");

    auto& table = tab->categoryTableView();
    ASSERT_EQ(table.numberOfSections(), 3);
    // Sections start closed, so the rows are absent although the reply already carried the nodes.
    for (std::int64_t s = 0; s < 3; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), 0) << s;
    const auto& headers = tab->headViewArray();
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0]->titleLabel()->text(), "七年级");
    // Each header lays out what it pinned when it was made: name on the left, arrow on the right,
    // both centred, the line along the bottom.
    for (const auto& header : headers) {
        const double w = header->width(), h = header->height();
        EXPECT_EQ(header->titleLabel()->left(), 15);
        EXPECT_DOUBLE_EQ(header->titleLabel()->frame().midY(), h / 2);
        EXPECT_EQ(header->signImage()->right(), w - 15);
        EXPECT_DOUBLE_EQ(header->signImage()->frame().midY(), h / 2);
        // The line is found as the header's last subview, so a view added after it in the header
        // would break this check. For a header 44 high it lies at y 43 and is half a point thick.
        EXPECT_EQ(header->subviews().back()->frame(), (ui::Rect{0, h - 1, w, 0.5}));
    }

    tap("七年级");
    // Lets the arrow's turn and the table's change run before they are read.
    advance(0.2);
    EXPECT_EQ(rowTexts(table, 0), (std::vector<std::string>{"走进化学", "空气", "水"}));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height, CategoryViewController::kRowHeight);
    EXPECT_DOUBLE_EQ(arrowTurns(*headers[0]), 1);
    // The line is inset between rows of a section and spans the width under its last row, here row
    // 2 of 3.
    EXPECT_FALSE(lineSpans(table, 0, 0));
    EXPECT_FALSE(lineSpans(table, 0, 1));
    EXPECT_TRUE(lineSpans(table, 0, 2));

    // Several sections open at once; a category without nodes turns its arrow and shows nothing.
    tap("九年级");
    tap("八年级");
    advance(0.2);
    EXPECT_EQ(rowTexts(table, 2), (std::vector<std::string>{"溶液", "酸和碱"}));
    // Opening the other two sections must leave the first one open.
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
    EXPECT_DOUBLE_EQ(arrowTurns(*headers[1]), 1);

    // Closed again: the rows go and the arrow has turned a whole turn. Rows reused in the other
    // section take the line of their new place.
    tap("七年级");
    advance(0.2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 0);
    // Closing adds another half turn in the same direction, from 1 to 2, instead of going back to
    // 0.
    EXPECT_DOUBLE_EQ(arrowTurns(*headers[0]), 2);
    EXPECT_FALSE(lineSpans(table, 2, 0));
    EXPECT_TRUE(lineSpans(table, 2, 1));

    // A header out of the list's range is ignored.
    tab->reloadTableViewDataWithSection(7);
    // With three sections the valid indices are 0 to 2, so one value above and one below are
    // tried.
    tab->reloadTableViewDataWithSection(-1);
    EXPECT_EQ(table.numberOfSections(), 3);

    // A new list closes every section.
    tab->requestCategoryData();
    // "九年级" is still open with two rows at this point, so the zero counts below do show that the
    // new list closed it.
    settle();
    // Three headers and not six: the new list replaces the old headers instead of adding to them.
    EXPECT_EQ(tab->headViewArray().size(), 3u);
    for (std::int64_t s = 0; s < 3; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), 0) << s;
}

// A grade's name too long for its header is cut with "…" before the arrow, inside the header.
TEST_F(CategoryTabTest, ALongGradeNameIsCutBeforeTheArrow) {
    const std::string name = "七年级化学人教版上册同步精讲实验探究";
    service().setReply(kCategoryPath, categoriesReply({{name, {"走进化学"}}}));
    auto tab = showTab();
    // The line is looked up by its beginning, because the end of the name is expected to be cut
    // off.
    const auto shown = drawnLine("七年级化学");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->text.ends_with("…")) << shown->text;
    const auto& header = *tab->headViewArray().at(0);
    // Converting to a null view gives window coordinates, so the arrow can be compared with the
    // frame of the drawn text.
    const ui::Rect arrow = header.signImage()->convertRectTo(header.signImage()->bounds(), nullptr);
    // The gap before the arrow must stay free; half a point is allowed for rounding.
    EXPECT_LE(shown->frame.maxX(), arrow.x - CategoryHeaderView::kNameGap + 0.5);
    EXPECT_EQ(brokenPromises("label"), "");
    tap("七年级化学");
    advance(0.2);
    EXPECT_TRUE(shows("走进化学"));
}

TEST_F(CategoryTabTest, WithEveryGradeOpenTheLastUnitScrollsIntoSightAboveTheTabBar) {
    service().setReply(kCategoryPath, categoriesReply({{"七年级", {"走进化学", "空气", "水", "燃烧", "碳", "金属"}},
                                                       {"八年级", {"原子", "分子", "元素", "化合价", "质量守恒"}},
                                                       {"九年级", {"溶液", "盐", "化肥", "有机物", "酸和碱"}}}));
    service().setReply(kUnitListPath, unitsReply({"常见的酸"}));
    auto tab = showTab();
    // Opened from the last: each grade opened pushes only the ones below it down.
    tap("九年级");
    tap("八年级");
    tap("七年级");
    advance(0.2);
    auto& table = tab->categoryTableView();
    ASSERT_EQ(table.numberOfRowsInSection(2), 5);
    // Without this the checks below could pass with no scrolling at all.
    ASSERT_GT(table.contentSize().height, table.height()) << "the list is longer than the screen";
    // The finger pushes the list up to its end, then taps the last unit.
    const ui::Point middle = table.convertPointTo(table.bounds().center(), nullptr);
    // Four swipes move the finger 1200 points in total, and the pause after each lets the list
    // come to rest before the next.
    for (int i = 0; i < 4; ++i) {
        swipe(middle, {middle.x, middle.y - 300}, 0.3);
        advance(0.5);
    }
    // Indices count from 0, so this is the fifth node of the third grade, "酸和碱".
    const ui::Rect last = table.rectForRowAtIndexPath({2, 4});
    ASSERT_NE(tab->tabBarController(), nullptr);
    const double barTop = tab->tabBarController()->tabBar().frame().y;
    // The row's rectangle is in the table's own coordinates; converting it to the window takes the
    // scroll position into account.
    EXPECT_LE(table.convertRectTo(last, nullptr).maxY(), barTop) << "the last row ends above the tab bar";
    // The tap proves that the row can be reached by touch, which its position alone would not.
    tap("酸和碱");
    settle();
    auto* list = topAs<UnitListViewController>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->category_id(), "id-酸和碱");
}

TEST_F(CategoryTabTest, ANodeOpensItsUnitListWithTheTabBarShownAndAUnitOpensItsPage) {
    // The colour differs from the default in Category, so the colour checks below depend on this
    // category's own value being passed on.
    service().setReply(kCategoryPath, categoriesReply({{"七年级", {"走进化学", "空气"}, "3CA0E6"}}));
    service().setReply(kUnitListPath, unitsReply({"物质的变化", "化学实验室"}));
    showTab();
    tap("七年级");
    advance(0.2);
    tap("空气");
    settle();

    auto* list = topAs<UnitListViewController>();
    ASSERT_NE(list, nullptr);
    // The node's unit_id becomes the unit list's category_id, and the request below carries the
    // same value.
    EXPECT_EQ(list->category_id(), "id-空气");
    EXPECT_EQ(title(), "空气");
    EXPECT_EQ(list->subject_color(), "3CA0E6");
    EXPECT_EQ(bodiesTo(kUnitListPath).at(0)["category_id"], "id-空气");
    ASSERT_NE(list->tabBarController(), nullptr);
    EXPECT_FALSE(top()->tabBarController()->tabBar().isHidden());

    auto& table = list->unitListTableView();
    EXPECT_EQ(table.rowHeight(), UnitListViewController::kRowHeight);
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    auto row = std::dynamic_pointer_cast<UnitListTableViewCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->unit_name()->text(), "化学实验室");
    EXPECT_EQ(row->unit_image()->imageURL(), "http://pictures.test/化学实验室.png");
    // A name longer than the row ends inside it.
    UnitModel longName;
    longName.unit_name = "化学是一门以实验为基础的科学第一单元";
    // Fills the cell directly, past the table, to try a long name without needing another reply.
    row->reloadUnitListCellWithModel(longName);
    row->layoutIfNeeded();
    const ui::Rect name = row->unit_name()->convertRectTo(row->unit_name()->bounds(), row.get());
    // The name has to end at least 10 points before the row's right edge.
    EXPECT_LE(name.maxX(), row->bounds().width - 10);
    EXPECT_EQ(row->unit_name()->lineBreakMode(), ui::LineBreakMode::TruncatingTail);
    // The cell still holds the long name; reloading brings back the one from the list, which the
    // tap below searches for.
    table.reloadData();

    tap("化学实验室");
    settle();
    auto* page = topAs<UnitDetailViewController>();
    ASSERT_NE(page, nullptr);
    // The page receives the id of the unit, with its "u-" prefix, and not that of the node it was
    // listed under.
    EXPECT_EQ(page->category_id(), "u-化学实验室");
    // The unit page keeps the category's colour on the bar.
    EXPECT_EQ(navigation()->navigationBar().barTintColor(), ui::Color::hex(0x3CA0E6));
}

TEST_F(CategoryTabTest, TheBarTakesTheCategorysColourWithWhiteItemsOnAnyButAWhiteBar) {
    // The colour is optional because a missing one and an empty string give different bars.
    struct Case {
        const char* label;
        std::optional<std::string> color;
        ui::Color bar;
    };
    // The first two bars with white come from "FFFFFF" and from no colour at all. Text that is not
    // hexadecimal gives black, while an empty string gives hex(1), which is not equal to black, so
    // the two need separate cases.
    const Case cases[] = {
        {"coloured", "FF0000", ui::Color::red()},
        {"white", "FFFFFF", ui::Color::whiteColor()},
        {"none", std::nullopt, ui::Color::whiteColor()},
        {"not hexadecimal", "zz", ui::Color::black()},
        {"empty", "", ui::Color::hex(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The grades do not matter here, since the bar takes its colour from the entity passed in
        // below.
        service().setReply(kCategoryPath, categoriesReply({}));
        ZRCategoryEntity entity;
        entity.category_id = "c1";
        entity.category_name = "酸碱盐";
        entity.category_color = c.color;
        auto tree = showPushed(CategoryViewController::createCategoryViewWithCategoryEntity(entity, "4"));
        settle();
        EXPECT_EQ(title(), "酸碱盐");
        auto& bar = navigation()->navigationBar();
        EXPECT_EQ(bar.barTintColor(), c.bar);
        // Derived from the expected bar, so the "none" case counts as white too and expects grey
        // items, while black and hex(1) expect white ones.
        const bool white = c.bar == ui::Color::whiteColor();
        EXPECT_EQ(bar.tintColor(), white ? ui::Color::rgb255(146, 146, 146) : ui::Color::whiteColor());
        EXPECT_EQ(bar.titleTextAttributes().color, white ? VelloraColor::LabelTitleColor() : ui::Color::whiteColor());
        EXPECT_FALSE(top()->tabBarController()->tabBar().isHidden());
    }
}

TEST_F(CategoryTabTest, AUnitListWithoutAColourKeepsTheBarItFound) {
    service().setReply(kUnitListPath, unitsReply({"物质的变化"}));
    UnitModel node;
    node.unit_id = "n1";
    node.unit_name = "空气";
    showPushed(UnitListViewController::createUnitListViewWithUnitModel(node, std::nullopt));
    settle();
    auto& bar = navigation()->navigationBar();
    // Painted while the unit list is already on top, so the colour can survive the return below
    // only if the list leaves the bar's tint alone when it appears again.
    bar.setBarTintColor(ui::Color::green());
    // This plain screen serves to cover the unit list, so that going back makes the list appear a
    // second time.
    navigation()->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    back();
    settle();
    ASSERT_NE(topAs<UnitListViewController>(), nullptr);
    EXPECT_EQ(bar.barTintColor(), ui::Color::green());
    // The items are white even though the list was given no colour: only the bar's background is
    // left as found.
    EXPECT_EQ(bar.tintColor(), ui::Color::whiteColor());
    EXPECT_EQ(bar.titleTextAttributes().color, ui::Color::whiteColor());
}

TEST_F(CategoryTabTest, TheSearchBarsOpenTheSearchScreenWithTheirCategoryAndName) {
    // The placeholder and the name passed to the search screen are separate fields because they
    // differ when the category's name is empty.
    struct Case {
        const char* label;
        std::optional<std::string> title;  // none: the tab's own screen
        const char* placeholder;
        const char* searchName;
        const char* categoryId;
    };
    // The name "酸碱盐" gives "搜索酸碱盐" in both places. An empty name leaves the bare "搜索" in the bar,
    // while the search screen gets the tab's general text, still with the category id "c1".
    const Case cases[] = {
        {"tab", std::nullopt, "搜索维洛拉初中化学", "搜索维洛拉初中化学", "0"},
        {"named category", std::string("酸碱盐"), "搜索酸碱盐", "搜索酸碱盐", "c1"},
        {"unnamed category", std::string(""), "搜索", "搜索维洛拉初中化学", "c1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        service().setReply(kCategoryPath, categoriesReply({{"七年级", {"空气"}}}));
        std::shared_ptr<CategoryViewController> screen;
        // Tests whether a title is present, not whether it has text, so the empty title also takes
        // the entity path.
        if (c.title) {
            ZRCategoryEntity entity;
            entity.category_id = "c1";
            entity.category_name = c.title;
            screen = CategoryViewController::createCategoryViewWithCategoryEntity(entity, "4");
        } else {
            screen = CategoryViewController::createCategoryViewWithCategoryId("0", "3");
        }
        show(screen);
        settle();
        EXPECT_EQ(screen->categorySearchBar()->placeholder(), c.placeholder);
        tap(c.placeholder);
        settle();
        // The bar is just a way in: the tap must not leave its text field with the keyboard focus.
        EXPECT_FALSE(screen->categorySearchBar()->textField().isFirstResponder());
        auto* search = topAs<SearchVideoViewController>();
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->category_id(), c.categoryId);
        EXPECT_EQ(search->category_name(), c.searchName);
    }

    // The unit list's bar searches within its node.
    service().setReply(kUnitListPath, unitsReply({"物质的变化"}));
    UnitModel node;
    node.unit_id = "n1";
    node.unit_name = "空气";
    auto list = showPushed(UnitListViewController::createUnitListViewWithUnitModel(node, std::string("FF0000")));
    settle();
    // The text is "搜索" followed by the node's name, so finding it also checks the placeholder.
    tap("搜索空气");
    settle();
    EXPECT_FALSE(list->unitListSearchBar()->textField().isFirstResponder());
    auto* search = topAs<SearchVideoViewController>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->category_id(), "n1");
    EXPECT_EQ(search->category_name(), "搜索空气");
}

// An empty list is not reported: the table stays empty under its search bar, whether the list is
// empty or absent, on the tab and on the unit list.
TEST_F(CategoryTabTest, AnEmptyFirstListLeavesTheTableEmptyUnderItsSearchBar) {
    // A successful reply whose data has no list key at all; it has to be treated like an empty
    // list.
    const testsupport::ServiceReply absent{200, "text/html", R"({"data":{}})"};
    for (const auto& reply : {categoriesReply({}), absent}) {
        SCOPED_TRACE(reply.body);
        service().setReply(kCategoryPath, reply);
        auto tab = showTab();
        EXPECT_FALSE(placeholderShows(tab->noNetWorkView()));
        EXPECT_EQ(tab->categoryTableView().numberOfSections(), 0);
        // The search bar is the table's header view, which is why it stays visible with no
        // sections.
        EXPECT_EQ(tab->categoryTableView().tableHeaderView(), tab->categorySearchBar());
        EXPECT_TRUE(shows("搜索维洛拉初中化学"));
        EXPECT_EQ(toast(), std::nullopt);
    }
    for (const auto& reply : {unitsReply({}), absent}) {
        SCOPED_TRACE(reply.body);
        service().setReply(kUnitListPath, reply);
        UnitModel node;
        node.unit_id = "n1";
        node.unit_name = "空气";
        auto list = showPushed(UnitListViewController::createUnitListViewWithUnitModel(node, std::nullopt));
        settle();
        EXPECT_FALSE(placeholderShows(list->netWorkView()));
        EXPECT_EQ(list->unitListTableView().numberOfRowsInSection(0), 0);
        EXPECT_EQ(list->unitListTableView().tableHeaderView(), list->unitListSearchBar());
        EXPECT_TRUE(shows("搜索空气"));
    }
}

// A failure, or a start without network, puts up the placeholder with its retry; it stays until
// a first list arrives (an empty one leaves it up).
TEST_F(CategoryTabTest, TheTabOffersTheRetryUntilAFirstListArrives) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // Set before the screen is created, because the screen's first load already depends on it.
        foundation::Reachability::shared().setStatus(online ? foundation::NetworkStatus::ViaWiFi
                                                            : foundation::NetworkStatus::NotReachable);
        // Drops the requests of the round before; otherwise the offline round's check that nothing
        // was sent would find them.
        service().clearRequests();
        // The replies are handed out in order, one per request: the failure, the empty list, then
        // a list with one grade.
        service().setReplies(kCategoryPath, {kFailed, categoriesReply({}), categoriesReply({{"七年级", {"空气"}}})});
        auto tab = show(CategoryViewController::createCategoryViewWithCategoryId("0", "3"));
        // A short wait and not a full settle, so that the message is checked while it is still up.
        advance(0.5);
        if (online) {
            EXPECT_EQ(toast(), "服务器忙");
        } else {
            EXPECT_TRUE(requestsTo(kCategoryPath).empty());
            // Nothing was sent offline, so the retry below takes the first reply, the failure.
            // From there both rounds are in the same state and share the remaining steps.
            foundation::Reachability::shared().setStatus(foundation::NetworkStatus::ViaWiFi);
            ASSERT_TRUE(placeholderShows(tab->noNetWorkView()));
            ASSERT_NE(ui::tap(*tab->noNetWorkView()->noNetWorkButton()), nullptr);  // the failure
            advance(0.5);
        }
        settle();
        ASSERT_TRUE(placeholderShows(tab->noNetWorkView()));
        ASSERT_NE(ui::tap(*tab->noNetWorkView()->noNetWorkButton()), nullptr);  // the empty list
        settle();
        // An empty list does not count as a first list on the tab, so the retry must still be
        // there for the third reply.
        EXPECT_TRUE(placeholderShows(tab->noNetWorkView()));
        EXPECT_EQ(tab->categoryTableView().numberOfSections(), 0);
        ASSERT_NE(ui::tap(*tab->noNetWorkView()->noNetWorkButton()), nullptr);
        settle();
        EXPECT_FALSE(placeholderShows(tab->noNetWorkView()));
        EXPECT_EQ(tab->categoryTableView().numberOfSections(), 1);

        // Once sections show, a failure keeps them and offers no placeholder.
        tab->requestCategoryData();
        settle();
        EXPECT_FALSE(placeholderShows(tab->noNetWorkView()));
        EXPECT_EQ(tab->categoryTableView().numberOfSections(), 1);
    }
}

// A failure puts up the placeholder; any list the service answers, empty or not, takes it away.
TEST_F(CategoryTabTest, TheUnitListOffersTheRetryAfterAFailure) {
    // Used in order by the opening request, the retry and the two requestData calls further down.
    service().setReplies(kUnitListPath, {kFailed, unitsReply({}), unitsReply({"物质的变化"}), kFailed});
    UnitModel node;
    node.unit_id = "n1";
    node.unit_name = "空气";
    auto list = showPushed(UnitListViewController::createUnitListViewWithUnitModel(node, std::nullopt));
    advance(0.5);
    EXPECT_EQ(toast(), "服务器忙");
    settle();
    ASSERT_TRUE(placeholderShows(list->netWorkView()));
    ASSERT_NE(ui::tap(*list->netWorkView()->noNetWorkButton()), nullptr);
    settle();
    // Unlike on the tab, an empty answer is enough here to take the placeholder away.
    EXPECT_FALSE(placeholderShows(list->netWorkView()));
    EXPECT_EQ(list->unitListTableView().numberOfRowsInSection(0), 0);
    list->requestData();
    settle();
    EXPECT_EQ(list->unitListTableView().numberOfRowsInSection(0), 1);
    // Takes the last reply, the second failure: the row already listed must stay, and the
    // placeholder must not come back over it.
    list->requestData();
    settle();
    EXPECT_FALSE(placeholderShows(list->netWorkView()));
    EXPECT_EQ(list->unitListTableView().numberOfRowsInSection(0), 1);
}

}  // namespace category_tab_test
}  // namespace apptest
