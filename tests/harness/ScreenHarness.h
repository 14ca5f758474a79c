#pragma once
// ScreenHarness: the fixture of every screen test. Each test starts from a fresh sandbox, the
// virtual clock, the fake service as the base address and the whole process state reset (see
// VelloraTest); it then acts as a user does and reads what the screen shows.
//
//   class SettingsScreenTest : public testsupport::ScreenHarness {};
//
//   TEST_F(SettingsScreenTest, SavingShowsTheToastAndSendsOneRequest) {
//       service().setReply("/user/save.aspx", {200, "text/html", R"({"data":{}})"});
//       auto screen = show(std::make_shared<SettingsViewController>());  // or launchToRoot()
//       type("小明");
//       tap("保存");                         // fails the test when nothing shows "保存"
//       advance(1.0);                        // replies are handled as the clock moves
//       EXPECT_EQ(toast(), "保存成功");
//       EXPECT_EQ(requestsTo("/user/save.aspx").size(), 1u);
//       EXPECT_EQ(primaryEvents().at(0).name, "Settings_Save");
//   }
//
// Acting: show / showPushed / launch / launchToRoot, tap, tapAt, swipe, press, pinch, tapRow, tapAlertButton, type,
// pressReturn, pull, pullUp, back, tab, advance, settle. Each action runs what falls due at once
// (layout, posted work) and fails the test, naming what it looked for, when it finds nothing to
// act on. Reading: top / topAs<T>, texts, shows, title, toast, loadingShows, alertTitle,
// brokenPromises, requestsTo, bodiesTo, primaryEvents / secondaryEvents, pageViews.
//
// Network: the request manager's replies come from an in-process service on the virtual clock
// (InProcessService, service()): a reply comes its `delay` after its request, a reply due at
// once at the start of the next advance(), so a check right after an action sees the request in
// flight; service().hold(path) and release(path) order replies as a test needs. requestsTo()
// holds every request as soon as it is sent. No real time passes. The loopback server
// (loopback()) starts only for a test that asks for it, to serve media files over real HTTP.
// At the end of a test the harness lets 10 s of timers run.
//
// Images: a test fails when the code asked for a packaged image that is not there.
//
// Layout: after each advance the key window's tree goes through the layout check
// (platform/ui/LayoutCheck.h); each fault it finds fails the test once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/harness/InProcessService.h"
#include "tests/harness/TestEnv.h"

class AppDelegate;

namespace ui {
class NavigationController;
class TabBarController;
class Window;
}  // namespace ui

namespace testsupport {

class ScreenHarness : public VelloraTest {
protected:
    ScreenHarness() { deferLoopback_ = true; }
    void SetUp() override;
    void TearDown() override;

    // --- Showing a screen ---
    // `screen` as the root of a base navigation controller (the first tab of a tab bar
    // controller) in a new key window.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        showScreen(screen, false);
        return screen;
    }
    // `screen` pushed (not animated) over a plain root screen, as a feature opens its pages: it
    // has a back button and the tab bar hides when it asks to.
    template <class Screen>
    std::shared_ptr<Screen> showPushed(std::shared_ptr<Screen> screen) {
        showScreen(screen, true);
        return screen;
    }
    // Launches a new application delegate: the loading screen shows. Unless the test set a reply
    // of its own, the home page's category request gets an empty list.
    std::shared_ptr<AppDelegate> launch();
    // Launches and runs the loading screen's 3 s (its launch request sent at 1 s and answered):
    // the root tabs show.
    std::shared_ptr<AppDelegate> launchToRoot();

    ui::Window* window() const;
    // The screen the user sees (through presented screens, navigation stacks and tabs).
    ui::ViewController* top() const;
    template <class Screen>
    Screen* topAs() const {
        return dynamic_cast<Screen*>(top());
    }
    ui::NavigationController* navigation() const;
    ui::TabBarController* tabs() const;

