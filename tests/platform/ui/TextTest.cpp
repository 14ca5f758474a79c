#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/platform/ui/UiFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Expand.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/FontEngine.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

namespace text_test {

using namespace ui;

class TextTest : public uitest::UiTest {};

std::vector<std::string> lineTexts(const std::string& text, const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& l : layout.lines) out.push_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

TEST_F(TextTest, MixedChineseAndLatinWrapsAtAWidth) {
    const std::string text = "本课程的缓存功能仅在Vellora开放使用";
    // The packaged font at 12 points: Chinese characters 12 wide, "Vellora" 37.529296875; lines 15.
    const Font font = Font::systemFont(12);
    const double vellora = 37.529296875;
    EXPECT_EQ(TextMeasure::singleLineSize("Vellora", font).width, vellora);
    const TextLayout l = TextMeasure::layout(text, font, 96);
    EXPECT_EQ(lineTexts(text, l), (std::vector<std::string>{"本课程的缓存功能", "仅在Vellora开放", "使用"}));
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[0].width, 96);
    EXPECT_EQ(l.lines[1].width, 2 * 12 + vellora + 2 * 12);
    EXPECT_EQ(l.lines[2].width, 24);
    EXPECT_EQ(l.size, (Size{96, 45}));
    EXPECT_EQ(TextMeasure::singleLineSize(text, font), (Size{14 * 12 + vellora, 15}));
}

TEST_F(TextTest, WrappingRules) {
    struct Case {
        const char* text;
        double width;
        int maxLines;
        LineBreakMode mode;
        std::vector<std::string> lines;
        const char* widest;  // the line whose width (measured alone) is the text's
    };
    // Wide characters 10, the letters of the packaged font 2.6 ("i") to 5.9 ("h"); lines 12.
    const Font font = Font::systemFont(10);
    const Case cases[] = {
        {"hello world foo", 60, 0, LineBreakMode::WordWrap, {"hello world ", "foo"}, "hello world"},
        {"hello world", 0, 0, LineBreakMode::WordWrap, {"hello world"}, "hello world"},
        {"abcdefghij", 22, 0, LineBreakMode::WordWrap, {"abcd", "efgh", "ij"}, "abcd"},
        {"ab cdefgh", 22, 0, LineBreakMode::WordWrap, {"ab ", "cdef", "gh"}, "cdef"},
        {"ab cdefgh", 22, 0, LineBreakMode::CharWrap, {"ab c", "defg", "h"}, "defg"},
        {"第一行\n第二行\n", 0, 0, LineBreakMode::WordWrap, {"第一行", "第二行"}, "第一行"},
        {"一二三四五六", 20, 2, LineBreakMode::WordWrap, {"一二", "三四"}, "一二"},
        {"宽", 5, 0, LineBreakMode::WordWrap, {"宽"}, "宽"},
        // Closing punctuation never starts a line, opening punctuation never ends one.
        {"火柴梗实验很直观。", 80, 0, LineBreakMode::WordWrap, {"火柴梗实验很直", "观。"}, "火柴梗实验很直"},
        {"一二三「四五」", 40, 0, LineBreakMode::WordWrap, {"一二三", "「四五」"}, "「四五」"},
        {"一二三「四五」", 40, 0, LineBreakMode::CharWrap, {"一二三「", "四五」"}, "一二三「"},
        {"", 100, 0, LineBreakMode::WordWrap, {}, ""},
        {"a\xCC\x81"
         "b",
         0,
         0,
         LineBreakMode::WordWrap,
         {"a\xCC\x81"
          "b"},
         "ab"},  // combining accent
    };
    for (const auto& c : cases) {
        const TextLayout l = TextMeasure::layout(c.text, font, c.width, c.maxLines, c.mode);
        EXPECT_EQ(lineTexts(c.text, l), c.lines) << c.text;
        EXPECT_EQ(l.size, (Size{TextMeasure::singleLineSize(c.widest, font).width, 12.0 * c.lines.size()})) << c.text;
    }
    EXPECT_TRUE(TextMeasure::layout("一二三四五六", font, 20, 2).truncated);
    EXPECT_EQ(TextMeasure::boundingRect("一二三四五六", font, {20, 30}), (Rect{0, 0, 20, 24}));
}

