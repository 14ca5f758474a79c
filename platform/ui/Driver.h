#pragma once
// Drives the user interface as a user does, for tests and for the application's command driver:
// finds the screen on top, taps what shows a text, switches tabs, goes back, types, pulls tables,
// and writes the screen out as text. Everything acts on the key window.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class NavigationController;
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
    // placeholders while empty; a secure field's as one dot per character), text view texts. Hidden and transparent views are left out.
    static std::vector<std::string> visibleTexts(const View& view);

    // Taps the front-most view of the key window that shows exactly `text` (a label, a button
    // title, a text field) and that a touch at its centre reaches; a control (a button, a field)
    // is preferred to other views showing the same text. While an alert or action sheet shows,
    // only its buttons can be tapped. Failing that, a button without a title that shows the
    // packaged image named `text` ("btn_browser_share"). False when nothing matched.
    static bool tapText(std::string_view text);
    // Taps the button titled `title` of the dialog on top.
    static bool tapAlertButton(const std::string& title);
    static bool tapTab(std::size_t index);
    // The back button of the top navigation controller.
    static bool back();
    static bool typeText(std::string_view text);
    static bool pressReturn();
    // Pulls the front-most table (scroll view) of the top screen that has a pull-down header
    // (pull-up footer).
    static bool pullDown();
    static bool pullUp();

    // The key window's visible views (ViewDump), then the keyboard and the dialogs on show.
    static std::string dumpScreen();
};

}  // namespace ui
