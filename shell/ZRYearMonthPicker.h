#pragma once
// A wheel of years, with an optional wheel of months beside it; its own data source and
// delegate. The year wheel runs from `minimumYear` (0: from year 1) to `maximumYear` (0: to year
// 99999), one row per year written "%d年". Setting a date selects its year, kept within the
// limits (and its month); a pick on the wheel makes `date` 1 January of the selected year and
// tells `ymdelegate`. Dates are seconds since 1970 in ui::Calendar.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/PickerView.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRYearMonthPickerDeletage.h"

class ZRYearMonthPicker : public ui::PickerView, private ui::PickerViewDataSource, private ui::PickerViewDelegate {
public:
    static constexpr std::int32_t kLastYearWithoutMaximum = 99999;
    static constexpr double kRowHeight = 34;
    static constexpr double kRowViewHeight = 45;
    static constexpr double kYearWidthBesideMonths = 76;
    static constexpr double kMonthWidth = 150;

    explicit ZRYearMonthPicker(const ui::Rect& frame = {});

    using ui::PickerView::numberOfRowsInComponent;
    using ui::PickerView::viewForRow;

    // The picker is its own data source and delegate: other ones are ignored.
    void setDataSource(ui::WeakRef<ui::PickerViewDataSource> dataSource) override;
    void setDelegate(ui::WeakRef<ui::PickerViewDelegate> delegate) override;

    ZRYearMonthPickerDeletage* ymdelegate() const { return ymdelegate_.get(); }
    void setYmdelegate(ui::WeakRef<ZRYearMonthPickerDeletage> ymdelegate) { ymdelegate_ = ymdelegate; }

    std::int64_t minimumYear() const { return minimumYear_; }
    void setMinimumYear(std::int64_t year);
    std::int64_t maximumYear() const { return maximumYear_; }
    void setMaximumYear(std::int64_t year);
    // Always true without the month wheel: the year wheel is then the only one.
    bool yearFirst() const { return yearFirst_ || !hasMonth_; }
    void setYearFirst(bool yearFirst);
    bool hasMonth() const { return hasMonth_; }
    void setHasMonth(bool hasMonth);
    // The month names, January first.
    const std::vector<std::string>& monthStrings() const;
    std::int64_t yearComponent() const { return yearFirst() ? 0 : 1; }
    std::int64_t monthComponent() const { return yearFirst() ? 1 : 0; }

    double date() const { return date_; }
    // Selects the date's year (kept within the limits) and month, without animation; `date`
    // becomes the first day of that month.
    void setDate(double date);

    std::int64_t rowFromYear(std::int32_t year) const;
    std::int32_t yearFromRow(std::uint64_t row) const;

private:
    std::int64_t firstYear() const { return minimumYear_ != 0 ? minimumYear_ : 1; }
    std::int64_t lastYear() const { return maximumYear_ != 0 ? maximumYear_ : kLastYearWithoutMaximum; }

    std::int64_t numberOfComponentsInPickerView(ui::PickerView& picker) override;
    std::int64_t numberOfRowsInComponent(ui::PickerView& picker, std::int64_t component) override;
    double widthForComponent(ui::PickerView& picker, std::int64_t component) override;
    double rowHeightForComponent(ui::PickerView& picker, std::int64_t component) override;
    ui::ViewPtr viewForRow(ui::PickerView& picker, std::int64_t row, std::int64_t component,
                           ui::ViewPtr reusing) override;
    void didSelectRow(ui::PickerView& picker, std::int64_t row, std::int64_t component) override;

    ui::WeakRef<ZRYearMonthPickerDeletage> ymdelegate_;
    std::int64_t minimumYear_ = 0;
    std::int64_t maximumYear_ = 0;
    bool yearFirst_ = true;
    bool hasMonth_ = false;
    double date_ = 0;
};