// What a line shows: its text less the cut, an ellipsis in the cut's place.
std::string shown(const std::string& text, const TextLine& l) {
    if (!l.isCut()) return text.substr(l.begin, l.end - l.begin);
    return text.substr(l.begin, l.cutBegin - l.begin) + (l.ellipsis ? "…" : "") +
           text.substr(l.cutEnd, l.end - l.cutEnd);
}

TEST_F(TextTest, TheLastKeptLineShowsWhatFitsAsTheModeSays) {
    // Four wide characters (and "…") of 10 points to a line of 45; the rest of the paragraph is
    // what the last line may show.
    const std::string text = "一二三四五六七八九十一二三四五\n六七";
    const Font font = Font::systemFont(10);
    struct Case {
        LineBreakMode mode;
        std::string last;
    };
    const Case cases[] = {
        {LineBreakMode::WordWrap, "五六七八"},      {LineBreakMode::CharWrap, "五六七八"},
        {LineBreakMode::Clip, "五六七八"},          {LineBreakMode::TruncatingTail, "五六七…"},
        {LineBreakMode::TruncatingHead, "…三四五"}, {LineBreakMode::TruncatingMiddle, "五…四五"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const TextLayout l = TextMeasure::layout(text, font, 45, 2, c.mode);
        ASSERT_EQ(l.lines.size(), 2u);
        EXPECT_TRUE(l.truncated);
        EXPECT_EQ(shown(text, l.lines[0]), "一二三四");
        EXPECT_EQ(shown(text, l.lines[1]), c.last);
        EXPECT_EQ(l.lines[1].width, TextMeasure::singleLineSize(c.last, font).width);
        EXPECT_LE(l.lines[1].width, 45);
    }
    // A text that fits is not cut; a width below the ellipsis's shows nothing of the line.
    EXPECT_FALSE(TextMeasure::layout("一二", font, 45, 1, LineBreakMode::TruncatingTail).lines[0].isCut());
    const TextLayout narrow = TextMeasure::layout("一二三", font, 5, 1, LineBreakMode::TruncatingTail);
    EXPECT_EQ(shown("一二三", narrow.lines[0]), "");
    EXPECT_EQ(narrow.lines[0].width, 0);
}

TEST_F(TextTest, LabelSizing) {
    auto title = std::make_shared<Label>(Rect{10, 15, 300, 0});
    title->setFont(Font::systemFont(14));
    title->setNumberOfLines(2);
    title->setText("氧化还原反应的基本概念与规律以及在生活中的应用实例");  // 25 × 14 = 350 on one line
    title->sizeToFit();
    EXPECT_EQ(title->frame(), (Rect{10, 15, 294, 34})) << "wraps at its width, keeps its origin";

    auto count = std::make_shared<Label>(Rect{5, 5, 0, 0});
    count->setFont(Font::systemFont(9));
    count->setText("/12:30");
    count->sizeToFit();
    EXPECT_EQ(count->frame(), (Rect{5, 5, 26, 11})) << "25.6 wide, rounded up to whole points";

    auto empty = std::make_shared<Label>(Rect{1, 1, 50, 50});
    empty->sizeToFit();
    EXPECT_EQ(empty->frame(), (Rect{1, 1, 0, 0}));

    // A larger font on part of the text makes that line taller.
    AttributedString mixed("12 videos");
    mixed.addFont(Font::systemFont(20), 0, 2);
    count->setAttributedText(mixed);
    EXPECT_EQ(count->intrinsicContentSize(),
              TextMeasure::roundedUp({TextMeasure::singleLineSize("12", Font::systemFont(20)).width +
                                          TextMeasure::singleLineSize(" videos", Font::systemFont(9)).width,
                                      24}));
}

TEST_F(TextTest, LaterAttributeRangesOverrideEarlierOnes) {
    const Color yellow = Color::rgb255(247, 203, 13);
    const Color grey = Color::rgb255(153, 153, 153);
    AttributedString s("12个视频");
    EXPECT_EQ(s.length(), 5u);
    EXPECT_TRUE(s.addColor(grey, 0, 5));
    EXPECT_TRUE(s.addColor(yellow, 0, 2));
    EXPECT_TRUE(s.addUnderline(1, 1, 2));
    EXPECT_TRUE(s.addColor(Color::black(), 4, 1));
    EXPECT_TRUE(s.addColor(Color::red(), 5, 0)) << "an empty range at the end is accepted";
    EXPECT_FALSE(s.addColor(Color::red(), 3, 3));
    EXPECT_FALSE(s.addColor(Color::red(), 6, 0));

    using Run = AttributedString::Run;
    auto attrs = [](std::optional<Color> c, std::optional<int> u) {
        TextAttributes a;
        a.color = c;
        a.underline = u;
        return a;
    };
    EXPECT_EQ(s.runs(), (std::vector<Run>{{0, 1, attrs(yellow, {})},
                                          {1, 1, attrs(yellow, 1)},
                                          {2, 1, attrs(grey, 1)},
                                          {3, 1, attrs(grey, {})},
                                          {4, 1, attrs(Color::black(), {})}}));

    // Ranges count UTF-16 units: an emoji takes two.
    AttributedString emoji("a😀b");
    EXPECT_EQ(emoji.length(), 4u);
    EXPECT_TRUE(emoji.addColor(yellow, 3, 1));
    EXPECT_EQ(emoji.attributesAt(3).color, yellow);
    EXPECT_EQ(emoji.attributesAt(2).color, std::nullopt);

    // A label fills in its own font and colour where the text sets none; a new text drops the ranges.
    Label label;
    label.setTextColor(grey);
    label.setAttributedText(s);
    const auto runs = label.styledRuns();
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[3].attributes.font, Font::systemFont(17));
    EXPECT_EQ(runs[3].attributes.underline, 0);
    label.setText("12个视频");
    EXPECT_FALSE(label.attributedText().has_value());
    ASSERT_EQ(label.styledRuns().size(), 1u);
    EXPECT_EQ(label.styledRuns()[0].attributes.color, grey);
}

