// Selecting and editing text as at a desktop, through the finger and the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Expand.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSelection.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/WindowFixture.h"

namespace text_selection_test {

using namespace ui;

// Each test gets a fresh window, and the helpers turn text offsets into window points and back.
// Ranges are {location, length} in UTF-16 units while the strings are UTF-8, so an offset is not
// always a byte index.
class TextSelectionTest : public windowtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    // A field at (10, 100) holding `text`, not yet edited.
    std::shared_ptr<TextField> field(const std::string& text) {
        auto f = std::make_shared<TextField>(Rect{10, 100, 300, 30});
        f->setText(text);
        window->addSubview(f);
        return f;
    }
    // The window's x of the boundary before `prefix`'s end in a field at x = 10.
    static double xAfter(const std::string& prefix) { return 10 + width(prefix, Font::systemFont(17)); }
    // xAfter adds this width to the field's left edge, which holds only while the field draws from
    // x = 10 with no inset and in the 17 point system font.
    static double width(const std::string& text, const Font& font) {
        return TextMeasure::singleLineSize(text, font).width;
    }
    // The cut is made in UTF-16 units, since substr on the UTF-8 text would go wrong after a
    // character such as 中, one unit but three bytes.
    static std::string selected(const TextField& f) {
        return text::substringUtf16(f.text(), f.selectedRange().location, f.selectedRange().length);
    }

    std::shared_ptr<Window> window;
};

TEST_F(TextSelectionTest, AClickPlacesTheCaretADoubleClickSelectsAWordAndADragSelects) {
    auto f = field("hello world");
    // A finger's tap leaves the caret where it was, at the end when editing begins.
    tapAt(*window, {xAfter("hel"), 115});
    ASSERT_TRUE(f->isEditing());
    EXPECT_EQ(f->selectedRange(), (TextRange{11, 0}));
    // A second of virtual time keeps the next tap from pairing with the last one as a double
    // click.
    loop().advance(1);
    tapAt(*window, {xAfter("hel"), 115});
    EXPECT_EQ(f->selectedRange(), (TextRange{11, 0}));
    {
        // The drag runs from offset 1 to offset 4 and selects {1, 3}, even though a tap does not
        // move the caret in this mode.
        Finger drag = Finger::down(*window, {xAfter("h"), 115});
        drag.moveTo({xAfter("hell"), 115});
        drag.up();
    }
    EXPECT_EQ(selected(*f), "ell") << "a finger's drag selects from where it went down";
    // Editing has to end here so that the next tap is again the one that begins it, this time with
    // the caret following the pointer.
    ASSERT_TRUE(f->resignFirstResponder());
    loop().advance(1);
    // A mouse's click places it where it lands.
    textedit::setCaretFollowsPointer(true);
    tapAt(*window, {xAfter("hel"), 115});
    ASSERT_TRUE(f->isEditing());
    Keyboard::shared().typeText("X");
    EXPECT_EQ(f->text(), "helXlo world");

    // A double click on "world" selects it; typing replaces it.
    loop().advance(1);
    // Offset 9 lies inside "world", which begins at 7 now that the X is in; two clicks 0.2 seconds
    // apart take the whole word.
    tapAt(*window, {xAfter("helXlo wo"), 115});
    loop().advance(0.2);
    tapAt(*window, {xAfter("helXlo wo"), 115});
    EXPECT_EQ(selected(*f), "world");
    Keyboard::shared().typeText("Z");
    EXPECT_EQ(f->text(), "helXlo Z");

    // Two clicks far apart in time, or at the same instant (a script's), are two single clicks.
    for (const double between : {1.0, 0.0}) {
        // This pause separates the round from the clicks before it, so that only the gap under
        // test could pair two clicks. A pair would select "helXlo" instead of leaving {2, 0}.
        loop().advance(1);
        tapAt(*window, {xAfter("he"), 115});
        loop().advance(between);
        tapAt(*window, {xAfter("he"), 115});
        EXPECT_EQ(f->selectedRange(), (TextRange{2, 0})) << between;
    }

    // A drag from "X" to past the end selects that far, in either direction.
    {
        // The text is now "helXlo Z", 8 units long. x = 305 is still inside the field, which ends
        // at 310, but beyond the text, so the selection runs from 3 to 8.
        Finger drag = Finger::down(*window, {xAfter("hel"), 115});
        drag.moveTo({xAfter("helXlo"), 118});
        drag.moveTo({305, 118});
        drag.up();
    }
    EXPECT_EQ(selected(*f), "Xlo Z");
    {
        // Going backwards, the finger's start at offset 6 stays the anchor, and the range is still
        // given from its lower end: location 1, length 5.
        Finger drag = Finger::down(*window, {xAfter("helXlo"), 115});
        drag.moveTo({xAfter("h"), 112});
        drag.up();
    }
    EXPECT_EQ(selected(*f), "elXlo");
    Keyboard::shared().deleteBackward();
    EXPECT_EQ(f->text(), "h Z");
}

