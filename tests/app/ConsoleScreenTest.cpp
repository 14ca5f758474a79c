// What the console's `screen` lists of a table beyond its rows' texts: section footers, a row's
// tick and its selection, and the table's footer while it is on show.
#include <memory>
#include <string>

#include "app/AppConsole.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ZRBaseTableViewController.h"
#include "tests/harness/ScreenHarness.h"

namespace console_screen_test {

// Two sections of rows "A0".."A2" and "B0".."B9", each with a footer title; row A0 ticked; a
// footer line under the table.
class MarkedList : public ZRBaseTableViewController {
public:
    void viewDidLoad() override {
        ZRBaseTableViewController::viewDidLoad();
        auto footer = std::make_shared<ui::Label>(ui::Rect{0, 0, 320, 30});
        footer->setText("到底了");
        tableView()->setTableFooterView(footer);
    }
    std::int64_t numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t section) override { return section == 0 ? 3 : 10; }
    std::optional<std::string> titleForFooterInSection(ui::TableView&, std::int64_t section) override {
        return section == 0 ? "三个" : "十个";
    }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel().setText(std::string(path.section == 0 ? "A" : "B") + std::to_string(path.row));
        if (path.section == 0 && path.row == 0) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
        return cell;
    }
};

class ConsoleScreenTest : public testsupport::ScreenHarness {};

TEST_F(ConsoleScreenTest, TheTablesFootersTicksAndSelectionAreListed) {
    auto list = show(std::make_shared<MarkedList>());
    tapRow(1, 0);
    std::string text = AppConsole::describeScreen();
    EXPECT_NE(
        text.find(
            "  0.0 \"A0\" [x]\n  0.1 \"A1\" (selected)\n  0.2 \"A2\"\n section 0 footer: \"三个\"\n  1.0 \"B0\"\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("table footer:"), std::string::npos) << "below the rows on show\n" << text;

    // At the end: the last section's footer, then the table's.
    auto& table = *list->tableView();
    table.setContentOffset({0, table.contentSize().height - table.height()});
    settle();
    text = AppConsole::describeScreen();
    EXPECT_NE(text.find("  1.9 \"B9\"\n section 1 footer: \"十个\"\ntable footer: \"到底了\"\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("(selected)"), std::string::npos) << text;
}

}  // namespace console_screen_test
