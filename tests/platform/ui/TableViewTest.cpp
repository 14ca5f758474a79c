/*
 * Checks a table view against a data source that counts cell requests and logs delegate calls:
 * which rows have cells, where rows and headers lie, and how selection, swipes, edit mode, updates
 * and refresh controls behave. Source serves as data source and delegate at once. Tests change its
 * `rows` first and then announce the change, because the table compares the new count with the
 * announced insertions and deletions. An offset change only marks the table; a query such as
 * visibleCells or the end of a turn brings the cells up to date. Tests that use touches first put
 * the table in a visible window and end a turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/platform/ui/WindowFixture.h"
#include "platform/ui/Finger.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

namespace table_view_test {

using namespace ui;
using namespace windowtest;

class Row : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // Goes up each time the table hands this cell out again, which tells a reused cell from one
    // that stayed on screen.
    int reused = 0;
    void prepareForReuse() override { ++reused; }
};

// Sections of rows; row heights by a function; every call recorded.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section, holding its number of rows; {3, 30} is two sections. A section number
    // from the table indexes this directly, so it must lie within the vector.
    std::vector<std::int64_t> rows{100};
    // While this is empty, rows report kAutomatic, which gives the 44-point rows that most of the
    // arithmetic below relies on.
    std::function<double(const IndexPath&)> height;
    int made = 0;
    // Counts requests, whether the cell was new or reused, so a rise shows that the table asked
    // again for a row it may already have had.
    int cellCalls = 0;
    Log calls;
    bool editable = false;

    std::int64_t numberOfSectionsInTableView(TableView&) override { return static_cast<std::int64_t>(rows.size()); }
    std::int64_t numberOfRowsInSection(TableView&, std::int64_t s) override {
        return rows[static_cast<std::size_t>(s)];
    }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
        ++cellCalls;
        auto cell = std::dynamic_pointer_cast<Row>(table.dequeueReusableCellWithIdentifier("row"));
        if (!cell) {
            cell = std::make_shared<Row>(TableViewCellStyle::Default, "row");
            ++made;
        }
        // Set on reused cells too, which still carry the text of their former row. The text names
        // the row the cell was last requested for, so it also shows when a moved cell was not
        // requested again.
        cell->textLabel().setText("row " + ip.toString());
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        return height ? height(ip) : kAutomatic;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, std::int64_t s) override {
        // The title belongs to the index, not to the rows: after sections are inserted or deleted,
        // whichever section is now number 1 has it.
        if (s == 1) return "第二节";
        return std::nullopt;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("willSelect " + ip.toString());
        // Refuses the selection of row 13, which the tap test relies on.
        if (ip.row == 13) return std::nullopt;
        return ip;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("didSelect " + ip.toString());
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("didDeselect " + ip.toString());
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& ip) override {
        calls.push_back("commit " + ip.toString());
        // The count must drop before the deletion is announced: the table checks the two against
        // each other and reloads everything if they disagree.
        --rows[static_cast<std::size_t>(ip.section)];
        table.deleteRowsAtIndexPaths({ip});
    }
    void willBeginEditingRowAtIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("willEdit " + ip.toString());
    }
    void didEndEditingRowAtIndexPath(TableView&, const IndexPath& ip) override {
        calls.push_back("didEndEdit " + ip.toString());
    }
};

class TableViewTest : public UiTest {
protected:
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
    void SetUp() override {
        // The base fixture is set up before the table gets its data source and delegate.
        UiTest::SetUp();
        table->setDataSource(source);
        table->setDelegate(source);
    }
    std::vector<std::string> visibleTexts() {
        std::vector<std::string> out;
        for (auto& c : table->visibleCells()) out.push_back(c->textLabel().text());
        return out;
    }
};

TEST_F(TableViewTest, OnlyRowsInTheViewportHaveCellsAndScrollingReusesThem) {
    const auto paths = table->indexPathsForVisibleRows();
    ASSERT_EQ(paths.size(), 10u) << "440 points of 44-point rows";
    EXPECT_EQ(paths.front(), (IndexPath{0, 0}));
    EXPECT_EQ(paths.back(), (IndexPath{0, 9}));
    EXPECT_EQ(source->made, 10);
    EXPECT_EQ(table->contentSize().height, 4400);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3})->frame(), (Rect{0, 132, 320, 44}));
    // A row out of view has no cell, and asking for it does not make one.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 10}), nullptr);

    // Half a row down: row 10 shows and row 0 still does; a screen further: rows 10-20.
    table->setContentOffset({0, 22});
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 11u);
    // Offset 22 shows the lower half of row 0 and the upper half of row 10, so one cell more than
    // a screenful is needed.
    EXPECT_EQ(source->made, 11);
    table->setContentOffset({0, 440});
    EXPECT_EQ(visibleTexts().front(), "row 0.10");
    EXPECT_EQ(visibleTexts().back(), "row 0.19");
    EXPECT_EQ(source->made, 11) << "the cells that left were reused";
    // Offset 440 shows rows 10 to 19, ten cells of the eleven made, so one waits.
    EXPECT_EQ(table->reusePoolSize("row"), 1u);
    int reused = 0;
    for (auto& c : table->visibleCells()) reused += std::static_pointer_cast<Row>(c)->reused;
    // Row 10 got its cell at offset 22 and keeps it. Rows 11 to 19 take nine of the ten cells that
    // rows 0 to 9 gave up.
    EXPECT_EQ(reused, 9) << "row 10 stayed on screen";

    // The offset change marks the table; the cells come with the layout pass.
    const int calls = source->cellCalls;
    table->setContentOffset({0, 880});
    // Reads the source's counter only. Asking the table for its cells here would bring on the
    // layout that must not have happened yet.
    EXPECT_EQ(source->cellCalls, calls);
    endTurn();
    // Rows 20 to 29 replace 10 to 19 with none in common, hence ten requests.
    EXPECT_EQ(source->cellCalls, calls + 10);
    // Cells sit in the content in index path order.
    auto cells = table->visibleCells();
    EXPECT_EQ(cells.front()->superview()->subviews().front(), cells.front());
}

TEST_F(TableViewTest, AHundredThousandRowsScrolledEndToEndKeepAScreenfulOfCells) {
    source->rows = {100000};
    table->reloadData();
    std::set<const TableViewCell*> cells;
    const double end = table->maxContentOffset().y;
    ASSERT_EQ(end, 44.0 * 100000 - 440);
    // 4397 is 99 rows and 41 points, so each step lands 3 points earlier within a row than the one
    // before. The min puts the last step exactly on `end`, which lets the comparison below stop
    // the loop after that position was checked too.
    for (double y = 0;; y = std::min(y + 4397, end)) {  // a stride that lands anywhere in a row
        table->setContentOffset({0, y});
        // The addresses serve only to tell cells apart; the set holds how many different ones were
        // ever on show.
        for (auto& cell : table->visibleCells()) cells.insert(cell.get());
        if (y == end) break;
    }
    EXPECT_EQ(visibleTexts().back(), "row 0.99999");
    EXPECT_LE(source->made, 11) << "a screenful and one";
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(source->made)) << "every cell on show was one of those";
}

TEST_F(TableViewTest, HeightsHeadersAndScrollingToARow) {
    source->rows = {3, 30};
    // Both the rows and the height function are in place before reloadData, which reads them.
    source->height = [](const IndexPath& ip) { return ip.section == 0 ? 80.0 : 50.0; };
    auto header = std::make_shared<View>(Rect{0, 0, 320, 100});
    table->setTableHeaderView(header);
    table->reloadData();
    // 100 header + 3 × 80 + (22 title header + 30 × 50)
    EXPECT_EQ(table->contentSize().height, 100 + 240 + 22 + 1500);
    // 100 for the table header, 240 for section 0 and 22 for the title header put the first row of
    // section 1 at 362.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{0, 362, 320, 50}));
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, 340, 320, 22}));
    EXPECT_EQ(table->rectForHeaderInSection(0).height, 0) << "no title, no view: no header in a plain table";
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 361}), std::nullopt) << "a point on the section header";
    // 420 - 362 = 58, which is 8 points into the second 50-point row.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 420}), (IndexPath{1, 1}));

    table->scrollToRowAtIndexPath({1, 10}, TableViewScrollPosition::Top, false);
    // Row 10 begins at 862. The offset stops 22 short, at 840, or the floating header would cover
    // the row's top.
    EXPECT_EQ(table->contentOffset().y, 362 + 500 - 22) << "below the pinned section header";
    auto h = table->headerViewForSection(1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->frame().y, table->contentOffset().y) << "the plain header floats at the top";
    // Row 29 ends with the content at 1862, so the offset is 1862 - 440 = 1422, the largest there
    // is.
    table->scrollToRowAtIndexPath({1, 29}, TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 440);
    // Row 0 spans 100 to 180. Centring its middle, 140, in 440 points would need an offset of -80,
    // which is held at 0.
    table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Middle, true);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 440) << "animated: later";
    loop().advance(ScrollView::kScrollAnimationDuration);
    EXPECT_EQ(table->contentOffset().y, 0) << "kept inside the content";
}

TEST_F(TableViewTest, TapsSelectThroughTheDelegateAndCodeSelectsSilently) {
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    window->makeKeyAndVisible();
    endTurn();
    // 98 lies 10 points into row 2, which spans 88 to 132.
    tapAt(*table, {100, 44 * 2 + 10});
    EXPECT_EQ(source->calls, (Log{"willSelect 0.2", "didSelect 0.2"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    source->calls.clear();
    table->tapRowAtIndexPath({0, 4});
    // The delegate is asked first; the old row is let go only once the new one is accepted, and
    // its call comes before didSelect.
    EXPECT_EQ(source->calls, (Log{"willSelect 0.4", "didDeselect 0.2", "didSelect 0.4"}));
    source->calls.clear();
    // Row 13 has no cell at this offset, so the tap works from the index path. The refusal comes
    // before the old selection is touched, which is why row 4 stays selected and no didDeselect is
    // logged.
    table->tapRowAtIndexPath({0, 13});
    EXPECT_EQ(source->calls, (Log{"willSelect 0.13"})) << "willSelect may refuse";
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));

    source->calls.clear();
    table->selectRowAtIndexPath(IndexPath{0, 5}, false);
    // Row 5 replaced row 4 without a call. Taking 5 away therefore leaves nothing selected, again
    // without a call.
    table->deselectRowAtIndexPath({0, 5}, true);
    EXPECT_TRUE(source->calls.empty());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    table->setAllowsSelection(false);
    table->tapRowAtIndexPath({0, 1});
    EXPECT_TRUE(source->calls.empty());
}

TEST_F(TableViewTest, MultipleSelectionWhileEditingTogglesAndLeavingClearsIt) {
    source->editable = true;
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setEditing(true, true);
    for (int r : {1, 3, 5}) table->tapRowAtIndexPath({0, r});
    // A second tap takes row 3 out again and reports it, while 1 and 5 stay: in this mode a tap
    // does not replace the selection.
    table->tapRowAtIndexPath({0, 3});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}, {0, 5}}));
    EXPECT_EQ(source->calls.back(), "didDeselect 0.3");
    // Held on to so that the checks after edit mode look at the same cell, not at whichever one
    // the table returns then.
    auto cell = table->cellForRowAtIndexPath({0, 1});
    EXPECT_TRUE(cell->isEditing());
    // isEditing changes at once, but the content moves with the layout at the end of the turn.
    endTurn();
    EXPECT_EQ(cell->contentView().frame().x, TableViewCell::kEditingIndent);
    table->setEditing(false, true);
    endTurn();
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(cell->contentView().frame().x, 0);
}

TEST_F(TableViewTest, SwipeToDeleteCommitsThroughTheDataSource) {
    source->rows = {5};
    table->reloadData();
    EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 1})) << "rows are not editable by default";
    // No reload follows: the table asks whether a row may be edited when the swipe happens.
    source->editable = true;

    // A real swipe: 60 points leftwards on row 1.
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    window->makeKeyAndVisible();
    endTurn();
    // A height of 66 is the middle of row 1, which spans 44 to 88.
    pan(*table, {250, 66}, {-80, 0}, 4, 0.1);
    EXPECT_EQ(table->swipedRow(), (IndexPath{0, 1}));
    EXPECT_TRUE(table->isEditing());
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");

    // A tap elsewhere only closes it.
    table->tapRowAtIndexPath({0, 3});
    EXPECT_FALSE(table->isEditing());
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    // There is no willSelect for row 3: the tap that closes the swipe is used up by it.
    EXPECT_EQ(source->calls, (Log{"willEdit 0.1", "didEndEdit 0.1"}));

    source->calls.clear();
    ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath({0, 2}));
    EXPECT_TRUE(tapButton(*window, "删除"));
    // The commit falls between the two edit calls, so the row is already deleted when didEndEdit
    // names its old index path.
    EXPECT_EQ(source->calls, (Log{"willEdit 0.2", "commit 0.2", "didEndEdit 0.2"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(table->isEditing());
    // Requested anew, the last two rows would be labelled 0.2 and 0.3. Their old texts show that
    // the cells moved without another request.
    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"row 0.0", "row 0.1", "row 0.3", "row 0.4"}))
        << "the rows below moved up with their cells";
}

// The swiped row slides left to show its delete button: the button takes the right end, the row's
// content ends where it begins, and a finger there reaches the button.
TEST_F(TableViewTest, ASwipedRowSlidesLeftToShowItsDeleteButton) {
    source->rows = {3};
    source->editable = true;
    table->reloadData();
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    window->makeKeyAndVisible();
    endTurn();
    ASSERT_TRUE(table->swipeToDeleteRowAtIndexPath({0, 1}));
    // The swipe has set the state; the frames read below come with the layout pass.
    endTurn();
    auto cell = table->cellForRowAtIndexPath({0, 1});
    const Rect button = cell->deleteConfirmationButton()->frame();
    EXPECT_EQ(button.maxX(), 320);
    EXPECT_EQ(button.height, 44);
    EXPECT_GT(button.width, 30);
    EXPECT_EQ(cell->contentView().frame().maxX(), button.x) << "the content slid out of the button's way";
    // With the full width kept and the right end at the button, the content's x is minus the
    // button's width: it is shifted, not squeezed.
    EXPECT_EQ(cell->contentView().frame().width, 320);
    // The button's frame is in the cell's coordinates and the hit test starts at the window, so
    // the point is converted first.
    const Point middle = cell->convertPointTo(button.center(), window.get());
    EXPECT_EQ(window->hitTest(middle), cell->deleteConfirmationButton());

    table->tapRowAtIndexPath({0, 0});
    endTurn();
    EXPECT_EQ(cell->contentView().frame().x, 0) << "back in place once the swipe ends";
}

TEST_F(TableViewTest, RowUpdatesKeepCellsAndSelectionAndAFaultyUpdateReloads) {
    source->rows = {6};
    table->reloadData();
    table->selectRowAtIndexPath(IndexPath{0, 4}, false);
    auto cell4 = table->cellForRowAtIndexPath({0, 4});
    // 6 rows, less one, plus two, is 7; the data source has to say so by the time the updates end.
    source->rows = {7};
    table->beginUpdates();
    // Deletions name rows as they were before the update, insertions as they are after it. Here
    // old rows 0, 2, 3, 4, 5 become 1, 2, 3, 4, 6, and the new ones fill 0 and 5.
    table->deleteRowsAtIndexPaths({{0, 1}});
    table->insertRowsAtIndexPaths({{0, 0}, {0, 5}});
    table->endUpdates();
    // Old 4 → 3 after the deletion → 4 after the insertion at 0 (5 comes after it).
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    // The same object, not merely an equal row: the update carries the cell along.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), cell4);
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);

    // The data source says 7 rows where the changes give 8: logged, everything reloads.
    table->insertRowsAtIndexPaths({{0, 0}});
    // A full reload has no mapping from old rows to new ones, so the selection goes.
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
    EXPECT_EQ(visibleTexts().size(), 7u);

    // Reloading one row asks for its cell again.
    const int before = source->cellCalls;
    table->reloadRowsAtIndexPaths({{0, 2}});
    EXPECT_EQ(source->cellCalls, before + 1);
}

TEST_F(TableViewTest, AGroupedSectionsTitleHeaderFitsItsTitleAboveTheRows) {
    auto grouped = std::make_shared<TableView>(Rect{0, 0, 320, 440}, TableViewStyle::Grouped);
    source->rows = {1, 1};
    grouped->setDataSource(source);
    grouped->setDelegate(source);
    // This table is in no window, so the test calls for the layout itself before reading the
    // header.
    grouped->layoutIfNeeded();
    EXPECT_EQ(grouped->rectForHeaderInSection(0).height, 10) << "no title: the grouped default";
    const Rect titled = grouped->rectForHeaderInSection(1);
    EXPECT_EQ(titled.height, TableView::kGroupedTitleHeight);
    auto header = grouped->headerViewForSection(1);
    ASSERT_NE(header, nullptr);
    // The label gets its frame from the header's own layout, so that has to run before the frame
    // is read.
    header->layoutIfNeeded();
    auto labels = header->subviewsOfType<Label>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text(), "第二节");
    EXPECT_GE(labels[0]->frame().y, 0);
    // The title is set against the bottom of the header, a fixed inset above the first row, and
    // the check on y makes sure it does not stick out at the top.
    EXPECT_EQ(labels[0]->frame().maxY(), titled.height - TableView::kGroupedTitleInset) << "its text above the rows";
}

TEST_F(TableViewTest, SectionUpdatesMoveTheRowsOfLaterSections) {
    source->rows = {2, 2, 2};
    table->reloadData();
    table->selectRowAtIndexPath(IndexPath{2, 1}, false);
    auto cell = table->cellForRowAtIndexPath({2, 1});
    source->rows = {2, 2};
    table->deleteSections({0});
    // Section 2 becomes section 1 when section 0 goes; the row within it stays 1, and its cell
    // stays the same object.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 1}));
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 1}), cell);
    // Section 0 now has two rows and no title, 88 points in all. The header that follows belongs
    // to the section that was number 2 and had none before.
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, 88, 320, 22})) << "section 1 has a title";
    EXPECT_NE(table->headerViewForSection(1), nullptr);

    // 5 + 2 + 2 rows and one header make 418 points, which fit in 440. Both rows of section 2 are
    // therefore on show, and reloading it asks for exactly two cells.
    source->rows = {5, 2, 2};
    table->insertSections({0});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{2, 1}));
    const int before = source->cellCalls;
    table->reloadSections({2});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt) << "a reloaded section loses its selection";
    EXPECT_EQ(source->cellCalls, before + 2);
    EXPECT_EQ(table->numberOfSections(), 3);
}

TEST_F(TableViewTest, InterfaceFileGivesTheFirstObjectOfAClass) {
    struct VideoRow : TableViewCell {
        // The tag shows below that loading ran this constructor.
        VideoRow() : TableViewCell(TableViewCellStyle::Default, "") { contentView().setTag(7); }
    };
    struct OtherRow : TableViewCell {};
    // Registered ahead of VideoRow under the same name, so the loads below must choose by type and
    // not take whatever comes first.
    InterfaceFile::registerClass<OtherRow>("Vellora", [] { return std::make_shared<OtherRow>(); });
    InterfaceFile::registerClass<VideoRow>("Vellora", [] { return std::make_shared<VideoRow>(); });
    auto a = InterfaceFile::load<VideoRow>("Vellora");
    auto b = InterfaceFile::load<VideoRow>("Vellora");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "each load makes a new instance";
    EXPECT_EQ(a->contentView().tag(), 7);
    // Null both for a class that is not registered under the name and for a name with nothing
    // registered.
    EXPECT_EQ(InterfaceFile::load<Row>("Vellora"), nullptr);
    EXPECT_EQ(InterfaceFile::load<VideoRow>("Other"), nullptr);
    EXPECT_EQ(InterfaceFile::classNames("Vellora"), (std::vector<std::string>{"OtherRow", "VideoRow"}));
    EXPECT_NE(std::dynamic_pointer_cast<OtherRow>(InterfaceFile::loadNamed("Vellora", "OtherRow")), nullptr);
    // The registrations belong to InterfaceFile itself, not to an object of this test, so they are
    // cleared before the next test.
    InterfaceFile::reset();
}

TEST_F(TableViewTest, PullToRefreshCallsBackOnceUntilEnded) {
    source->rows = {3};
    table->reloadData();
    int headerCalls = 0;
    int footerCalls = 0;
    auto header = RefreshHeader::attach(*table, [&] { ++headerCalls; });
    auto footer = RefreshFooter::attach(*table, [&] { ++footerCalls; });

    // A short drag does nothing.
    table->beginDragging();
    table->dragBy({0, 30});
    EXPECT_EQ(header->state(), RefreshControl::State::Idle);
    // 60 points in total arm the header where 30 did not, so the threshold lies between them. The
    // 40 points back leave 20, and letting go there calls nothing.
    table->dragBy({0, 30});
    EXPECT_EQ(header->state(), RefreshControl::State::Pulling);
    table->dragBy({0, -40});
    table->endDragging();
    loop().advance(ScrollView::kDecelerationTime);
    EXPECT_EQ(headerCalls, 0);
    EXPECT_EQ(table->contentOffset().y, 0);

    header->pull();
    EXPECT_EQ(headerCalls, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(table->contentInset().top, RefreshControl::kHeight);
    // The inset makes room above the rows and the offset moves up into it, so the header stays in
    // sight while it refreshes. Ending takes both back to 0.
    EXPECT_EQ(table->contentOffset().y, -RefreshControl::kHeight);
    header->pull();
    loop().advance(ScrollView::kDecelerationTime);
    EXPECT_EQ(headerCalls, 1) << "no second call while refreshing";
    header->endRefreshing();
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    header->pull();
    EXPECT_EQ(headerCalls, 2);
    header->endRefreshing();

    // The footer: content shorter than the view, so it sits at the viewport's end.
    EXPECT_EQ(footer->frame().y, 440);
    footer->pull();
    EXPECT_EQ(footerCalls, 1);
    // Pulling one control leaves the other alone, though both are attached to the same table.
    EXPECT_EQ(headerCalls, 2);
    EXPECT_EQ(footer->stateLabel().text(), "加载中…");
    footer->endRefreshing();
    EXPECT_EQ(table->contentInset().bottom, 0);

    footer->remove();
    EXPECT_EQ(RefreshFooter::of(*table), nullptr);
    // Removing the footer takes only that control away; the header is still found on the table.
    EXPECT_EQ(RefreshHeader::of(*table), header);
}

// A footer under content shorter than the view, pulled by a finger: while it loads, the table
// rests within its content and insets with the whole footer in sight; the end gives both back.
TEST_F(TableViewTest, AFooterLoadingUnderShortContentRestsWithinTheInsets) {
    source->rows = {3};
    table->reloadData();
    int calls = 0;
    auto footer = RefreshFooter::attach(*table, [&] { ++calls; });
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    window->makeKeyAndVisible();
    endTurn();
    pan(*table, {160, 300}, {0, -120}, 12, 1.0);
    loop().advance(ScrollView::kDecelerationTime);
    // One drag past the end gives one call, and the footer goes on loading until endRefreshing, so
    // the resting offset can be checked in between.
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(footer->isRefreshing());
    EXPECT_GE(table->contentOffset().y, table->minContentOffset().y);
    EXPECT_LE(table->contentOffset().y, table->maxContentOffset().y) << "at rest past the insets";
    // The bottom edge of the viewport, offset plus height, has to reach the footer's lower end;
    // being within the limits alone would not show that.
    EXPECT_GE(table->contentOffset().y + table->height(), footer->frame().maxY()) << "the footer in sight";
    footer->endRefreshing();
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(footer->frame().y, table->height());
}

// A footer whose load ends as it begins (nothing more to load, a load already under way) leaves
// the table at rest within its content, pulled by a finger or by pull().
TEST_F(TableViewTest, AFooterEndedAsItBeginsLeavesTheTableWithinItsContent) {
    source->rows = {3};
    table->reloadData();
    // Declared ahead of the attach so that the callback can name it. The capture is by reference,
    // and by the first pull the variable holds the footer.
    std::shared_ptr<RefreshFooter> footer;
    int calls = 0;
    footer = RefreshFooter::attach(*table, [&] {
        ++calls;
        footer->endRefreshing();
    });
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    window->makeKeyAndVisible();
    endTurn();
    // The second round starts from the state the first one left, so it also shows that a load
    // ended at once does not block the next. One call per round makes the two counted at the end.
    for (const bool byFinger : {true, false}) {
        SCOPED_TRACE(byFinger ? "finger" : "pull()");
        if (byFinger)
            pan(*table, {160, 300}, {0, -120}, 12, 1.0);
        else
            footer->pull();
        loop().advance(ScrollView::kDecelerationTime);
        EXPECT_FALSE(footer->isRefreshing());
        EXPECT_EQ(table->contentInset().bottom, 0);
        EXPECT_EQ(table->contentOffset().y, 0);
    }
    EXPECT_EQ(calls, 2);
}

// The highlight calls of a row's touch come before the selection; a row that may not highlight is
// neither highlighted nor selected.
TEST_F(TableViewTest, ATouchHighlightsAndUnhighlightsTheRowBeforeSelecting) {
    struct Highlights : Source {
        // -1 matches no row, so nothing is refused until a test sets it.
        std::int64_t refused = -1;
        bool highlightedDuringCall = false;
        TableView* table = nullptr;
        bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath& ip) override { return ip.row != refused; }
        void didHighlightRowAtIndexPath(TableView& t, const IndexPath& ip) override {
            // Asked from inside the call, because the highlight is gone again by the time the tap
            // has returned.
            highlightedDuringCall = t.cellForRowAtIndexPath(ip)->isHighlighted();
            calls.push_back("didHighlight " + ip.toString());
        }
        void didUnhighlightRowAtIndexPath(TableView&, const IndexPath& ip) override {
            calls.push_back("didUnhighlight " + ip.toString());
        }
    };
    auto highlights = std::make_shared<Highlights>();
    highlights->refused = 3;
    // Takes the place of the fixture's source, so the log to read from here on is this object's.
    table->setDataSource(highlights);
    table->setDelegate(highlights);
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    window->makeKeyAndVisible();
    endTurn();

    tapAt(*table, {100, 44 * 2 + 10});
    EXPECT_EQ(highlights->calls, (Log{"didHighlight 0.2", "didUnhighlight 0.2", "willSelect 0.2", "didSelect 0.2"}));
    EXPECT_TRUE(highlights->highlightedDuringCall);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
    highlights->calls.clear();
    table->tapRowAtIndexPath({0, 3});
    // Refusing the highlight ends the touch there: not even willSelect is called, and row 2 stays
    // selected.
    EXPECT_TRUE(highlights->calls.empty());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    highlights->calls.clear();
    table->selectRowAtIndexPath(IndexPath{0, 5}, false);
    EXPECT_TRUE(highlights->calls.empty()) << "selection from code highlights nothing";
}

// A screen whose table getter sets the row height on every read sets it before each change; the
// rows on show afterwards are the data source's, at the start, in the middle and at the end.
TEST_F(TableViewTest, DeletionsAfterTheRowHeightIsSetAgainShowTheRowsThatRemain) {
    struct Names : TableViewDataSource {
        std::vector<std::string> names{"甲", "乙", "丙", "丁", "戊"};
        std::int64_t numberOfRowsInSection(TableView&, std::int64_t) override {
            return static_cast<std::int64_t>(names.size());
        }
        TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& ip) override {
            auto cell = table.dequeueReusableCellWithIdentifier("name");
            if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "name");
            cell->textLabel().setText(names[static_cast<std::size_t>(ip.row)]);
            return cell;
        }
    };
    struct Case {
        std::int64_t row;
        double height;  // set before the deletion: the same as before, or another
    };
    for (const Case c : {Case{0, 60}, Case{2, 60}, Case{4, 60}, Case{0, 50}, Case{4, 50}}) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", height " + std::to_string(c.height));
        auto names = std::make_shared<Names>();
        auto list = std::make_shared<TableView>(Rect{0, 0, 320, 440});
        list->setRowHeight(60);
        list->setDataSource(names);
        // Set once before and once after the data source, as a getter that sets it on each read
        // would do.
        list->setRowHeight(60);
        list->layoutIfNeeded();
        list->selectRowAtIndexPath(IndexPath{0, 3}, false);
        ASSERT_EQ(list->visibleCells().size(), 5u);

        names->names.erase(names->names.begin() + c.row);
        // The data is already one row short of what the table last knew. Setting the height here
        // must not use up that difference: the selection checked below survives only if the
        // deletion is applied as a change and not answered with a reload.
        list->setRowHeight(c.height);
        list->deleteRowsAtIndexPaths({{0, c.row}});
        list->setRowHeight(c.height);
        list->layoutIfNeeded();
        std::vector<std::string> shown;
        for (auto& cell : list->visibleCells()) {
            shown.push_back(cell->textLabel().text());
            // Ties the cell's place to the index path the table gives for it, so a cell left at
            // its old position or height fails even when its text is right.
            EXPECT_EQ(cell->frame().y, c.height * static_cast<double>(list->indexPathForCell(*cell)->row));
        }
        EXPECT_EQ(shown, names->names);
        // Deleting row 0 or 2 moves the selected row 3 up to 2; deleting row 4, which lies below
        // it, leaves it at 3.
        EXPECT_EQ(list->indexPathForSelectedRow(), (IndexPath{0, c.row < 3 ? 2 : 3})) << "the selection moved along";
    }
}

// In edit mode with multiple selection a row that may be ticked shows the selection circle in the
// strip its content moved out of; an editable row with editing style None keeps the strip empty;
// a row that cannot be edited stays out of edit mode, its content where it was. A tap on the
// circle ticks the row.
TEST_F(TableViewTest, TickableEditingRowsShowASelectionCircleThatFollowsTheirSelection) {
    struct Ticks : Source {
        // Row 2 cannot be edited at all, while row 3 can but has no editing style. The two differ
        // below: row 3 is indented without a circle, row 2 is not indented.
        bool canEditRowAtIndexPath(TableView&, const IndexPath& ip) override { return ip.row != 2; }
        TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath& ip) override {
            return ip.row == 3 ? TableViewCellEditingStyle::None : TableViewCellEditingStyle::Delete;
        }
    };
    auto ticks = std::make_shared<Ticks>();
    ticks->rows = {5};
    table->setDataSource(ticks);
    table->setDelegate(ticks);
    auto window = std::make_shared<Window>();
    window->addSubview(table);
    window->makeKeyAndVisible();
    table->setEditing(true, false);
    // Allowed only after edit mode has begun, so rows already in edit mode have to gain their
    // circles from this change.
    table->setAllowsMultipleSelectionDuringEditing(true);
    endTurn();

    // Works only for rows that have a cell; the five rows take 220 points, so each is on show.
    // Null means the cell has no circle.
    const auto circleOf = [&](std::int64_t row) { return table->cellForRowAtIndexPath({0, row})->selectionCircle(); };
    for (std::int64_t row = 0; row < 5; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(circleOf(row) != nullptr, row != 2 && row != 3);
        const auto cell = table->cellForRowAtIndexPath({0, row});
        EXPECT_EQ(cell->isEditing(), row != 2);
        EXPECT_EQ(cell->contentView().frame().x, row == 2 ? 0 : TableViewCell::kEditingIndent);
    }
    const auto* circle = circleOf(1);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->frame(), (Rect{0, 0, TableViewCell::kEditingIndent, 44}));
    // 22 points high in a 44-point row leaves 11 above and below.
    EXPECT_EQ(circle->circleRect(), (Rect{8, 11, 22, 22}));
    EXPECT_FALSE(circle->isChecked());

    // The middle of row 1's circle: 8 + 11 = 19 across, and 44 + 22 = 66 down.
    tapAt(*table, {19, 44 + 22});
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(circle->isChecked());
    table->tapRowAtIndexPath({0, 1});
    // The pointer taken before the first tap is still in use: ticking changes the circle in place
    // and does not replace it.
    EXPECT_FALSE(circle->isChecked());
    table->selectRowAtIndexPath(IndexPath{0, 4}, false);
    // A selection made from code calls no delegate but still has to tick the circle.
    EXPECT_TRUE(circleOf(4)->isChecked());

    // Outside edit mode, and in edit mode without multiple selection, no circle.
    table->setEditing(false, false);
    endTurn();
    // Asked for afresh, since the circle is gone with edit mode and the earlier pointer must not
    // be used any more.
    EXPECT_EQ(circleOf(1), nullptr);
    table->setAllowsMultipleSelectionDuringEditing(false);
    table->setEditing(true, false);
    endTurn();
    EXPECT_EQ(circleOf(1), nullptr);
    // Without multiple selection the content still moves over by the same indent, though there is
    // no circle.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->contentView().frame().x, TableViewCell::kEditingIndent)
        << "the delete control's strip";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->contentView().frame().x, 0) << "no control, no strip";
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isEditing());
}

}  // namespace table_view_test