TEST_F(TextSelectionTest, EditingKeysMoveTheCaretAndShiftExtendsTheSelectionFromItsAnchor) {
    struct Case {
        const char* what;
        std::string text;
        // Only the location is used: the loop places a caret there, and a case that needs a
        // selection makes it with shifted keys.
        TextRange before;
        std::vector<std::pair<EditKey, bool>> keys;  // key, shift
        TextRange after;
        std::string textAfter;
    };
    // In "shift left past the anchor" the caret starts at 1; shift right gives {1, 1}, shift left
    // {1, 0} and another shift left {0, 1}. The anchor stays at 1 while the moving end crosses it.
    const std::vector<Case> cases = {
        {"right", "abc", {1, 0}, {{EditKey::Right, false}}, {2, 0}, "abc"},
        {"left at the start stays", "abc", {0, 0}, {{EditKey::Left, false}}, {0, 0}, "abc"},
        {"shift right twice", "abc", {0, 0}, {{EditKey::Right, true}, {EditKey::Right, true}}, {0, 2}, "abc"},
        {"shift left then shift right back",
         "abc",
         {2, 0},
         {{EditKey::Left, true}, {EditKey::Right, true}},
         {2, 0},
         "abc"},
        {"shift left past the anchor",
         "abcd",
         {1, 0},
         {{EditKey::Right, true}, {EditKey::Left, true}, {EditKey::Left, true}},
         {0, 1},
         "abcd"},
        {"left collapses a selection to its start",
         "abcd",
         {0, 0},
         {{EditKey::Right, true}, {EditKey::Right, true}, {EditKey::Left, false}},
         {0, 0},
         "abcd"},
        {"right collapses to its end",
         "abcd",
         {0, 0},
         {{EditKey::Right, true}, {EditKey::Right, false}},
         {1, 0},
         "abcd"},
        {"shift home and shift end", "abcd", {2, 0}, {{EditKey::Home, true}}, {0, 2}, "abcd"},
        {"end", "abcd", {1, 0}, {{EditKey::End, false}}, {4, 0}, "abcd"},
        {"shift end", "abcd", {1, 0}, {{EditKey::End, true}}, {1, 3}, "abcd"},
        {"a pair of UTF-16 units is one step", "a😀b", {1, 0}, {{EditKey::Right, false}}, {3, 0}, "a😀b"},
        {"shift left over it", "a😀b", {3, 0}, {{EditKey::Left, true}}, {1, 2}, "a😀b"},
        {"delete the character after", "a中b", {1, 0}, {{EditKey::Delete, false}}, {1, 0}, "ab"},
        {"delete at the end", "ab", {2, 0}, {{EditKey::Delete, false}}, {2, 0}, "ab"},
        {"delete a selection",
         "abcd",
         {1, 0},
         {{EditKey::Right, true}, {EditKey::Right, true}, {EditKey::Delete, false}},
         {1, 0},
         "ad"},
        {"select all", "a中b", {1, 0}, {{EditKey::SelectAll, false}}, {0, 3}, "a中b"},
    };
    for (const Case& c : cases) {
        auto f = field(c.text);
        ASSERT_TRUE(f->becomeFirstResponder());
        textedit::placeCaret(*f, c.before.location);
        for (const auto& [key, shift] : c.keys) Keyboard::shared().press(key, shift);
        EXPECT_EQ(f->selectedRange(), c.after) << c.what;
        EXPECT_EQ(f->text(), c.textAfter) << c.what;
        // The fields of all cases share one frame, so each is taken away before the next is added.
        f->removeFromSuperview();
    }
}

