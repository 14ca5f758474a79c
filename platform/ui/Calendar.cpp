/*
 * Converts between seconds since 1970 and local calendar days through the C library's localtime_r
 * and mktime. The year and month helpers go through components, so they share its time zone and
 * rounding.
 */
#include "platform/ui/Calendar.h"

#include <cmath>
#include <ctime>

#include "platform/foundation/RunLoop.h"

namespace ui {

double Calendar::now() { return foundation::RunLoop::main().wallNow(); }

DateComponents Calendar::components(double date) {
    // Floor, not a bare cast, which would round toward zero: -0.5 must become second -1, before
    // 1970.
    const auto t = static_cast<std::time_t>(std::floor(date));
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int Calendar::currentYear() { return components(now()).year; }

int Calendar::yearOfDate(double date) { return components(date).year; }

int Calendar::monthOfDate(double date) { return components(date).month; }

double Calendar::dateFromComponents(const DateComponents& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    // A negative value lets mktime find out whether daylight saving time applies on that day.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

const std::vector<std::string>& Calendar::monthSymbols() {
    static const std::vector<std::string> names{"一月", "二月", "三月", "四月", "五月",   "六月",
                                                "七月", "八月", "九月", "十月", "十一月", "十二月"};
    return names;
}

std::string Calendar::yearString(double date) { return std::to_string(yearOfDate(date)); }

}  // namespace ui
