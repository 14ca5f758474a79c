/*
 * Checks how typed text travels from the shared Keyboard into text fields, text views and a search
 * bar, and what of it ends up on the screen. A test puts a control into the fixture's key window,
 * focuses it by a tap or by becomeFirstResponder, then sends characters, deletes and returns
 * through Keyboard::shared(), which hands them to the focused control. Results are read back from
 * the control's text, caret and layout, from logs filled by delegates and notification observers,
 * and from the lines the ViewRenderer records as drawn. The keyboard and the default notification
 * center outlive a single step, so logs and counters are cleared or started just before the step
 * they measure.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "tests/platform/ui/WindowFixture.h"
#include "platform/foundation/Expand.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextSelection.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"

namespace text_input_test {

using namespace ui;
using namespace windowtest;
using foundation::NotificationCenter;

class TextInputTest : public UiTest {
protected:
    std::shared_ptr<Window> window = std::make_shared<Window>();
    void SetUp() override {
        UiTest::SetUp();
        // The window made by the member initializer is replaced here, so the one the tests use is
        // created after the base fixture has finished its own set-up.
        window = std::make_shared<Window>();
        // Focus, taps and renderKeyWindow() work on the key window, so this has to come before a
        // test adds its views.
        window->makeKeyAndVisible();
    }
};

// Logs the field's questions and events in the order they arrive, so a test compares one list and
// checks both which calls came and their order. Copying the log's exact wording matters: the
// expected lists spell out these strings.
struct FieldDelegate : TextFieldDelegate {
    Log calls;
    // Set to false, it makes the field refuse to give up focus, which blocks another field from
    // taking it unless the end is forced.
    bool allowEnd = true;
    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool textFieldShouldChangeCharactersInRange(TextField& f, TextRange r, const std::string& s) override {
        // Location and length are logged in UTF-16 units, not bytes or characters: after "化学" the
        // caret is at 2, although those two characters take six bytes.
        calls.push_back("change " + std::to_string(r.location) + "," + std::to_string(r.length) + " '" + s + "'");
        // Works out the length the edit would leave: old length, minus the replaced range, plus
        // the new string. With "化学a" in the field, "😀" gives 3 - 0 + 2 = 5 and is refused, while
        // deleting one unit from four gives 4 - 1 + 0 = 3 and passes.
        return text::utf16Length(f.text()) - r.length + text::utf16Length(s) <= 4;  // at most 4 units
    }
    // Agreeing to the return does not end editing by itself; the typing test below shows that the
    // field keeps focus until an EditingDidEndOnExit action is added.
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("return");
        return true;
    }
};

TEST_F(TextInputTest, KeyboardComesUpWithNotificationsAndStaysWhileFocusMoves) {
    auto a = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    auto b = std::make_shared<TextField>(Rect{10, 150, 200, 30});
    window->addSubview(a);
    window->addSubview(b);
    Log events;
    std::vector<Rect> ends;
    std::vector<double> durations;
    auto& nc = NotificationCenter::defaultCenter();
    // Appends to three lists at once, so the entry at one index in events, ends and durations
    // belongs to the same notification.
    auto record = [&](const char* name) {
        // The name is captured by value because it is a parameter of the outer lambda and is gone
        // when the observer runs; the lists are captured by reference and live to the end of the
        // test.
        return nc.addObserver(name, [&, name](const foundation::Notification& n) {
            events.push_back(name);
            ends.push_back(Keyboard::endFrame(n));
            durations.push_back(Keyboard::animationDuration(n));
        });
    };
    auto t1 = record(kKeyboardWillShowNotification);
    auto t2 = record(kKeyboardDidShowNotification);
    auto t3 = record(kKeyboardWillHideNotification);
    auto t4 = record(kKeyboardDidHideNotification);
    auto delegate = std::make_shared<FieldDelegate>();
    // Only a gets a delegate. When focus moves, the log therefore shows a's side alone, and b can
    // never refuse to end editing.
    a->setDelegate(delegate);

    tap(*a);  // a tap focuses the field
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_EQ(delegate->calls, (Log{"shouldBegin", "didBegin"}));
    EXPECT_EQ(events, (Log{kKeyboardWillShowNotification, kKeyboardDidShowNotification}));
    // The screen is 320 by 568, so a keyboard 216 high ends up with its top at 568 - 216 = 352.
    EXPECT_EQ(ends.front(), (Rect{0, 568 - 216, 320, 216}));
    EXPECT_EQ(durations.front(), 0.25);
    EXPECT_TRUE(Keyboard::shared().isVisible());

    events.clear();
    delegate->calls.clear();
    // Focus goes straight from a to b: a is asked and told about its end, yet the keyboard neither
    // hides nor shows again, so no notification may arrive.
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_EQ(delegate->calls, (Log{"shouldEnd", "didEnd"}));
    EXPECT_TRUE(events.empty()) << "the keyboard stays up";

    delegate->allowEnd = false;
    // Moving back to a works although allowEnd is already false, because it is b that has to end
    // here and b has no delegate to refuse.
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_FALSE(b->becomeFirstResponder()) << "a refuses to end editing";
    EXPECT_TRUE(a->isFirstResponder());
    // The second argument forces the end, overriding a's delegate, which still answers false.
    EXPECT_TRUE(endEditing(*window, true)) << "unless forced";
    EXPECT_EQ(events, (Log{kKeyboardWillHideNotification, kKeyboardDidHideNotification}));
    // Hiding slides the keyboard down without resizing it: the end frame keeps the height of 216
    // and starts at 568, just below the screen.
    EXPECT_EQ(ends.back(), (Rect{0, 568, 320, 216}));
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(Responder::firstResponder(), nullptr);
}

// The keyboard's frame is what shows of it on the screen: the phone's keyboard, nothing (a
// physical keyboard types), or a keyboard of the platform's own height; up or not, the keyboard
// takes typing the same.
TEST_F(TextInputTest, TheKeyboardsFrameIsWhatShowsOnTheScreen) {
    struct Case {
        const char* what;
        Keyboard::OnScreen onScreen;
        // The height expected on the screen, from which the frames below are worked out.
        double height;
    };
    const Case cases[] = {
        {"the phone's", {}, 216},
        {"none", Keyboard::kNoneOnScreen, 0},
        {"the platform's", {300, 200}, 300},
    };
    auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    window->addSubview(field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the tap, since the frame announced in the will-show notification is already
        // expected to follow this setting.
        Keyboard::shared().setOnScreen(c.onScreen);
        std::vector<Rect> ends;
        auto shows = NotificationCenter::defaultCenter().addObserver(
            kKeyboardWillShowNotification,
            [&](const foundation::Notification& n) { ends.push_back(Keyboard::endFrame(n)); });
        tap(*field);
        ASSERT_TRUE(Keyboard::shared().isVisible());
        EXPECT_EQ(Keyboard::shared().heightOnScreen(), c.height);
        // For a height of 300 the top is at 268; for a height of 0 it is at 568, an empty strip
        // along the screen's bottom edge that still counts as visible.
        EXPECT_EQ(Keyboard::shared().frame(), (Rect{0, 568 - c.height, 320, c.height}));
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0], Keyboard::shared().frame());
        // Must hold for the case of height 0 too: whether typing is accepted depends on a focused
        // input, not on anything being shown.
        EXPECT_TRUE(Keyboard::shared().typeText("a"));
        field->resignFirstResponder();
        // Hidden, the frame keeps its height and moves to the bottom edge, so only y tells the two
        // states apart.
        EXPECT_EQ(Keyboard::shared().frame(), (Rect{0, 568, 320, c.height}));
        // The same field serves all three cases, so the typed "a" is taken out before the next
        // round.
        field->setText("");
    }
}

TEST_F(TextInputTest, TypingGoesThroughTheDelegateAndPostsButCodeDoesNot) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    window->addSubview(field);
    auto delegate = std::make_shared<FieldDelegate>();
    field->setDelegate(delegate);
    int posted = 0;
    int changed = 0;
    // Passing the field as the last argument ties the observer to notifications from this field.
    auto token = NotificationCenter::defaultCenter().addObserver(
        kTextFieldTextDidChangeNotification, [&](const foundation::Notification&) { ++posted; }, field.get());
    field->addAction(ControlEvent::EditingChanged, [&](Control&) { ++changed; });

    // Text set by code skips the notification and the EditingChanged action. The final count of 2
    // in changed, one for each accepted character, confirms the latter.
    field->setText("化学");
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(Keyboard::shared().typeText("x")) << "nothing has the keyboard";
    field->becomeFirstResponder();
    delegate->calls.clear();
    // The string is offered to the delegate one character at a time, so a refusal drops that
    // character alone and the rest goes on. The call still returns true although "😀" was turned
    // down.
    EXPECT_TRUE(Keyboard::shared().typeText("a😀b"));
    // "😀" is two UTF-16 units: it would make 5, so it is refused; "b" fits.
    EXPECT_EQ(delegate->calls, (Log{"change 2,0 'a'", "change 3,0 '😀'", "change 3,0 'b'"}));
    EXPECT_EQ(field->text(), "化学ab");
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(changed, 2);
    delegate->calls.clear();
    Keyboard::shared().deleteBackward();
    // A backspace is put to the delegate as replacing the unit before the caret with nothing: with
    // four units in the text, that is location 3, length 1.
    EXPECT_EQ(delegate->calls, (Log{"change 3,1 ''"}));
    EXPECT_EQ(field->text(), "化学a");

    // The return key: asked, and the field resigns only when something listens for it.
    delegate->calls.clear();
    EXPECT_TRUE(Keyboard::shared().pressReturn());
    EXPECT_EQ(delegate->calls, (Log{"return"}));
    EXPECT_TRUE(field->isFirstResponder());
    field->addAction(ControlEvent::EditingDidEndOnExit, [](Control&) {});
    // A line break inside typed text acts as the return key in a one-line field, so this is the
    // same as pressReturn(), now with an action listening.
    Keyboard::shared().typeText("\n");
    EXPECT_FALSE(field->isFirstResponder());

    // A field that leaves the window gives up the keyboard.
    field->becomeFirstResponder();
    field->removeFromSuperview();
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextInputTest, TextViewGrowsWithItsTextAndRefusesAReturn) {
    struct Delegate : TextViewDelegate {
        int changes = 0;
        bool textViewShouldChangeTextInRange(TextView& tv, TextRange, const std::string& s) override {
            // The return key arrives as a "\n" change. Resigning from inside the question and then
            // answering false closes the keyboard and keeps the break out of the text.
            if (s == "\n") {
                tv.resignFirstResponder();
                return false;
            }
            return true;
        }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto tv = std::make_shared<TextView>(Rect{7, 6, 100, 31});
    tv->setFont(Font::systemFont(15));
    window->addSubview(tv);
    auto d = std::make_shared<Delegate>();
    tv->setDelegate(d);
    int posted = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kTextViewTextDidChangeNotification,
                                                                 [&](const foundation::Notification&) { ++posted; });

    // An empty view is still one line high: 8 above, 18 for the line and 8 below, so 34. The
    // height of 0 passed in does not limit the answer.
    EXPECT_EQ(tv->sizeThatFits({100, 0}).height, 8 + 18 + 8);
    tv->setText("abc");
    EXPECT_EQ(posted, 0);
    tv->setText("");
    tap(*tv);
    ASSERT_TRUE(tv->isFirstResponder());
    // 90 points of text width: the twelve letters fit on one line, the "m" after them wraps.
    Keyboard::shared().typeText("abcdefghijkl");
    EXPECT_EQ(tv->sizeThatFits({100, 0}).height, 34);
    Keyboard::shared().typeText("m");
    EXPECT_EQ(tv->sizeThatFits({100, 0}).height, 8 + 36 + 8);
    // The wrapped "m" starts the second line, so the caret is one advance right of the 5-point
    // line padding and one line of 18 below the top inset of 8.
    EXPECT_EQ(tv->caretRectForSelectionStart(), (Rect{5 + TextMeasure::advance('m', tv->font()), 8 + 18, 2, 18}));
    // Thirteen letters make thirteen callbacks. The two setText calls above added none, and
    // neither count was reset, so a stray one would show here.
    EXPECT_EQ(d->changes, 13);
    EXPECT_EQ(posted, 13);
    Keyboard::shared().pressReturn();
    EXPECT_EQ(tv->text(), "abcdefghijklm") << "the return key never enters a line break";
    EXPECT_FALSE(tv->isFirstResponder());

    tv->setEditable(false);
    tap(*tv);
    EXPECT_FALSE(tv->isFirstResponder()) << "read-only text takes no keyboard";
}

// Edits anywhere in a field and a text view (typed, deleted, at the end, in the middle after the
// caret moved, line breaks, wide and four-byte characters): the text is what the same edits make
// of a plain string, and the text view's layout the one its whole text makes.
TEST_F(TextInputTest, EditsAtAnyPlaceLeaveTheTextAndTheLayoutAWholeTextMakes) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    // So narrow that a word of eleven letters after a short one wraps, and with three it does not.
    const double narrow = TextMeasure::singleLineSize("aaaa bbbbbbbbbbb", Font::systemFont(12)).width - 1;
    // Adds the line padding on both sides, so the width left for text is exactly narrow.
    auto view = std::make_shared<TextView>(Rect{10, 200, narrow + 2 * TextView::kLinePadding, 200});
    view->setFont(Font::systemFont(12));
    window->addSubview(field);
    window->addSubview(view);
    // The members are listed with the typed text first, but a step runs as left moves, then
    // deletes, then typing.
    struct Step {
        const char* type;  // typed (empty: none)
        int left;          // the caret moved left this many times first
        int deletes;       // then this many backspaces
    };
    const Step steps[] = {{"aaaa bbbbbbbbbbb", 0, 0},
                          {"", 3, 8},  // the word the line wrapped before fits on the line before again
                          {"the quick brown fox jumps over the lazy dog ", 0, 0},
                          {"化学是一门以实验为基础的科学。", 0, 0},
                          {"\n", 0, 0},
                          {"😀 and more words to wrap the line", 0, 0},
                          {"", 0, 3},
                          {"inserted ", 12, 0},
                          {"", 5, 4},
                          {"😀\n", 30, 1},
                          {"tail", 0, 0},
                          {"", 0, 6}};
    // Then words typed and deleted at random places, which move words between lines.
    std::vector<std::string> words;
    std::vector<Step> randomSteps;
    // A fixed seed makes the edits repeat from run to run, so a failure can be reproduced with the
    // same standard library.
    std::mt19937 random(93);
    for (int i = 0; i < 300; ++i) {
        std::string word(std::uniform_int_distribution<std::size_t>(1, 12)(random), 'a' + i % 26);
        // Words 0, 17, 34 and so on end in a line break instead of a space, so that breaks too get
        // inserted and deleted in the middle of text.
        word += i % 17 == 0 ? "\n" : " ";
        words.push_back(std::move(word));
    }
    // A separate loop, run once words is complete: the steps keep c_str() pointers, and a vector
    // that grows moves its strings, which would leave earlier pointers dangling.
    for (int i = 0; i < 300; ++i)
        randomSteps.push_back({words[static_cast<std::size_t>(i)].c_str(),
                               std::uniform_int_distribution<int>(0, 40)(random),
                               std::uniform_int_distribution<int>(0, 10)(random)});
    for (TextInput* input : {static_cast<TextInput*>(field.get()), static_cast<TextInput*>(view.get())}) {
        SCOPED_TRACE(input == field.get() ? "field" : "view");
        // The second round's tap moves focus from the field to the view; the check after it makes
        // sure that the keyboard now types into the input being tested.
        tap(input == field.get() ? static_cast<View&>(*field) : static_cast<View&>(*view));
        ASSERT_EQ(Keyboard::shared().activeInput(), input);
        // Holds one element per code point, so the caret is a plain index and a delete removes one
        // element, whether the character takes one byte or four in UTF-8.
        std::u32string model;
        std::size_t caret = 0;
        std::vector<Step> all(std::begin(steps), std::end(steps));
        all.insert(all.end(), randomSteps.begin(), randomSteps.end());
        for (const Step& step : all) {
            for (int i = 0; i < step.left; ++i) {
                Keyboard::shared().press(EditKey::Left);
                // A left press at the start of the text does nothing, so the model's caret stops
                // at 0 in the same way. The backspace loop below has the same guard.
                if (caret > 0) --caret;
            }
            for (int i = 0; i < step.deletes; ++i) {
                Keyboard::shared().deleteBackward();
                if (caret > 0) model.erase(--caret, 1);
            }
            const std::string typed = step.type;
            // There is no increment because decodeUtf8 moves pos past the character it reads. That
            // is also why the continue below cannot loop forever.
            for (std::size_t pos = 0; pos < typed.size();) {
                const char32_t cp = text::decodeUtf8(typed, pos);
                // A one-line field takes the return key as no character.
                if (cp == '\n' && input == field.get()) continue;
                model.insert(caret++, 1, cp);
            }
            // For the field the line breaks are cut out before typing, because there they would
            // act as the return key. The bytes from one position to the next are copied unchanged,
            // so multi-byte characters stay whole.
            if (input == field.get()) {
                std::string line;
                for (std::size_t pos = 0; pos < typed.size();) {
                    const std::size_t from = pos;
                    if (text::decodeUtf8(typed, pos) != '\n') line += typed.substr(from, pos - from);
                }
                Keyboard::shared().typeText(line);
            } else {
                Keyboard::shared().typeText(typed);
            }
            std::string expected;
            for (const char32_t cp : model) text::appendUtf8(expected, cp);
            // Stops at the first difference; after one, the model's caret and the real one no
            // longer match and later steps would fail without meaning.
            ASSERT_EQ(input->inputText(), expected) << "after typing \"" << step.type << "\"";
            if (input == view.get()) {
                const double width = view->width() - 2 * TextView::kLinePadding;
                // Lays out the full text from scratch as the reference, with the same font and the
                // same inner width as the view, since any difference in width would shift the
                // breaks.
                const TextLayout whole = TextMeasure::layout(view->text(), view->font(), width);
                const TextLayout& shown = view->shownLayout();
                // Has to be fatal: the loop below indexes shown.lines by the count of whole.lines.
                ASSERT_EQ(shown.lines.size(), whole.lines.size());
                for (std::size_t i = 0; i < whole.lines.size(); ++i) {
                    EXPECT_EQ(shown.lines[i].begin, whole.lines[i].begin) << i;
                    EXPECT_EQ(shown.lines[i].end, whole.lines[i].end) << i;
                    // Allows for the last few bits of rounding, as a width summed in another order
                    // need not come out identical.
                    EXPECT_DOUBLE_EQ(shown.lines[i].width, whole.lines[i].width) << i;
                }
                EXPECT_EQ(shown.size, whole.size);
            }
        }
    }
}

TEST_F(TextInputTest, TypingAndDeletingKeepTheCaretInSight) {
    auto tv = std::make_shared<TextView>(Rect{0, 0, 100, 60});
    tv->setFont(Font::systemFont(15));
    window->addSubview(tv);
    tap(*tv);
    ASSERT_TRUE(tv->isFirstResponder());
    // The caret's rectangle is in content coordinates, and so are the bounds, whose origin moves
    // with the scroll offset, so the two compare directly. Top and bottom edges both have to lie
    // inside.
    const auto caretShows = [&] {
        const Rect caret = tv->caretRectForSelectionStart();
        return caret.y >= tv->bounds().y && caret.maxY() <= tv->bounds().maxY();
    };
    // 12 letters a line and 18 points a line: the third line already runs past the view's bottom.
    for (int i = 1; i <= 281; ++i) {
        Keyboard::shared().typeText("a");
        ASSERT_TRUE(caretShows()) << i << " letters, offset " << tv->contentOffset().y;
    }
    // 281 letters at 12 a line make 24 lines, so the caret's bottom is at 8 + 24 * 18 = 440 and
    // the offset is 440 - 60 = 380. Scrolling further would still show the caret but fail here.
    EXPECT_EQ(tv->contentOffset().y, tv->caretRectForSelectionStart().maxY() - 60) << "the least distance";
    // A final line break puts the caret on a line of its own, which the content holds.
    Keyboard::shared().typeText("\n");
    EXPECT_TRUE(caretShows()) << "offset " << tv->contentOffset().y << " of at most " << tv->maxContentOffset().y;
    // Takes the line break out again, so the loop starts with 281 letters and its 281 deletes end
    // at an empty text.
    Keyboard::shared().deleteBackward();
    for (int i = 280; i >= 0; --i) {
        Keyboard::shared().deleteBackward();
        ASSERT_TRUE(caretShows()) << i << " letters, offset " << tv->contentOffset().y;
        // The content shrinks as lines go, so the offset has to come back with it; otherwise the
        // view would show space past the end of its content.
        ASSERT_LE(tv->contentOffset().y, tv->maxContentOffset().y) << i << " letters";
    }
    EXPECT_EQ(tv->contentOffset(), (Point{0, 0}));
}

TEST_F(TextInputTest, AFieldWithTheKeyboardShowsTheTextAroundItsCaretAndOnlyOneWithoutCutsItsTail) {
    const std::string typed = "氢氧化钠溶液与稀盐酸反应时溶液的温度变化，氢氧化钠溶液与稀盐酸反应时溶液的温度变化";
    struct Case {
        TextAlignment alignment;
        TextBorderStyle border;
        bool secure;
    };
    // Each alignment is paired with another border, and one case is secure. Text wider than the
    // field has to scroll the same way in all of them, whatever its alignment would do with short
    // text.
    for (const Case c : {Case{TextAlignment::Left, TextBorderStyle::None, false},
                         Case{TextAlignment::Center, TextBorderStyle::RoundedRect, false},
                         Case{TextAlignment::Right, TextBorderStyle::Line, true}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto field = std::make_shared<TextField>(Rect{10, 100, 160, 30});
        field->setTextAlignment(c.alignment);
        field->setBorderStyle(c.border);
        field->setSecureTextEntry(c.secure);
        window->addSubview(field);
        tap(*field);
        ASSERT_TRUE(field->isFirstResponder());
        EXPECT_TRUE(field->isCaretVisible()) << "empty";
        std::size_t pos = 0;
        while (pos < typed.size()) {
            const std::size_t from = pos;
            text::decodeUtf8(typed, pos);
            // Passes on the bytes of one whole character, so the caret is checked after each one,
            // from text that still fits through to text that does not.
            Keyboard::shared().typeText(typed.substr(from, pos - from));
            ASSERT_TRUE(field->isCaretVisible()) << field->text() << " caret " << field->caretRect().x;
        }
        const Rect area = field->textRect();
        EXPECT_NEAR(field->caretRect().maxX(), area.maxX(), 0.01) << "typing at the end shows the end";
        EXPECT_GT(field->textOffset(), 0);
        // The picture: the whole line, its end at the caret, nothing drawn outside the text's room.
        ViewRenderer renderer;
        renderer.renderKeyWindow();
        // Counts on the field being the only thing in the window that draws text, which is why it
        // is removed at the end of each round.
        ASSERT_EQ(renderer.stats().drawnTexts.size(), 1u);
        const auto& line = renderer.stats().drawnTexts[0];
        // Compared with shownText() rather than text(), because the secure case is checked here
        // too.
        EXPECT_EQ(line.text, field->shownText());
        // The field stands at x = 10, which turns its own coordinates into the window's. The text
        // ends one caret width before the area's right edge, leaving room for the caret there.
        EXPECT_NEAR(line.frame.maxX(), 10 + area.maxX() - TextField::kCaretWidth, 0.5);
        EXPECT_NEAR(line.clip.x, 10 + area.x, 0.01);
        EXPECT_NEAR(line.clip.maxX(), 10 + area.maxX(), 0.01);

        field->setSelectedRange({0, 0});
        EXPECT_EQ(field->textOffset(), 0) << "the caret at the start shows the start";
        EXPECT_TRUE(field->isCaretVisible());
        field->setSelectedRange({5, 0});
        EXPECT_TRUE(field->isCaretVisible()) << "in the middle";

        field->resignFirstResponder();
        EXPECT_FALSE(field->isCaretVisible());
        EXPECT_EQ(field->textOffset(), 0);
        renderer.renderKeyWindow();
        ASSERT_EQ(renderer.stats().drawnTexts.size(), 1u);
        const std::string cut = renderer.stats().drawnTexts[0].text;
        // The ellipsis is three bytes in UTF-8, so the last three bytes of the drawn string are
        // exactly that character.
        EXPECT_EQ(cut.substr(cut.size() - 3), "…") << "without the keyboard the tail is cut: " << cut;
        EXPECT_LE(renderer.stats().drawnTexts[0].frame.maxX(), 10 + area.maxX() + 0.01);
        field->removeFromSuperview();
    }
}

// The clear button of a field that asks for it while editing: shown only while editing with
// text, narrowing the text's rectangle; a tap on it empties the field as typing would and the
// keyboard stays; the delegate may refuse. A tap beside it only places the finger in the field.
TEST_F(TextInputTest, TheClearButtonShowsWhileEditingWithTextAndATapOnItEmptiesTheField) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    window->addSubview(field);
    FieldDelegate delegate;
    // The delegate is a local object, so the reference is built from its address instead of from a
    // shared pointer.
    field->setDelegate(WeakRef<TextFieldDelegate>(&delegate));
    int changes = 0;
    field->addAction(ControlEvent::EditingChanged, [&](Control&) { ++changes; });
    field->setText("abc");
    EXPECT_FALSE(field->isClearButtonShown()) << "not while the field is not edited";
    // Measured while the button is hidden, as the base for the narrowing checked once editing
    // starts.
    const double fullWidth = field->textRect().width;

    // The point is 10 points in from the field's left edge and halfway down its height of 30, well
    // away from the button at the right end.
    ui::tapAt(*window, {20, 115});
    ASSERT_TRUE(field->isEditing());
    ASSERT_TRUE(field->isClearButtonShown());
    const Rect button = field->clearButtonRect();
    EXPECT_EQ(field->textRect().width, fullWidth - TextField::kClearButtonRoom);
    EXPECT_LE(button.maxX(), field->width());
    EXPECT_GE(button.x, field->textRect().maxX());

    // Worked out in window coordinates while the button is shown, and used again further down
    // after it has been hidden and has come back.
    const Point onButton = field->convertPointTo(button.center(), window.get());
    ui::tapAt(*window, onButton);
    EXPECT_EQ(field->text(), "");
    // Emptying three letters counts as one change, and the setText before it added none.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Keyboard::shared().isVisible());
    EXPECT_FALSE(field->isClearButtonShown()) << "an empty field shows none";

    // Refused by the delegate: the text stays.
    struct Refusing : FieldDelegate {
        // The base delegate is not asked to override this anywhere else; the successful clear
        // above shows that its default answer allows it.
        bool textFieldShouldClear(TextField&) override { return false; }
    } refusing;
    field->setDelegate(WeakRef<TextFieldDelegate>(&refusing));
    // Editing never stopped, so giving the field text again is enough to bring the button back
    // under the same point.
    field->setText("xy");
    ui::tapAt(*window, onButton);
    EXPECT_EQ(field->text(), "xy");
}

// An input method's composition shows at the caret while it is edited, outside the text; the
// committed text replaces it; ending the edit gives it up; a secure field takes none.
TEST_F(TextInputTest, AnInputMethodsCompositionShowsAtTheCaretUntilItCommits) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    window->addSubview(field);
    field->setText("ab");
    field->setMarkedText("zh");
    EXPECT_EQ(field->markedText(), "") << "none while not edited";
    ASSERT_TRUE(field->becomeFirstResponder());
    // Puts the caret between "a" and "b", so the checks can tell a composition at the caret from
    // one added at the end.
    field->setSelectedRange({1, 0});
    field->setMarkedText("zhong");
    EXPECT_EQ(field->text(), "ab");
    // Only the shown text has the composition spliced in: "a", then "zhong", then "b". Code that
    // reads text() never sees unfinished input.
    EXPECT_EQ(field->shownText(), "azhongb");
    ViewRenderer renderer;
    renderer.render(*window);
    bool drawn = false;
    for (const auto& line : renderer.stats().drawnTexts) drawn = drawn || line.text == "azhongb";
    EXPECT_TRUE(drawn) << "the field draws its composition at the caret";

    Keyboard::shared().typeText("中");
    EXPECT_EQ(field->text(), "a中b");
    EXPECT_EQ(field->markedText(), "");
    field->setMarkedText("guo");
    // Ending the edit drops "guo" instead of committing it, so the text remains what the last
    // commit made.
    field->resignFirstResponder();
    EXPECT_EQ(field->markedText(), "");
    EXPECT_EQ(field->shownText(), "a中b");

    auto secure = std::make_shared<TextField>(Rect{10, 150, 200, 30});
    secure->setSecureTextEntry(true);
    window->addSubview(secure);
    ASSERT_TRUE(secure->becomeFirstResponder());
    secure->setMarkedText("mi");
    EXPECT_EQ(secure->markedText(), "");
}

// A text view takes a composition as a field does: at the caret, outside the text, the caret
// after it; one that runs past the line wraps and the content grows with it; the committed text
// replaces it and ending the edit gives it up.
TEST_F(TextInputTest, ATextViewShowsAnInputMethodsCompositionAtTheCaretUntilItCommits) {
    auto view = std::make_shared<TextView>(Rect{10, 100, 120, 200});
    window->addSubview(view);
    view->setText("ab");
    view->setMarkedText("zh");
    EXPECT_EQ(view->markedText(), "") << "none while not edited";
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setSelectedRange({1, 0});
    // Caret and content height are saved with the caret already at 1 and no composition yet, so
    // later differences come from the composition alone.
    const Rect caretBefore = view->caretRectForSelectionStart();
    const double heightBefore = view->contentSize().height;
    view->setMarkedText("zhong");
    EXPECT_EQ(view->text(), "ab");
    EXPECT_EQ(view->shownText(), "azhongb");
    EXPECT_GT(view->caretRectForSelectionStart().x, caretBefore.x) << "the caret stands after the composition";
    ViewRenderer renderer;
    renderer.render(*window);
    bool drawn = false;
    // The match needs the composed text on a single line, since it is compared with one drawn line
    // as a whole.
    for (const auto& line : renderer.stats().drawnTexts) drawn = drawn || line.text == "azhongb";
    EXPECT_TRUE(drawn) << "the view draws its composition at the caret";

    view->setMarkedText("zhong hua ren min gong he guo");
    EXPECT_GT(view->contentSize().height, heightBefore) << "a composition past the line wraps";
    EXPECT_GT(view->caretRectForSelectionStart().y, caretBefore.y);

    Keyboard::shared().typeText("中");
    EXPECT_EQ(view->text(), "a中b");
    EXPECT_EQ(view->markedText(), "");
    // The one committed character fits on the first line, so the extra lines the long composition
    // took must be gone again.
    EXPECT_EQ(view->contentSize().height, heightBefore);
    view->setMarkedText("guo");
    view->resignFirstResponder();
    EXPECT_EQ(view->markedText(), "");
    EXPECT_EQ(view->shownText(), "a中b");
}

TEST_F(TextInputTest, SearchBarPassesFieldEventsOnAndMayRefuseTheKeyboard) {
    struct Delegate : SearchBarDelegate {
        Log calls;
        bool allowBegin = true;
        bool searchBarShouldBeginEditing(SearchBar&) override {
            calls.push_back("shouldBegin");
            return allowBegin;
        }
        void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("didBegin"); }
        void searchBarTextDidChange(SearchBar&, const std::string& t) override { calls.push_back("change " + t); }
        void searchBarSearchButtonClicked(SearchBar& b) override { calls.push_back("search " + b.text()); }
        void searchBarCancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
    };
    auto bar = std::make_shared<SearchBar>(Rect{0, 0, 270, 44});
    window->addSubview(bar);
    auto d = std::make_shared<Delegate>();
    bar->setDelegate(d);
    bar->setPlaceholder("搜索");
    // Fixes where the field sits in the view tree: the last child of the bar's first child. Being
    // fatal, it stops the test before the taps if that nesting changes.
    ASSERT_EQ(&bar->textField(), bar->subviews().front()->subviews().back().get());

    // The refusal goes through the bar: its field asks, the bar passes the question to this
    // delegate, and the answer false keeps the keyboard down with no didBegin logged.
    d->allowBegin = false;
    tap(bar->textField());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(d->calls, (Log{"shouldBegin"}));

    d->allowBegin = true;
    d->calls.clear();
    bar->setShowsCancelButton(true, true);
    // The field has to shrink to make room, so its right edge is checked to end before the cancel
    // button begins.
    EXPECT_LT(bar->textField().frame().maxX(), bar->cancelButton().frame().x);
    tap(bar->textField());
    // The character and the return key come in one string; the log must show them as a change
    // followed by a search.
    Keyboard::shared().typeText("水\n");
    // Set by code, so no "change code" may appear in the log. It comes after the search, which is
    // why that entry still reads "水".
    bar->setText("code");
    EXPECT_TRUE(tapButton(*window, "取消"));
    EXPECT_EQ(d->calls, (Log{"shouldBegin", "didBegin", "change 水", "search 水", "cancel"}));
    // Neither the return key nor the cancel button ends editing by itself; the bar has to be told
    // to resign, and it passes that on to its field.
    EXPECT_TRUE(Keyboard::shared().isVisible()) << "searching keeps the keyboard";
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

}  // namespace text_input_test