TEST_F(TextSelectionTest, CopyCutAndPasteGoThroughTheClipboardAndReplaceTheSelection) {
    auto f = field("one two three");
    tapAt(*window, {xAfter("one t"), 115});
    loop().advance(0.2);
    tapAt(*window, {xAfter("one t"), 115});
    ASSERT_EQ(selected(*f), "two");
    // The press comes first in the &&, so the paste is really tried. With nothing to paste it must
    // leave both text and selection alone, as the copy that follows still finds "two".
    EXPECT_FALSE(Keyboard::shared().press(EditKey::Paste) && Clipboard::text()) << "nothing copied yet";
    Keyboard::shared().press(EditKey::Copy);
    EXPECT_EQ(Clipboard::text(), "two");
    EXPECT_EQ(f->text(), "one two three");

    Keyboard::shared().press(EditKey::End);
    Keyboard::shared().press(EditKey::Paste);
    EXPECT_EQ(f->text(), "one two threetwo");

    // Cut takes the selection out; a paste replaces the selection.
    Keyboard::shared().press(EditKey::Home);
    for (int i = 0; i < 3; ++i) Keyboard::shared().press(EditKey::Right, true);
    Keyboard::shared().press(EditKey::Cut);
    EXPECT_EQ(Clipboard::text(), "one");
    EXPECT_EQ(f->text(), " two threetwo");
    Keyboard::shared().press(EditKey::SelectAll);
    Keyboard::shared().press(EditKey::Paste);
    EXPECT_EQ(f->text(), "one");

    // A field of one line takes pasted line breaks as spaces.
    Clipboard::setText("a\r\nb\nc");
    // The caret stands after the pasted "one". The pair \r\n becomes one space, not two, which
    // gives "onea b c".
    Keyboard::shared().press(EditKey::Paste);
    EXPECT_EQ(f->text(), "onea b c");

    // A secure field copies and cuts nothing.
    auto secret = field("secret");
    secret->setSecureTextEntry(true);
    ASSERT_TRUE(secret->becomeFirstResponder());
    Keyboard::shared().press(EditKey::SelectAll);
    Keyboard::shared().press(EditKey::Cut);
    Keyboard::shared().press(EditKey::Copy);
    EXPECT_EQ(secret->text(), "secret");
    // The clipboard still holds the line breaks: the secure field wrote nothing over them, and the
    // one-line field changed only what it inserted.
    EXPECT_EQ(Clipboard::text(), "a\r\nb\nc");

    // A text view takes them as they are.
    auto view = std::make_shared<TextView>(Rect{10, 200, 300, 120});
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    Keyboard::shared().press(EditKey::Paste);
    EXPECT_EQ(view->text(), "a\r\nb\nc");
}

