// An input method's composition reaching the text inputs through the window's own event path:
// SDL's editing events, as an input method (ibus, fcitx) hands them over, put in the window's
// queue in this process, with the window open on an Xvfb of the suite's own.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/window/DesktopWindow.h"
#include "tests/window/XvfbWindowTest.h"

#include <SDL.h>

namespace text_composition_test {

using namespace ui;

class TextCompositionTest : public windowtest::XvfbWindowTest {
protected:
    // Opens the window on the suite's display, with the key window on show.
    std::unique_ptr<DesktopWindow> open() {
        auto desktop = DesktopWindow::open({}, [] {});
        EXPECT_TRUE(desktop.ok()) << desktop.error().message;
        return desktop.ok() ? std::move(desktop).value() : nullptr;
    }
    // An editing event as SDL makes it of an input method's composition (long ones in the
    // extended form, as the window asks for).
    static void pushComposition(const std::string& text) {
        SDL_Event e{};
        if (text.size() < SDL_TEXTEDITINGEVENT_TEXT_SIZE) {
            e.type = SDL_TEXTEDITING;
            std::strncpy(e.edit.text, text.c_str(), sizeof e.edit.text - 1);
            e.edit.length = static_cast<Sint32>(text.size());
        } else {
            e.type = SDL_TEXTEDITING_EXT;
            e.editExt.text = SDL_strdup(text.c_str());
            e.editExt.length = static_cast<Sint32>(text.size());
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void pushCommit(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
};

// The comment editor, the feedback form and the reply bar are text views: a composition shows
// at the caret, underlined, and the picture on show is drawn again; a long one comes whole; the
// committed text replaces it.
TEST_F(TextCompositionTest, ATextViewShowsTheCompositionUntilItIsCommitted) {
    auto view = std::make_shared<TextView>(Rect{10, 100, 300, 120});
    window->addSubview(view);
    view->setText("ab");
    auto desktop = open();
    ASSERT_TRUE(desktop);
    tapAt(*window, {160, 160});
    ASSERT_TRUE(view->isEditing());
    ASSERT_TRUE(runUntil([&] { return desktop->framesShown() > 0; }));

    const auto shown = desktop->framesShown();
    pushComposition("zhong");
    ASSERT_TRUE(runUntil([&] { return view->markedText() == "zhong" && desktop->framesShown() > shown; }))
        << view->markedText();
    EXPECT_EQ(view->text(), "ab");
    EXPECT_EQ(view->shownText(), "abzhong");
    ViewRenderer renderer;
    renderer.renderKeyWindow();
    bool drawn = false;
    for (const auto& line : renderer.stats().drawnTexts) drawn = drawn || line.text == "abzhong";
    EXPECT_TRUE(drawn) << "the view draws its composition at the caret";

    const std::string longer = "zhong hua ren min gong he guo wan sui";
    pushComposition(longer);
    ASSERT_TRUE(runUntil([&] { return view->markedText() == longer; })) << view->markedText();

    pushCommit("中华人民共和国万岁");
    ASSERT_TRUE(runUntil([&] { return view->text() == "ab中华人民共和国万岁"; })) << view->text();
    EXPECT_EQ(view->markedText(), "");
}

// A text field takes it the same way through the window.
TEST_F(TextCompositionTest, ATextFieldShowsTheCompositionUntilItIsCommitted) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 300, 30});
    window->addSubview(field);
    auto desktop = open();
    ASSERT_TRUE(desktop);
    tapAt(*window, {160, 115});
    ASSERT_TRUE(field->isEditing());
    pushComposition("zh");
    ASSERT_TRUE(runUntil([&] { return field->markedText() == "zh"; })) << field->markedText();
    pushCommit("中");
    ASSERT_TRUE(runUntil([&] { return field->text() == "中"; })) << field->text();
    EXPECT_EQ(field->markedText(), "");
}

}  // namespace text_composition_test
