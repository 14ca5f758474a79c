// The problem types read from the package and the request number made of a chosen id.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/ProblemTypes.h"
#include "tests/support/ProblemFormFixture.h"

namespace supporttest {
namespace problem_types_test {

// Covers two steps joined by a JSON id: reading a packaged list into matching names and ids, then
// turning one id into a number within given bounds. The reading test puts text under a resource
// name with setPackageFile and calls read afterwards, replacing the text between reads. The number
// cases pass one parsed id through a 32-bit and a 64-bit range, so that clamping shows apart from
// scanning.
class ProblemTypesTest : public ProblemFormTest {
protected:
    ProblemFormViewController* form() const override { return nullptr; }
};

TEST_F(ProblemTypesTest, EntriesWithoutANameOrAnIdAreSkippedAndABadFileGivesNone) {
    // Three of the eight entries survive. A missing or null name, a missing id, an id that is an
    // object and an element that is no object at all drop out, while ids may be strings or
    // numbers.
    setPackageFile("types", R"([{"name": "甲", "id": "1"}, {"id": "2"}, {"name": "乙"}, 7,
                               {"name": null, "id": "3"}, {"name": "丙", "id": {"x": 1}},
                               {"name": "丁", "id": 4}, {"name": "戊", "id": " 05"}])");
    const auto list = ProblemTypes::read("types");
    EXPECT_EQ(list.names, (std::vector<std::string>{"甲", "丁", "戊"}));
    // Names and ids are matched by index, so the counts must agree before the elements are read.
    ASSERT_EQ(list.ids.size(), 3u);
    EXPECT_EQ(ProblemTypes::idText(list.ids[0]), "1");
    EXPECT_EQ(ProblemTypes::idText(list.ids[1]), "4");
    // The text keeps its blank and leading zero; the id is not normalised on reading.
    EXPECT_EQ(ProblemTypes::idText(list.ids[2]), " 05");

    // Empty text, an array without its closing bracket, and valid JSON whose top level is an
    // object instead of an array.
    for (const char* bad : {"", "[{\"name\": \"甲\", \"id\": 1}", R"({"name": "甲", "id": 1})"}) {
        setPackageFile("types", bad);
        EXPECT_TRUE(ProblemTypes::read("types").names.empty()) << bad;
    }
    EXPECT_TRUE(ProblemTypes::read("missing").ids.empty());
}

struct NumberCase {
    const char* json;  // the id as it stands in the file
    std::int64_t int32;
    std::int64_t int64;
};

class RequestNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(RequestNumberTest, IdsBecomeNumbersByCheckedScanning) {
    const records::JsonValue id(nlohmann::json::parse(GetParam().json));
    constexpr auto min32 = std::numeric_limits<std::int32_t>::min(), max32 = std::numeric_limits<std::int32_t>::max();
    constexpr auto min64 = std::numeric_limits<std::int64_t>::min(), max64 = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(ProblemTypes::requestNumber(id, min32, max32), GetParam().int32);
    EXPECT_EQ(ProblemTypes::requestNumber(id, min64, max64), GetParam().int64);
}

constexpr std::int64_t kMax32 = 2147483647, kMin32 = -2147483648LL;
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max(),
                       kMin64 = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(Ids, RequestNumberTest,
                         ::testing::Values(NumberCase{R"("3")", 3, 3}, NumberCase{R"("  \t-12abc")", -12, -12},
                                           NumberCase{R"("+7")", 7, 7}, NumberCase{R"("abc")", 0, 0},
                                           NumberCase{R"("")", 0, 0}, NumberCase{R"("- 5")", 0, 0},
                                           NumberCase{R"("2147483648")", kMax32, 2147483648LL},
                                           NumberCase{R"("-2147483649")", kMin32, -2147483649LL},
                                           NumberCase{R"("99999999999999999999")", kMax32, kMax64},
                                           NumberCase{R"("-9223372036854775808")", kMin32, kMin64},
                                           NumberCase{R"("-99999999999999999999")", kMin32, kMin64},
                                           NumberCase{"5", 5, 5}, NumberCase{"-5", -5, -5}, NumberCase{"3.9", 3, 3},
                                           NumberCase{"1e30", kMax32, kMax64},
                                           NumberCase{"18446744073709551615", kMax32, kMax64}, NumberCase{"null", 0, 0},
                                           NumberCase{"true", 0, 0}));

}  // namespace problem_types_test
}  // namespace supporttest