    // --- Acting ---
    // Taps the front-most view showing exactly `text` (while an alert shows, its button).
    void tap(std::string_view text);
    // A finger at a point of the window (window coordinates): a tap; a swipe from one point to
    // another, a press held still, two fingers pinching by `factor`; each gesture runs its
    // `seconds` on the clock (replies handled as in advance()). Each fails the test when the
    // touch reaches nothing.
    void tapAt(ui::Point point);
    void swipe(ui::Point from, ui::Point to, double seconds = 0.3);
    void press(ui::Point point, double seconds);
    void pinch(ui::Point point, double factor, double seconds = 0.3);
    // A finger taps a row of the front-most table on the top screen, as tapAt does (the table
    // scrolled to it first when it is out of sight); fails the test when the row cannot be
    // touched (a sheet, toast or keyboard over it).
    void tapRow(std::int64_t row, std::int64_t section = 0);
    void tapAlertButton(const std::string& title);
    // Types into the text field or view that has the keyboard.
    void type(std::string_view text);
    void pressReturn();
    // Pulls the front-most table of the top screen down (to refresh) or up (for more).
    void pull();
    void pullUp();
    // The navigation bar's back button.
    void back();
    void tab(std::size_t index);
    // Moves the virtual clock by `seconds`, handling replies as they come (see above).
    void advance(double seconds);
    // Lets the replies due now come, without moving the clock: advance(0).
    void waitForReplies() { advance(0); }
    // Lets overlays, toasts and transitions finish: advance(10).
    void settle() { advance(10.0); }

    // --- Reading ---
    // The texts the top screen's view shows, in tree order (labels, buttons, text fields).
    std::vector<std::string> texts() const;
    bool shows(std::string_view text) const;
    // The top screen's navigation title.
    std::string title() const;
    // The text of the toast on show over the top screen (or a pane inside it); none when no toast
    // shows.
    std::optional<std::string> toast() const;
    // Whether the top screen's loading overlay shows.
    bool loadingShows() const;
    // The title of the alert (or action sheet) on show; none without one.
    std::optional<std::string> alertTitle() const;
    // The lines of text a picture of the key window draws that begin with `start`, in drawing
    // order, each as shown (with "…" where it was cut) and where.
    static std::vector<ui::ViewRenderer::DrawnText> drawnLines(std::string_view start);
    // The first of them; none when no line begins so.
    static std::optional<ui::ViewRenderer::DrawnText> drawnLine(std::string_view start);
    // The lines the console's `check` prints about the promises of `kind` ("rows", "scroll", ...)
    // on what shows now, each ending in a newline; empty while they hold.
    static std::string brokenPromises(std::string_view kind);
    std::vector<RecordedRequest> requestsTo(const std::string& path) { return service().requestsTo(path); }
    // The JSON bodies of the requests to `path`, in order (a body that is not JSON fails the test).
    std::vector<nlohmann::json> bodiesTo(const std::string& path);
    // The usage events each analytics service heard, in order.
    static std::vector<services::AnalyticsCall> primaryEvents();
    static std::vector<services::AnalyticsCall> secondaryEvents();
    // The page names of the first service's page-view begins, in order.
    static std::vector<std::string> pageViews();

    // The service of this test's requests.
    InProcessService& service() { return *service_; }
    // A real HTTP server on loopback, started on first use (media files a player reads).
    FakeService& loopback() { return VelloraTest::service(); }

    // The delegate launched last; null before launch().
    std::shared_ptr<AppDelegate> delegate;

private:
    std::shared_ptr<InProcessService> service_;
    foundation::Installation openedPages_;  // the pages the features open in one another
    void showScreen(const ui::ViewControllerPtr& screen, bool pushed);
    // Fails the test on each new fault the layout check finds in the key window (after each advance).
    void expectLaidOut();
    std::set<std::string> layoutFaultsSeen_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace testsupport
