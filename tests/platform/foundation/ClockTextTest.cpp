/*
 * Checks the text made from a number of seconds, for ordinary times and for values that are no
 * time at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/ClockText.h"

namespace clock_text_test {

TEST(ClockTextTest, MinutesUnderAnHourHoursFromAnHourNeverWrapped) {
    // Fractions are cut, not rounded, so 3599.99 stays "59:59". For 5025.7, one hour leaves
    // 1425.7, 23 minutes leave 45.7, and the text is "1:23:45".
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},        {59, "00:59"},       {60, "01:00"},         {65, "01:05"},       {3599, "59:59"},
        {3599.99, "59:59"},  {3600, "1:00:00"},   {3725, "1:02:05"},     {5025.7, "1:23:45"}, {43200, "12:00:00"},
        {46800, "13:00:00"}, {90000, "25:00:00"}, {360000, "100:00:00"}, {-5, "00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(foundation::clockText(c.seconds), c.text) << c.seconds;
}

TEST(ClockTextTest, ValuesThatAreNotTimesReadAsZero) {
    EXPECT_EQ(foundation::clockText(std::nan("")), "00:00");
    EXPECT_EQ(foundation::clockText(std::numeric_limits<double>::infinity()), "00:00");
    EXPECT_EQ(foundation::clockText(-std::numeric_limits<double>::infinity()), "00:00");
}

}  // namespace clock_text_test
