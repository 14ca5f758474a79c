#pragma once
class ZRYearMonthPicker;

// Hears each pick on a ZRYearMonthPicker.
class ZRYearMonthPickerDeletage {
public:
    virtual ~ZRYearMonthPickerDeletage() = default;
    virtual void YearMonthPickerDidChangeDate(ZRYearMonthPicker& /*picker*/) {}
};
