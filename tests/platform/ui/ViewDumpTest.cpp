/*
 * Builds a view tree by hand and compares its text dump with one exact string, then checks the
 * escaping of printed texts and the colour arithmetic behind the printed hex values. The tests
 * share no data of their own; the fixture resets the process state and the run loop before each
 * one. Because the whole dump is compared, a change of attribute order, indent or number format
 * fails the first test.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewDump.h"

namespace view_dump_test {

using namespace ui;

class ViewDumpTest : public uitest::UiTest {};

// Adds nothing to View; it shows that the dump prints the name of the dynamic class, without its
// namespace.
class ZRTile : public View {
public:
    using View::View;
};

TEST_F(ViewDumpTest, DumpsClassesFramesTextsImagesAndVisibility) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 200});
    root->setBackgroundColor(Color::hex(0xFAFAFA));
    auto strip = std::make_shared<ScrollView>(Rect{10, 47, 310, 155});
    // The zero height is kept as given and prints as content=520x0. The test adds no recognizer
    // here, so the expected gestures=2 are the scroll view's own.
    strip->setContentSize({520, 0});
    root->addSubview(strip);
    auto tile = std::make_shared<ZRTile>(Rect{130, 0, 120, 130});
    tile->setTag(1);
    tile->addGestureRecognizer(std::make_shared<TapGestureRecognizer>());
    strip->addSubview(tile);
    auto thumb = std::make_shared<ImageView>(Rect{0, 0, 120, 67});
    thumb->setImageWithURL("http://img/1.jpg", std::make_shared<Image>("vedio2_bg", Size{120, 67}));
    thumb->setBorderWidth(0.5);
    // 200 is 0xC8, so width and colour print together as border=0.5#C8C8C8.
    thumb->setBorderColor(Color::rgb255(200, 200, 200));
    tile->addSubview(thumb);
    auto title = std::make_shared<Label>(Rect{0, 75, 120, 17});
    title->setText("\"水\"的电解");
    title->setFont(Font::systemFont(14));
    title->setTextColor(Color::hex(0x444444));
    title->setNumberOfLines(2);
    tile->addSubview(title);
    auto more = std::make_shared<Button>(Rect{273, 22, 37, 12});
    more->setTitle("更多");
    // 0.6 * 255 = 153 = 0x99, hence titleColor=#999999.
    more->setTitleColor(Color::white(0.6));
    more->setHidden(true);
    root->addSubview(more);
    // This label gets no text, font or colour, so its dump line shows the empty text and the
    // defaults.
    auto badge = std::make_shared<Label>(Rect{0, 117, 0, 0});
    badge->setAlpha(0.5);
    tile->addSubview(badge);

    // Each level is indented by two spaces and children follow in subview order. Attributes left
    // at their defaults, such as tag 0 or full alpha, are not printed.
    EXPECT_EQ(dumpViewTree(*root),
              "View (0,0,320,200) bg=#FAFAFA\n"
              "  ScrollView (10,47,310,155) gestures=2 content=520x0\n"
              "    ZRTile (130,0,120,130) tag=1 gestures=1\n"
              "      ImageView (0,0,120,67) border=0.5#C8C8C8 image=vedio2_bg url=\"http://img/1.jpg\"\n"
              "      Label (0,75,120,17) text=\"\\\"水\\\"的电解\" font=\"System 14\" color=#444444 lines=2\n"
              "      Label (0,117,0,0) alpha=0.5 text=\"\" font=\"System 17\" color=#000000\n"
              "  Button (273,22,37,12) hidden title=\"更多\" titleColor=#999999\n");

    DumpOptions visibleOnly;
    visibleOnly.includeHidden = false;
    EXPECT_EQ(dumpViewTree(*root, visibleOnly).find("Button"), std::string::npos);
}

TEST_F(ViewDumpTest, PrintedTextsEscapeControlsBidiMarksAndBytesThatAreNotUTF8) {
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain and Chinese", "七年级 a\n", "七年级 a\n"},
        {"C0, DEL and C1 controls",
         "\x1b[2J\x7f\xC2\x9B"
         "31m",
         "\\u001b[2J\\u007f\\u009b31m"},
        {"a lone 8-bit CSI",
         "x\x9b"
         "31mA",
         "x\\x9b31mA"},
        {"right-to-left override and isolate", "a\u202Eb\u2067c\u2069", "a\\u202eb\\u2067c\\u2069"},
        {"marks and embeddings", "\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2068",
         "\\u200e\\u200f\\u202a\\u202b\\u202c\\u202d\\u2066\\u2068"},
        {"the Arabic letter mark and the line separator", "a\u061Cb\u2028c", "a\\u061cb\\u2028c"},
        {"neighbours of the bidi controls stay", "\u200D\u2029\u206A", "\u200D\u2029\u206A"},
        {"overlong slash", "\xC0\xAF", "\\xc0\\xaf"},
        {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut short at the end", "ab\xE4\xB8", "ab\\xe4\\xb8"},
        {"a four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dump::escapeControls(c.in), c.out);
    }
    // Unlike escapeControls, quoted also escapes the newline, and it escapes the inner quote so
    // that the closing one stays unambiguous.
    EXPECT_EQ(dump::quoted("\u202E\x9b\"\n"), "\"\\u202e\\x9b\\\"\\n\"");
}

TEST_F(ViewDumpTest, ColourHelpers) {
    EXPECT_EQ(Color::hex(0xFF8800), Color::rgb255(255, 136, 0));
    EXPECT_EQ(Color::hex(0xFF8800).g, 136 / 255.0);
    EXPECT_EQ(Color::hex(0x12FF8800), Color::hex(0xFF8800)) << "bits above 23 are ignored";
    // 0.5 * 255 = 127.5 rounds up to 128 = 0x80, and an alpha below 1 adds a fourth pair of
    // digits.
    EXPECT_EQ(Color::white(0.6, 0.5).toString(), "#99999980");
    EXPECT_EQ(Color::clear().toString(), "#00000000");
}

}  // namespace view_dump_test
