/*
 * Checks text helpers: hashing, hex parsing, an email check, Base64, unique identifiers and
 * cutting by UTF-16 units. Most tests compare fixed inputs with known answers. The email check is
 * also compared with a regular expression on random short texts, and then given long input to show
 * that its time does not explode.
 */
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Expand.h"

namespace expand_test {

// The length is counted in UTF-16 units but applied to UTF-8 bytes. For ASCII the two agree and
// the whole text is hashed.
TEST(ExpandTest, MD5HashHashesTheUtf16LengthPrefix) {
    EXPECT_EQ(Expand::MD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Expand::MD5Hash("123456"), "e10adc3949ba59abbe56e057f20f883e");
    // Two three-byte characters: only the first two UTF-8 bytes are hashed.
    const std::string zh = "\xE5\x8C\x96\xE5\xAD\xA6";  // 化学
    EXPECT_EQ(Expand::MD5Hash(zh), Expand::MD5Hash(zh.substr(0, 2)));
    EXPECT_NE(Expand::MD5Hash(zh), Expand::MD5Hash(zh.substr(0, 3)));
}

// No text and empty text give 1, while text with no leading hex digit gives 0. Parsing skips
// leading spaces and stops at the first other character, so "1g" is 1. Larger values stop at
// 4294967295, the highest 32-bit number.
TEST(ExpandTest, HexFromString) {
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> cases = {
        {std::nullopt, 1},
        {"", 1},
        {"F7CB0D", 16239373},
        {"0x10", 16},
        {"0X1f", 31},
        {"zz", 0},
        {"1g", 1},
        {"  ff", 255},
        {"ffffffff", 4294967295},
        {"1ffffffff", 4294967295},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(Expand::HexFromString(in), want) << (in ? *in : "(none)");
}

TEST(ExpandTest, EmailPattern) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"student@example.com", true},
        {"Student@example.com", true},  // only the first character may be a capital
        {"stUdent@example.com", false},
        {"a.b-c_d@mail.example.com", true},
        {"ab@example.c", false},       // final part of one letter
        {"ab@example.abcdef", false},  // six letters
        {"ab@example.com.cn", true},
        {"ab@example.com.cnn", true},  // "example.com" then ".cnn"
        {"ab@example.com.cnnnnn", false},
        {"abexample.com", false},
        {"a..b@example.com", false},
        {"ab@example..com", false},
        {"ab.@example.com", false},
        {"_x@example.org", true},
        {"\xE5\x8C\x96x@example.org", true},  // a non-ASCII letter first
        {"\xE3\x80\x85"
         "a@b.com",
         true},  // U+3005, a modifier letter
        {"\xE3\x80\x87"
         "a@b.com",
         true},  // U+3007, a letter number
        {"\xF0\x9F\x98\x80"
         "a@b.com",
         false},  // an emoji is no letter
        {"\xC3\x97"
         "a@b.com",
         false},  // U+00D7, a symbol
        {"\xD9\xA3"
         "a@b.com",
         true},  // U+0663, an Arabic-Indic digit
        {"ab@example.com ", false},
        {"", false},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(Expand::isMatcEmailWithString(in), want) << in;
    EXPECT_FALSE(Expand::isMatcEmailWithString(std::nullopt));
}

TEST(ExpandTest, EmailCheckAgreesWithThePatternOnShortAsciiTexts) {
    const std::regex pattern(
        R"(^\w([a-z0-9]*[-_\.]?[a-z0-9]+)*@([a-z0-9]*[-_\.]?[a-z0-9]+)+[\.][a-z]{2,5}([\.][a-z]{1,2})?$)");
    // The at sign and the dot are repeated so that more of the random texts resemble addresses.
    const std::string alphabet = "abcA1._-@@..";
    // The fixed seed gives the same texts on every run, so a mismatch can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        // Lengths run from 1 to 14, short enough for the backtracking expression to finish.
        const int len = 1 + static_cast<int>(rng() % 14);
        for (int k = 0; k < len; ++k) s += alphabet[rng() % alphabet.size()];
        ASSERT_EQ(Expand::isMatcEmailWithString(s), std::regex_match(s, pattern)) << s;
    }
}

TEST(ExpandTest, EmailCheckIsLinearOnBacktrackingInput) {
    // Thirty "a" and a "!" make a backtracking matcher take minutes; ours answers at once.
    std::string evil(30, 'a');
    evil += '!';
    EXPECT_FALSE(Expand::isMatcEmailWithString(evil));
    // No time limit is set here: a slow matcher would show as a test that hangs.
    std::string longDomain = "a@" + std::string(200000, 'a') + "!";
    EXPECT_FALSE(Expand::isMatcEmailWithString(longDomain));
}

TEST(ExpandTest, Base64Padding) {
    EXPECT_EQ(Expand::base64Encoding(""), "");
    EXPECT_EQ(Expand::base64Encoding("f"), "Zg==");
    EXPECT_EQ(Expand::base64Encoding("fo"), "Zm8=");
    EXPECT_EQ(Expand::base64Encoding("foo"), "Zm9v");
    // The explicit length keeps the zero byte in the string. The 24 bits split into 63, 48, 0 and
    // 16, which are "/", "w", "A" and "Q".
    EXPECT_EQ(Expand::base64Encoding(std::string("\xff\x00\x10", 3)), "/wAQ");
}

TEST(ExpandTest, GuidForm) {
    const auto a = Expand::GUID();
    const auto b = Expand::GUID();
    EXPECT_NE(a, b);
    ASSERT_EQ(a.size(), 36u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The hyphens split the 32 upper-case hex digits into groups of 8, 4, 4, 4 and 12.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(a[i], '-');
        } else {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(a[i])) || (a[i] >= 'A' && a[i] <= 'F')) << a;
        }
    }
}

TEST(Utf16Test, Ranges) {
    const std::string s = "a\xE5\x8C\x96\xF0\x9F\x98\x80z";  // a 化 😀 z
    // The emoji takes two units and the others one each: 1 + 1 + 2 + 1 = 5.
    EXPECT_EQ(text::utf16Length(s), 5u);
    EXPECT_EQ(text::substringUtf16(s, 1, 1), "\xE5\x8C\x96");
    EXPECT_EQ(text::substringUtf16(s, 2, 2), "\xF0\x9F\x98\x80");
    // A length past the end is cut to what is left.
    EXPECT_EQ(text::substringUtf16(s, 4, 10), "z");
}

}  // namespace expand_test
