#pragma once
// Drives the user interface as a user does, for tests and for the application's command driver:
// finds the screen on top, taps what shows a text, switches tabs, goes back, types, pulls tables,
// and writes the screen out as text. Everything acts on the key window.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class NavigationController;
class ScrollView;
class SystemDialog;
class TabBarController;
class TableView;
class View;
class ViewController;
class Window;

class Driver {
public:
    static Window* keyWindow();
    // The screen the user sees: from the key window's root down through presented controllers,
    // navigation tops, selected tabs and, in other containers, the last child on screen.
    static ViewController* topViewController();
    // The navigation controller of the top screen (or the top screen itself when it is one).
    static NavigationController* topNavigationController();
    static TabBarController* topTabBarController();

    // The texts a view shows, in tree order: label texts, button titles, text field texts (their
    // placeholders while empty; a secure field's as one dot per character), text view texts. Hidden and transparent
    // views are left out.
    static std::vector<std::string> visibleTexts(const View& view);

    // Something a finger can touch now: a view of the key window (an enabled control, a table's
    // row, a view with a tap, long-press or pinch recognizer, a scroll view that scrolls, a picker
    // (listed with each wheel's selected row and its text), the top screen's own view) that a touch reaches at some
    // point of it, or a button of the dialog on show.
    struct Touchable {
        std::weak_ptr<View> view{};
        std::weak_ptr<SystemDialog> dialog{};
        std::int64_t dialogButton = -1;
        // What it is and shows, and where: `Button [like] "46" (135,372 50×50)`.
        std::string description{};
        // A table's row: the table and the row's place in it (a cell is reused for other rows);
        // a row of -1 for anything else.
        std::weak_ptr<TableView> table{};
        std::int64_t section = -1;
        std::int64_t row = -1;
        // What the view is (a row: its first text) when it was listed; empty for the top screen's
        // own view and a dialog's buttons.
        std::string identity{};
    };
    // Everything a finger can touch now, in tree order (the top screen's view first); while a
    // dialog shows, only its buttons.
    static std::vector<Touchable> touchables();
    // Taps it where a finger reaches it now; false when it is gone, hidden or covered, or when
    // it now shows something else: a row is the one at its place showing the same first text
    // (scrolled into sight first), a view the same one showing what it did.
    static bool tap(const Touchable& touchable);
    // Where a finger reaches it now (window coordinates), by the same rules; none when tap would
    // refuse it.
    static std::optional<Point> reachPoint(const Touchable& touchable);
    // The point (window coordinates) at which a touch reaches `view` itself rather than a control
    // inside it or a view over it; none when the view cannot be reached.
    static std::optional<Point> reachPoint(View& view);

    // A finger on the key window at `point` (window coordinates). Answers the view the touch
    // began in; null while a dialog shows (its buttons are tapped by title) or when it hit
    // nothing.
    static View* tapAt(Point point);
    // A finger down at `from`, moving in even steps to `to` over `seconds` of the run loop, then
    // lifted; `done` runs after the lift. False (and nothing happens) while a dialog shows or
    // when the touch hits nothing.
    static bool swipe(Point from, Point to, double seconds, std::function<void()> done = {});
    // A finger held still at `point` for `seconds`, then lifted.
    static bool press(Point point, double seconds, std::function<void()> done = {});
    // Two fingers about `point` move until their distance is `factor` times what it was, over
    // `seconds`; false when no pinch recognizer under the point begins.
    static bool pinch(Point point, double factor, double seconds, std::function<void()> done = {});

    // Taps what shows `text` (white space around either ignored) as a finger would, front-most
    // first: a control showing it (a button's title, a field's text or placeholder); else a view
    // showing it taps what it belongs to: the control it lies in, the row of its cell, the
    // title-less button beside it (an icon over its caption), the view with a tap recognizer it
    // lies in. While an alert or action sheet shows, only its buttons can be tapped. Failing
    // that, a button without a title that shows the packaged image named `text`
    // ("btn_browser_share"); failing that, what shows a text that begins with `text`, as a long
    // name (cut with "…" or not) is known by its start. False when nothing matched or a finger cannot
    // reach it.
    static bool tapText(std::string_view text);
    // Taps the front-most button showing the packaged image `name`, titled or not.
    static bool tapImage(std::string_view name);
    // Taps the button titled `title` of the dialog on top.
    static bool tapAlertButton(const std::string& title);
    static bool tapTab(std::size_t index);
    // The back button of the top navigation controller, through a finger; without one (a bar
    // hidden, or whose left item is the screen's own), the bar's or the top screen's button
    // showing one of `ownBackImages`. False when there is none or
    // something (a sheet, a dialog) covers it.
    static bool back(const std::vector<std::string>& ownBackImages = {});
    static bool typeText(std::string_view text);
    static bool pressReturn();
    // The keyboard's delete key: removes the selection, or the character before the caret.
    static bool deleteBackward();
    // A finger on the clear button of the text field that has the keyboard; false when it shows
    // none (or something covers it).
    static bool tapClearButton();
    // A finger put down where a touch reaches `scroll` (or lands inside it), moved by `delta` at
    // once and lifted without speed; false when no touch reaches it (covered, hidden, or a screen
    // moving in or out).
    static bool drag(ScrollView& scroll, Point delta);
    // Pulls the front-most table (scroll view) of the top screen that has a pull-down header
    // (pull-up footer): by its control, or with a finger as drag() puts down (which nothing laid
    // over the table, such as a loading overlay, lets through).
    static bool pullDown(bool byFinger = false);
    static bool pullUp(bool byFinger = false);

    // The key window's visible views (ViewDump), then the keyboard and the dialogs on show.
    static std::string dumpScreen();
};

}  // namespace ui
