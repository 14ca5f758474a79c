/*
 * Maps years to wheel rows by their distance from the first year and answers the wheel's questions
 * about counts, sizes and labels from that mapping. The limits, the order of the wheels and the
 * month switch all feed these answers, so each of their setters reloads the wheels; none of them
 * changes the stored date. The date changes in two places: setDate(), which moves the wheels to
 * match, and didSelectRow(), which reads the year back from its wheel.
 */
#include "shell/ZRYearMonthPicker.h"

#include <algorithm>
#include <memory>

#include "platform/ui/Calendar.h"
#include "platform/ui/Label.h"

ZRYearMonthPicker::ZRYearMonthPicker(const ui::Rect& frame) : PickerView(frame) {
    // The base versions are named on purpose: this class's own overrides ignore their argument, so
    // an unqualified call would leave the wheel without a source.
    PickerView::setDataSource(static_cast<ui::PickerViewDataSource*>(this));
    PickerView::setDelegate(static_cast<ui::PickerViewDelegate*>(this));
}

void ZRYearMonthPicker::setDataSource(ui::WeakRef<ui::PickerViewDataSource>) {}
void ZRYearMonthPicker::setDelegate(ui::WeakRef<ui::PickerViewDelegate>) {}

void ZRYearMonthPicker::setMinimumYear(std::int64_t year) {
    minimumYear_ = year;
    reloadAllComponents();
}

void ZRYearMonthPicker::setMaximumYear(std::int64_t year) {
    maximumYear_ = year;
    reloadAllComponents();
}

void ZRYearMonthPicker::setYearFirst(bool yearFirst) {
    yearFirst_ = yearFirst;
    reloadAllComponents();
}

void ZRYearMonthPicker::setHasMonth(bool hasMonth) {
    hasMonth_ = hasMonth;
    reloadAllComponents();
}

const std::vector<std::string>& ZRYearMonthPicker::monthStrings() const { return ui::Calendar::monthSymbols(); }

void ZRYearMonthPicker::setDate(double date) {
    const ui::DateComponents parts = ui::Calendar::components(date);
    std::int64_t year = parts.year;
    // A limit of 0 means none. With a minimum of 1990, a date in 1985 selects 1990, row 0, and
    // keeps its month.
    if (minimumYear_ != 0 && year < minimumYear_)
        year = minimumYear_;
    else if (maximumYear_ != 0 && year > maximumYear_)
        year = maximumYear_;
    // Months count from 1 and rows from 0, so March is row 2.
    if (hasMonth_) selectRow(parts.month - 1, monthComponent(), false);
    selectRow(rowFromYear(static_cast<std::int32_t>(year)), yearComponent(), false);
    date_ = ui::Calendar::dateFromComponents({static_cast<int>(year), parts.month, 1});
}

// With a minimum of 1990, the year 2000 is row 10; without one it is row 1999, as row 0 is then
// year 1. yearFromRow() is the inverse, and both must use the same first year.
std::int64_t ZRYearMonthPicker::rowFromYear(std::int32_t year) const { return year - firstYear(); }

std::int32_t ZRYearMonthPicker::yearFromRow(std::uint64_t row) const {
    return static_cast<std::int32_t>(firstYear() + static_cast<std::int64_t>(row));
}

std::int64_t ZRYearMonthPicker::numberOfComponentsInPickerView(ui::PickerView&) { return hasMonth_ ? 2 : 1; }

std::int64_t ZRYearMonthPicker::numberOfRowsInComponent(ui::PickerView&, std::int64_t component) {
    if (component == monthComponent() && hasMonth_) return static_cast<std::int64_t>(monthStrings().size());
    // A maximum below the minimum leaves the wheel empty.
    return std::max<std::int64_t>(0, rowFromYear(static_cast<std::int32_t>(lastYear())) + 1);
}

double ZRYearMonthPicker::widthForComponent(ui::PickerView&, std::int64_t component) {
    if (!hasMonth_) return width();
    return component == yearComponent() ? kYearWidthBesideMonths : kMonthWidth;
}

double ZRYearMonthPicker::rowHeightForComponent(ui::PickerView&, std::int64_t) { return kRowHeight; }

ui::ViewPtr ZRYearMonthPicker::viewForRow(ui::PickerView& picker, std::int64_t row, std::int64_t component,
                                          ui::ViewPtr) {
    const double wheelWidth = widthForComponent(picker, component);
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(24));
    label->setShadowColor(ui::Color::whiteColor());
    label->setShadowOffset({0, 0.1});
    if (hasMonth_ && component == monthComponent()) {
        const auto& months = monthStrings();
        // The remainder keeps the index within the names: with twelve of them, row 12 is January
        // again.
        label->setText(months[static_cast<std::size_t>(row) % months.size()]);
        // Month names lean towards the year wheel: right-aligned and ending 9 points short of the
        // edge when months stand first, left-aligned and starting 9 points in when they stand
        // second.
        if (component == 0) {
            label->setTextAlignment(ui::TextAlignment::Right);
            label->setFrame({0, 0, wheelWidth - 9, kRowViewHeight});
        } else {
            label->setTextAlignment(ui::TextAlignment::Left);
            label->setFrame({9, 0, wheelWidth - 18, kRowViewHeight});
        }
    } else {
        label->setText(std::to_string(yearFromRow(static_cast<std::uint64_t>(row))) + "年");
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFrame({0, 0, wheelWidth, kRowViewHeight});
    }
    return label;
}

void ZRYearMonthPicker::didSelectRow(ui::PickerView&, std::int64_t, std::int64_t) {
    // Whichever wheel moved, the year wheel is read. A negative row counts as row 0, the first
    // year.
    const std::int64_t row = selectedRowInComponent(yearComponent());
    const std::int32_t year = yearFromRow(static_cast<std::uint64_t>(std::max<std::int64_t>(0, row)));
    date_ = ui::Calendar::dateFromComponents({year, 1, 1});
    // Told last, so that the delegate already finds the new value in date().
    if (auto* d = ymdelegate_.get()) d->YearMonthPickerDidChangeDate(*this);
}
