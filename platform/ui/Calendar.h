#pragma once
// Dates on the main run loop's clock (virtual under test), in the Gregorian calendar and the
// process's time zone. A date is seconds since 1970.
#include <string>
#include <vector>

namespace ui {

struct DateComponents {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    // The main run loop's now.
    static double now();
    static int currentYear();
    static DateComponents components(double date);
    static int yearOfDate(double date);
    static int monthOfDate(double date);
    // Midnight at the start of the day; out-of-range months and days roll over.
    static double dateFromComponents(const DateComponents& components);
    // "一月" … "十二月".
    static const std::vector<std::string>& monthSymbols();
    // The year as written by the pattern "y": "1990", "2027".
    static std::string yearString(double date);
};

}  // namespace ui
