/*
 * Checks the year picker: a wheel of years, optionally with months beside it, and the sheet that
 * slides it into a window with cancel and save buttons. The wheel turns rows into years counted
 * from its minimum and keeps its date on the first of a month. The sheet passes the chosen year to
 * its delegate when saved. The fixture fixes the virtual clock in 2015, since the sheet takes its
 * last year and its starting row from the current date, and tests move that clock to step through
 * the slides.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Calendar.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "shell/CustomPickerView.h"
#include "shell/VelloraColor.h"
#include "tests/shell/ShellViewFixture.h"

namespace year_picker_test {

using shelltest::ShellViewTest;

// Gives the date in seconds, so hours can be added to it as multiples of 3600.
double dateOf(int year, int month, int day) { return ui::Calendar::dateFromComponents({year, month, day}); }

// Reads the year from the picker during the callback, so it records what the picker answers at
// that moment and not a value passed along.
struct SaveRecorder : CustomPickerViewDelegate {
    std::vector<std::string> years;
    void customPickerViewDidDismiss(CustomPickerView& picker) override { years.push_back(picker.yearString()); }
};

// Keeps the date the wheel holds when it calls, which shows that the new date is in place before
// the delegate is told.
struct PickRecorder : ZRYearMonthPickerDeletage {
    std::vector<double> dates;
    void YearMonthPickerDidChangeDate(ZRYearMonthPicker& picker) override { dates.push_back(picker.date()); }
};

// The clock stands in the middle of 2015.
class YearPickerTest : public ShellViewTest {
protected:
    void SetUp() override {
        ShellViewTest::SetUp();
        // Must follow the base SetUp, which resets the clock itself and would undo this time of
        // ten in the morning on 15 June 2015.
        loop().resetVirtual(dateOf(2015, 6, 15) + 10 * 3600);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The window, with whatever sheet is still in it, goes before the base TearDown checks
        // that nothing is scheduled.
        window.reset();
        ShellViewTest::TearDown();
    }
    static std::string rowText(ZRYearMonthPicker& wheel, std::int64_t row, std::int64_t component = 0) {
        auto label = std::dynamic_pointer_cast<ui::Label>(wheel.viewForRow(row, component));
        // A missing row view yields a text no year can match, so the comparison fails with a
        // readable message instead of a null access.
        return label ? label->text() : "(no row view)";
    }
    std::shared_ptr<CustomPickerView> presentedSheet(const std::shared_ptr<CustomPickerViewDelegate>& delegate) {
        auto sheet = std::make_shared<CustomPickerView>(ui::Rect{0, 0, 320, 0});
        sheet->setDelegate(delegate);
        sheet->present(true);
        // Waits for the slide to end and then empties the list of durations, so the caller's next
        // takeAnimations hears just what its own actions start.
        loop().advance(CustomPickerView::kSlideDuration);
        takeAnimations();
        return sheet;
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(YearPickerTest, SheetOpensOnTheCurrentYearOfAWheelFrom1900) {
    auto sheet = std::make_shared<CustomPickerView>(ui::Rect{0, 0, 300, 0});
    ZRYearMonthPicker& wheel = *sheet->pricker();
    EXPECT_EQ(wheel.numberOfComponents(), 1);
    // 1900 to 2015 with both ends included is 2015 - 1900 + 1 = 116 rows, and the current year is
    // the last one, row 115.
    EXPECT_EQ(wheel.numberOfRowsInComponent(0), 116);
    EXPECT_EQ(wheel.selectedRowInComponent(0), 115);
    // The current month is kept and the day becomes the first.
    EXPECT_EQ(wheel.date(), dateOf(2015, 6, 1));
    EXPECT_EQ(rowText(wheel, 115), "2015年");
    wheel.selectRow(0, 0, false);
    // Both layout passes run after the selection so that the wheel can bring up the row views
    // around row 0 before one is read.
    sheet->layoutIfNeeded();
    wheel.layoutIfNeeded();
    EXPECT_EQ(rowText(wheel, 0), "1900年");

    // Layout as made (the width given), and the toolbar's items.
    EXPECT_EQ(sheet->backgroundView()->frame(), (ui::Rect{0, 0, 300, 0}));
    EXPECT_EQ(sheet->backgroundView()->backgroundColor(), ui::Color::black().withAlpha(0.2));
    EXPECT_EQ(sheet->pickView()->frame(), (ui::Rect{0, 0, 300, 210}));
    EXPECT_EQ(sheet->toolbar()->frame(), (ui::Rect{0, 0, 300, 44}));
    EXPECT_EQ(wheel.frame(), (ui::Rect{0, 44, 300, 180}));
    EXPECT_EQ(wheel.backgroundColor(), ui::Color::whiteColor());
    std::vector<std::string> titles;
    // Flexible spaces are written as a bar, which lets one comparison cover the order of the
    // buttons and the gaps between them.
    for (const auto& item : sheet->toolbar()->items()) titles.push_back(item->isFlexibleSpace() ? "|" : item->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"|", "取消", "|", "选择出生年份", "|", "存储", "|"}));
    const auto& title = sheet->toolbar()->items()[3];
    EXPECT_EQ(title->width(), 200);
    // The title is a toolbar item like the buttons, and being disabled keeps it from acting as
    // one.
    EXPECT_FALSE(title->isEnabled());
    EXPECT_EQ(sheet->toolbar()->items()[5]->tintColor(), VelloraColor::themeYellowColor());
    EXPECT_EQ(sheet->superview(), nullptr) << "not shown before present";
}

// The wheel marks the row that "存储" saves with a band of two lines around it, also after a turn,
// and the sheet's title is drawn as text, not in the colour of the buttons beside it.
TEST_F(YearPickerTest, TheBandMarksTheRowToBeSavedAndTheTitleReadsAsText) {
    auto sheet = presentedSheet(std::make_shared<SaveRecorder>());
    ZRYearMonthPicker& wheel = *sheet->pricker();
    // Row 115 is where the sheet opens and row 90 needs a real turn, so the band is checked at
    // rest and after moving.
    for (const std::int64_t row : {115, 90}) {
        SCOPED_TRACE(row);
        wheel.spinToRow(row, 0);
        // The spin needs time to settle, and the layout pass that follows updates the positions
        // compared below.
        loop().advance(1.0);
        window->layoutIfNeeded();
        const auto& band = wheel.selectionBand();
        ASSERT_EQ(band.size(), 2u);
        const auto chosen = wheel.viewForRow(row, 0);
        ASSERT_TRUE(chosen);
        // The row and the band are nested differently, so the row's rectangle is converted to the
        // wheel's coordinates before they are compared.
        const auto rowRect = chosen->convertRectTo(chosen->bounds(), &wheel);
        EXPECT_FALSE(band[0]->isHidden());
        EXPECT_EQ(band[0]->frame().width, wheel.width());
        const double centre = rowRect.y + rowRect.height / 2;
        EXPECT_LT(band[0]->frame().y, centre) << "the top line above the chosen row";
        EXPECT_GT(band[1]->frame().y, centre) << "the bottom line below it";
        // Measured from the top of the upper line to the bottom of the lower one, which equals the
        // row height of 34.
        EXPECT_NEAR(band[1]->frame().maxY() - band[0]->frame().y, 34.0, 0.01) << "one row high";
        EXPECT_NE(band[0]->backgroundColor(), ui::Color::whiteColor());
        EXPECT_EQ(wheel.subviews().back(), band[1]) << "drawn over the rows";
    }
    // Items 1 and 3 are the cancel button and the title, since flexible spaces take the even
    // positions.
    const auto& items = sheet->toolbar()->items();
    auto title = std::dynamic_pointer_cast<ui::Button>(items[3]->view());
    auto cancel = std::dynamic_pointer_cast<ui::Button>(items[1]->view());
    ASSERT_TRUE(title && cancel);
    EXPECT_NE(title->currentTitleColor(), cancel->currentTitleColor());
    // A title drawn in its own tint would look like something to tap.
    EXPECT_NE(title->currentTitleColor(), title->tintColor());
}

TEST_F(YearPickerTest, SaveAnswersTheYearOnTheWheelAndCancelTellsNobody) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> spinTo;  // a row, or none for an untouched wheel
        const char* button;
        // Empty when the delegate must not be called at all, as after a cancel.
        std::vector<std::string> saved;
    };
    const Case cases[] = {
        {"untouched", std::nullopt, "存储", {"2015"}},
        {"moved to 1990", 90, "存储", {"1990"}},
        {"moved to the first row", 0, "存储", {"1900"}},
        {"moved, then cancelled", 90, "取消", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<SaveRecorder>();
        auto sheet = presentedSheet(delegate);
        // An empty option leaves the wheel alone; row 0 is a real choice, which is why the field
        // is optional and has no special number for "none".
        if (c.spinTo) sheet->pricker()->spinToRow(*c.spinTo, 0);

        ASSERT_TRUE(ui::tapButton(*window, c.button));
        // Checked before the clock moves, so the delegate has been told by the time the tap
        // returns and not at the end of the slide.
        EXPECT_EQ(delegate->years, c.saved);
        // Slides down 2 points below the screen, the dim cleared at once, and leaves the window.
        EXPECT_EQ(takeAnimations(), std::vector<double>{0.5});
        // The frame already holds its end value while the slide runs: 568 + 2 = 570.
        EXPECT_EQ(sheet->frame(), (ui::Rect{0, 570, 320, 568}));
        EXPECT_EQ(sheet->backgroundView()->backgroundColor(), ui::Color::clear());
        // Just short of the 0.5 seconds the sheet is still in the window; the last millisecond
        // completes the slide and removes it.
        loop().advance(0.499);
        EXPECT_EQ(sheet->superview(), window.get());
        loop().advance(0.001);
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST_F(YearPickerTest, PresentSlidesUpIntoTheFrontWindowAndDismissOutsideAWindowDoesNothing) {
    auto sheet = std::make_shared<CustomPickerView>(ui::Rect{0, 0, 320, 0});
    // The sheet has not been presented, so there is no window to leave and no animation may start.
    sheet->dismiss(true);
    EXPECT_TRUE(takeAnimations().empty());

    // Created after the fixture's window and not made key, so the sheet must choose by order and
    // not by which window is key.
    auto front = std::make_shared<ui::Window>();
    sheet->present(false);
    EXPECT_EQ(sheet->superview(), front.get()) << "the last window";
    EXPECT_EQ(takeAnimations(), std::vector<double>{0.5}) << "animated whatever the argument";
    EXPECT_EQ(sheet->frame(), (ui::Rect{0, 0, 320, 568}));
    EXPECT_EQ(sheet->backgroundView()->frame(), (ui::Rect{0, 0, 320, 568}));
    // The panel sits at the bottom of the sheet: 568 - 210 = 358.
    EXPECT_EQ(sheet->pickView()->frame(), (ui::Rect{0, 358, 320, 210}));
    // Lets the slide finish before the sheet is taken out of the window.
    loop().advance(0.5);
    sheet->removeFromSuperview();
}

TEST_F(YearPickerTest, WheelKeepsSetDatesWithinItsYears) {
    struct Case {
        // Zero stands for no limit on that side.
        std::int64_t minimum, maximum;
        double date;
        // The selected row is -1 when the wheel has no rows.
        std::int64_t rows, row;
        // The year is clamped to the limits, the month is kept and the day becomes the first: 10
        // July 1850 turns into 1 July 1900.
        double expected;
    };
    // With no minimum, rows count from year 1, so 1990 is row 1989. With no maximum the years end
    // at 99999, giving 99999 - 1900 + 1 = 98100 rows, and 2500 is row 600. When the limits are the
    // wrong way round there are no rows, and the date takes the minimum's year, 2000.
    const Case cases[] = {
        {1900, 2015, dateOf(1850, 7, 10), 116, 0, dateOf(1900, 7, 1)},
        {1900, 2015, dateOf(2020, 3, 5), 116, 115, dateOf(2015, 3, 1)},
        {1900, 2015, dateOf(1990, 11, 20), 116, 90, dateOf(1990, 11, 1)},
        {0, 2015, dateOf(1990, 1, 1), 2015, 1989, dateOf(1990, 1, 1)},
        {1900, 0, dateOf(2500, 2, 2), 98100, 600, dateOf(2500, 2, 1)},
        {2000, 1990, dateOf(1995, 5, 5), 0, -1, dateOf(2000, 5, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum));
        auto wheel = std::make_shared<ZRYearMonthPicker>(ui::Rect{0, 0, 320, 180});
        // The limits are set before the date so that it is clamped against them.
        wheel->setMinimumYear(c.minimum);
        wheel->setMaximumYear(c.maximum);
        wheel->setDate(c.date);
        EXPECT_EQ(wheel->numberOfRowsInComponent(0), c.rows);
        EXPECT_EQ(wheel->selectedRowInComponent(0), c.row);
        EXPECT_EQ(wheel->date(), c.expected);
    }
    // Without a minimum the first row is the year 1.
    ZRYearMonthPicker open;
    EXPECT_EQ(open.yearFromRow(0), 1);
    EXPECT_EQ(open.rowFromYear(2015), 2014);
    // With neither limit set the years run from 1 to 99999, one row each.
    EXPECT_EQ(open.numberOfRowsInComponent(0), 99999);
}

TEST_F(YearPickerTest, APickMakesTheDateFirstOfJanuaryAndTellsTheDelegate) {
    auto recorder = std::make_shared<PickRecorder>();
    auto wheel = std::make_shared<ZRYearMonthPicker>(ui::Rect{0, 0, 320, 180});
    wheel->setMinimumYear(1900);
    wheel->setMaximumYear(2015);
    wheel->setYmdelegate(recorder);
    wheel->setDataSource(nullptr);  // ignored: the wheel answers for itself
    wheel->setDelegate(nullptr);
    // Set in August on purpose: the pick below has to bring the month back to January, whereas
    // setting a date keeps its month.
    wheel->setDate(dateOf(2001, 8, 8));
    EXPECT_TRUE(recorder->dates.empty()) << "setting a date tells nobody";
    wheel->spinToRow(50, 0);
    // Row 50 is 1900 + 50 = 1950, and the recorder hears of it exactly once.
    EXPECT_EQ(recorder->dates, std::vector<double>{dateOf(1950, 1, 1)});
    EXPECT_EQ(wheel->date(), dateOf(1950, 1, 1));
}

// The month column can stand on either side of the years. Its text is aligned towards the year
// column, left when the months are on the right and right when they are on the left.
TEST_F(YearPickerTest, MonthWheelBesideTheYears) {
    struct Case {
        bool yearFirst;
        std::int64_t yearComponent, monthComponent;
        ui::Rect monthLabel;
        ui::TextAlignment alignment;
    };
    const Case cases[] = {
        {true, 0, 1, {9, 0, 132, 45}, ui::TextAlignment::Left},
        {false, 1, 0, {0, 0, 141, 45}, ui::TextAlignment::Right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yearFirst ? "year first" : "month first");
        auto wheel = std::make_shared<ZRYearMonthPicker>(ui::Rect{0, 0, 320, 180});
        wheel->setMinimumYear(1900);
        wheel->setMaximumYear(2015);
        wheel->setHasMonth(true);
        wheel->setYearFirst(c.yearFirst);
        wheel->setDate(dateOf(1990, 11, 20));
        wheel->layoutIfNeeded();
        EXPECT_EQ(wheel->numberOfComponents(), 2);
        EXPECT_EQ(wheel->yearComponent(), c.yearComponent);
        EXPECT_EQ(wheel->numberOfRowsInComponent(c.monthComponent), 12);
        // Month rows count from zero, so November is row 10, and 1990 is row 90 as on the single
        // wheel.
        EXPECT_EQ(wheel->selectedRowInComponent(c.monthComponent), 10);
        EXPECT_EQ(wheel->selectedRowInComponent(c.yearComponent), 90);
        EXPECT_EQ(wheel->rowSizeForComponent(c.yearComponent), (ui::Size{76, 34}));
        EXPECT_EQ(wheel->rowSizeForComponent(c.monthComponent), (ui::Size{150, 34}));
        auto month = std::dynamic_pointer_cast<ui::Label>(wheel->viewForRow(10, c.monthComponent));
        ASSERT_TRUE(month);
        EXPECT_EQ(month->text(), "十一月");
        EXPECT_EQ(month->textAlignment(), c.alignment);
        // Only the size of the expected rectangle is compared, since bounds do not tell where the
        // label lies in its row.
        EXPECT_EQ(month->bounds().size(), c.monthLabel.size());
        EXPECT_EQ(rowText(*wheel, 90, c.yearComponent), "1990年");
    }
    // Without the month wheel the year wheel is the only one, whatever yearFirst was set to.
    ZRYearMonthPicker single;
    single.setYearFirst(false);
    // With one column there is no order to choose, so the setting has no effect and the years stay
    // first.
    EXPECT_TRUE(single.yearFirst());
    EXPECT_EQ(single.numberOfComponents(), 1);
}

}  // namespace year_picker_test