TEST_F(TextSelectionTest, InATextViewAClickPlacesTheCaretOnItsLineAndADragSelectsAcrossLines) {
    textedit::setCaretFollowsPointer(true);
    auto view = std::make_shared<TextView>(Rect{10, 200, 300, 120});
    view->setText("first line\nsecond line");
    window->addSubview(view);
    const Font font = view->font();
    // Text begins inside the frame by the container's inset and, sideways, by the line padding as
    // well; the points below are built from there.
    const double left = 10 + view->textContainerInset().left + TextView::kLinePadding;
    const double top = 200 + view->textContainerInset().top;
    const double line = font.lineHeight();

    // One and a half line heights down is the middle of the second line. "first line" and its
    // break take 11 units, so after "sec" the caret is at 14.
    tapAt(*window, {left + width("sec", font), top + line * 1.5});
    ASSERT_TRUE(view->isEditing());
    EXPECT_EQ(view->selectedRange(), (TextRange{14, 0}));
    // Past a line's end: the caret before its break.
    tapAt(*window, {300, top + line * 0.5});
    EXPECT_EQ(view->selectedRange(), (TextRange{10, 0}));

    const double offset = view->contentOffset().y;
    {
        Finger drag = Finger::down(*window, {left + width("fir", font), top + line * 0.5});
        // This move goes straight down, as a scroll would, before the finger turns sideways. The
        // selection ends at 11 + 6 = 17, hence a length of 14 from offset 3.
        drag.moveTo({left + width("fir", font), top + line * 1.2});
        drag.moveTo({left + width("second", font), top + line * 1.5});
        drag.up();
    }
    EXPECT_EQ(view->selectedRange(), (TextRange{3, 14})) << "st line\nsecond";
    EXPECT_EQ(view->contentOffset().y, offset) << "a drag in the edited view selects, it does not scroll";
    EXPECT_EQ(view->selectionRects().size(), 2u);

    tapAt(*window, {left + width("first li", font), top + line * 0.5});
    loop().advance(1);
    tapAt(*window, {left + width("first li", font), top + line * 0.5});
    loop().advance(0.2);
    tapAt(*window, {left + width("first li", font), top + line * 0.5});
    EXPECT_EQ(view->selectedRange(), (TextRange{6, 4}));
    Keyboard::shared().typeText("row");
    EXPECT_EQ(view->text(), "first row\nsecond line");
}

TEST_F(TextSelectionTest, AWordIsARunOfLettersOfWideCharactersOrOfSpacesOrOneOtherCharacter) {
    // In units, 中文 is 5 and 6, the two spaces 9 and 10, the emoji 12 and 13, and the length 16.
    // The underscore and digit join the letters, while the full-width comma stands alone beside
    // wide characters. At 16 no character follows, so the answer is the last word, {15, 1}.
    const std::string text = "ab_1 中文，x  y😀z.";
    struct Case {
        std::size_t at;
        TextRange word;
    };
    for (const Case& c : std::vector<Case>{{0, {0, 4}},
                                           {3, {0, 4}},
                                           {4, {4, 1}},
                                           {5, {5, 2}},
                                           {7, {7, 1}},
                                           {8, {8, 1}},
                                           {9, {9, 2}},
                                           {11, {11, 1}},
                                           {12, {12, 2}},
                                           {14, {14, 1}},
                                           {15, {15, 1}},
                                           {16, {15, 1}}}) {
        EXPECT_EQ(textedit::wordAt(text, c.at), c.word) << c.at;
    }
    EXPECT_EQ(textedit::wordAt("", 0), (TextRange{0, 0}));
}

TEST_F(TextSelectionTest, ASelectionIsDrawnAsATintBehindTheTextInPlaceOfTheCaret) {
    auto f = field("hello world");
    f->setBackgroundColor(Color::whiteColor());
    ASSERT_TRUE(f->becomeFirstResponder());
    ViewRenderer renderer;
    // Every call renders again, so a reading shows the selection as it is at that moment; the
    // first one has to be taken ahead of selectWord.
    const auto pixel = [&](double x, double y) {
        const Bitmap picture = renderer.renderKeyWindow(1);
        return picture.pixel(static_cast<int>(x), static_cast<int>(y));
    };
    // Below the letters' ink, inside the line: white before, tinted once selected.
    const double y = 100 + 15 + f->font().lineHeight() / 2 - 1;
    const double x = xAfter("hello w") + 1;
    const Rgba before = pixel(x, y);
    // Offset 7 is in "world", so {6, 5} is selected; x lies within that range and the point after
    // "he" outside it.
    textedit::selectWord(*f, 7);
    const Rgba after = pixel(x, y);
    const Rgba outside = pixel(xAfter("he"), y);
    EXPECT_EQ(before, (Rgba{255, 255, 255, 255}));
    EXPECT_NE(after, before);
    // Black or grey has equal red and blue, so this tells the tint from letter ink or a plain
    // shade.
    EXPECT_LT(after.r, after.b) << "the tint is the field's blue";
    EXPECT_EQ(outside, before);
}

}  // namespace text_selection_test