// The advances listed ahead of the font engine (what the first screen's texts are measured with
// while the engine is made on a thread) are the engine's own, character by character.
TEST_F(TextTest, AdvancesKnownAheadAreTheFontEnginesOwn) {
    FontEngine* engine = FontEngine::shared();
    ASSERT_NE(engine, nullptr);
    const auto file = foundation::Bundle::readResource("font_advances", "json");
    ASSERT_TRUE(file.has_value());
    const auto json = nlohmann::json::parse(*file);
    int listed = 0;
    for (const auto& entry : json.at("fonts")) {
        const Font font{"System", entry.at("size").get<double>(), entry.value("bold", false)};
        for (const auto& [character, advance] : entry.at("advances").items()) {
            std::size_t pos = 0;
            const char32_t cp = text::decodeUtf8(character, pos);
            const int measured = FontEngine::Measuring(*engine).advance(cp, font);
            EXPECT_EQ(advance.get<int>(), measured) << font.description() << ": \"" << character << "\": " << measured;
            EXPECT_EQ(FontEngine::knownAdvance(cp, font), advance.get<int>()) << character;
            ++listed;
        }
    }
    EXPECT_GT(listed, 0);
}

// Before the font engine is made, characters with advances known ahead are measured with no
// drawing library loaded; the first other character makes the engine, which measures the same
// widths. In a process of its own, where nothing has made the engine yet.
TEST(TextBeforeTheFontEngine, KnownCharactersAreMeasuredWithoutTheDrawingLibraries) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto pangoMapped = [] {
        std::ifstream in("/proc/self/maps");
        const std::string maps{std::istreambuf_iterator<char>(in), {}};
        return maps.find("libpango-1.0") != std::string::npos;
    };
    EXPECT_EXIT(
        {
            const Font font = Font::named("Helvetica", 14);
            const double ahead = TextMeasure::singleLineSize("数据加载中...", font).width;
            if (pangoMapped() || FontEngine::opened()) {
                std::fputs("the drawing libraries were loaded for known characters\n", stderr);
                std::_Exit(1);
            }
            TextMeasure::singleLineSize("数据加载中...氢", font);
            if (!pangoMapped() || !FontEngine::opened()) {
                std::fputs("an unknown character was measured without the engine\n", stderr);
                std::_Exit(1);
            }
            const double measured = TextMeasure::singleLineSize("数据加载中...", font).width;
            if (measured != ahead) {
                std::fprintf(stderr, "known ahead %g, measured %g\n", ahead, measured);
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A reset (a test's end) waits for the thread that makes the engine, and the process then ends
// cleanly: one that ended while the thread worked would free what the thread was using.
TEST(TextBeforeTheFontEngine, AResetWaitsForTheEnginesThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FontEngine::openInBackground();
            foundation::ProcessState::resetAll();
            if (!FontEngine::opened()) {
                std::fputs("the reset left the engine's thread at work\n", stderr);
                std::_Exit(1);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace text_test
