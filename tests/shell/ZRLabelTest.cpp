/*
 * Sets colours, fonts and underlines on ranges of a label's text and checks what reaches the text
 * layer and the rendered pixels. Ranges are stored in attString at once, but the layer picks them
 * up only at the next drawing, so tests end the turn or call displayIfNeeded before reading it. A
 * range needs a text to apply to, and setting a text discards the ranges set earlier.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/ViewRenderer.h"
#include "shell/VelloraColor.h"
#include "shell/ZRLabel.h"
#include "tests/shell/ShellViewFixture.h"

namespace zr_label_test {

using shelltest::ShellViewTest;
using TextRun = ui::AttributedString::Run;

class ZRLabelTest : public ShellViewTest {
protected:
    // Builds attributes with only the colour set; the other fields keep their defaults, which the
    // run comparisons rely on.
    static ui::TextAttributes colour(const ui::Color& c) {
        ui::TextAttributes a;
        a.color = c;
        return a;
    }
    // The runs the text layer draws, after a drawing.
    static std::vector<TextRun> drawnRuns(ZRLabel& label) {
        // Forces the drawing first, since the layer does not exist before it. A missing layer or
        // string gives an empty list, which no expected run list here matches.
        label.displayIfNeeded();
        if (!label.textLayer() || !label.textLayer()->string) return {};
        return label.textLayer()->string->runs();
    }
};

TEST_F(ZRLabelTest, RangesOutsideTheTextAreIgnored) {
    // Colour, font and underline take the same range checks.
    ui::TextAttributes all = colour(ui::Color::red());
    all.font = ui::Font::systemFont(30);
    all.underline = 1;
    struct Case {
        std::int64_t index;
        std::int64_t length;
        std::vector<TextRun> runs;
    };
    // Each run is start, length, attributes. A bad range is dropped whole, not clipped: 3,3 ends
    // at 6 in a text of 5 and leaves even units 3 and 4 plain. The range 4,1 ends exactly at 5 and
    // counts.
    const Case cases[] = {
        {5, 0, {{0, 5, {}}}},
        {-1, 2, {{0, 5, {}}}},
        {3, 3, {{0, 5, {}}}},
        {2, -1, {{0, 5, {}}}},
        {0, 6, {{0, 5, {}}}},
        {2, 0, {{0, 5, {}}}},
        {4, 1, {{0, 4, {}}, {4, 1, all}}},
        {0, 5, {{0, 5, all}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "," + std::to_string(c.length));
        ZRLabel label(ui::Rect{0, 0, 200, 20});
        label.setText("abcde");
        label.setColor(ui::Color::red(), c.index, c.length);
        label.setFont(ui::Font::systemFont(30), c.index, c.length);
        label.setStyle(1, c.index, c.length);
        EXPECT_EQ(drawnRuns(label), c.runs);
    }
}

TEST_F(ZRLabelTest, ACountInYellowInsideAGreySentence) {
    const ui::Color yellow = VelloraColor::themeYellowColor();
    const ui::Color grey = VelloraColor::LabelDescriptionColor();
    auto label = std::make_shared<ZRLabel>(ui::Rect{0, 0, 200, 20});
    root->addSubview(label);
    label->setText("12个视频");
    label->setColor(yellow, 0, 2);
    label->setColor(grey, 2, 3);
    label->setFont(ui::Font::boldSystemFont(14), 0, 2);
    // Straddles the colour border on purpose: it underlines the second digit and the first
    // character after it, so the five units split into runs of 1, 1, 1 and 2.
    label->setStyle(1, 1, 2);
    endTurn();  // the text's drawing shows every range set in the same turn

    ui::TextAttributes digit0 = colour(yellow);
    digit0.font = ui::Font::boldSystemFont(14);
    ui::TextAttributes digit1 = digit0;
    digit1.underline = 1;
    ui::TextAttributes firstWord = colour(grey);
    firstWord.underline = 1;
    ASSERT_TRUE(label->textLayer());
    ASSERT_TRUE(label->textLayer()->string);
    EXPECT_EQ(label->textLayer()->string->runs(),
              (std::vector<TextRun>{{0, 1, digit0}, {1, 1, digit1}, {2, 1, firstWord}, {3, 2, colour(grey)}}));

    // A later range wins on the overlap.
    label->setColor(ui::Color::red(), 1, 2);
    // The stored string changes immediately; the layer is checked only after the turn has ended.
    EXPECT_EQ(label->attString()->attributesAt(1).color, ui::Color::red());
    EXPECT_EQ(label->attString()->attributesAt(3).color, grey);
    endTurn();
    EXPECT_EQ(label->textLayer()->string->attributesAt(2).color, ui::Color::red());
}

TEST_F(ZRLabelTest, TheRangesShowInItsPicture) {
    // The registration terms: grey text with a blue, underlined link.
    auto terms = std::make_shared<ZRLabel>(ui::Rect{0, 0, 200, 20});
    root->addSubview(terms);
    terms->setText("同意《用户协议》");
    terms->setTextColor(ui::Color::gray());
    // The link begins after the two characters of 同意 and takes 6 units, both brackets included,
    // which reaches the end of the 8-unit text.
    terms->setColor(ui::Color::rgb255(0, 0, 255), 2, 6);
    terms->setStyle(1, 2, 6);
    endTurn();
    ui::ViewRenderer renderer;
    const ui::Bitmap pixels = renderer.render(*terms);
    // Takes points and doubles them, as the picture has two pixels to a point. The tests passed in
    // must stay captureless lambdas to convert to this function pointer.
    const auto count = [&](double fromX, double toX, bool (*is)(ui::Rgba)) {
        int n = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = static_cast<int>(fromX * 2); x < static_cast<int>(toX * 2); ++x) n += is(pixels.pixel(x, y));
        return n;
    };
    const auto blue = [](ui::Rgba p) { return p.a > 100 && p.b > 150 && p.r < 100 && p.g < 100; };
    const auto grey = [](ui::Rgba p) { return p.a > 100 && std::abs(p.r - p.b) < 20 && p.b < 200; };
    // Each character is 17 points wide, so the first two end at 34 and all eight at 136.
    EXPECT_EQ(count(0, 34, blue), 0) << "同意 stays grey";
    EXPECT_GT(count(0, 34, grey), 20);
    EXPECT_GT(count(34, 136, blue), 40) << "the link is blue";
    // The underline: a blue line across the link below the glyphs.
    int underline = 0;
    // Columns 80 to 249 are points 40 to 125, well inside the link; rows 34 to 39 are the last
    // three points of the 20-point height.
    for (int x = 80; x < 250; ++x)
        for (int y = 34; y < 40; ++y) underline += blue(pixels.pixel(x, y));
    EXPECT_GT(underline, 100);
}

TEST_F(ZRLabelTest, ANewTextDropsEveryRange) {
    ZRLabel label(ui::Rect{0, 0, 200, 20});
    label.setText("3个单元");
    label.setColor(ui::Color::red(), 0, 1);
    label.setFont(ui::Font::systemFont(20), 0, 1);
    label.setStyle(1, 0, 4);
    // The same string again, to show that even an unchanged text clears the ranges.
    label.setText("3个单元");
    EXPECT_TRUE(label.attString()->appliedRanges().empty());
    EXPECT_EQ(drawnRuns(label), (std::vector<TextRun>{{0, 4, {}}}));
    EXPECT_EQ(label.text(), "3个单元");
}

TEST_F(ZRLabelTest, RangesCountUtf16UnitsAndNeedAText) {
    ZRLabel label(ui::Rect{0, 0, 200, 20});
    label.setColor(ui::Color::red(), 0, 0);
    EXPECT_FALSE(label.attString()) << "no text yet";

    label.setText("a😀b");  // the emoji takes two units: 4 in all
    // Unit 0 is a, 1 and 2 are the emoji, 3 is b. Blue over 1 to 3 comes later and wins on b, yet
    // the covered red range stays listed; the empty one at 4 is dropped, leaving 2.
    label.setColor(ui::Color::red(), 3, 1);
    label.setColor(ui::Color::blue(), 1, 3);
    label.setColor(ui::Color::green(), 4, 0);
    EXPECT_EQ(label.attString()->attributesAt(3).color, ui::Color::blue());
    EXPECT_EQ(label.attString()->appliedRanges().size(), 2u);
}

TEST_F(ZRLabelTest, TheTextLayerKeepsTheSizeOfTheFirstDrawing) {
    ZRLabel label(ui::Rect{0, 0, 120, 20});
    label.setText("共5个视频");
    EXPECT_FALSE(label.textLayer());
    label.displayIfNeeded();
    ASSERT_TRUE(label.textLayer());
    EXPECT_EQ(label.textLayer()->frame, (ui::Rect{0, 0, 120, 20}));
    EXPECT_EQ(label.textLayer()->contentsScale, 2.0);
    EXPECT_TRUE(label.textLayer()->wrapped);

    // Growing the label does not resize the layer made by the first drawing; only its string is
    // replaced. A longer text is therefore still laid out in 120 by 20.
    label.setFrame({0, 0, 240, 40});
    label.setText("共12个视频");
    label.displayIfNeeded();
    EXPECT_EQ(label.textLayer()->frame, (ui::Rect{0, 0, 120, 20}));
    EXPECT_EQ(label.textLayer()->string->string(), "共12个视频");
}

}  // namespace zr_label_test
