/*
 * Drives a whole screen from a test: it builds a window around the screen, sends touches and keys
 * through ui::Driver, moves the virtual clock and reads back what shows. Actions such as tap end
 * by running the main loop until idle while the service's clock stands, whereas timed gestures go
 * through advance, which lets waiting replies come and then checks the layout. A failed action is
 * recorded without stopping the test. The readers work from the state at the moment of the call,
 * so their order relative to actions and advances matters.
 */
#include "tests/harness/ScreenHarness.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "app/AppConsole.h"
#include "app/AppDelegate.h"
#include "app/OpenedPages.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ServiceConfig.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseNavigationViewController.h"

namespace testsupport {
namespace {

using foundation::RunLoop;

constexpr char kLaunchPath[] = "/system/app_launch.aspx";
constexpr char kHomeCategoriesPath[] = "/video/get_home_category_list.aspx";

bool onScreen(const ui::View& view) { return !view.isHidden() && view.alpha() > 0.01; }

// The front-most visible table below `view`.
ui::TableView* frontTable(ui::View& view) {
    // A hidden or nearly transparent view rules out its whole subtree, so a table inside it is not
    // found even if the table itself is visible.
    if (!onScreen(view)) return nullptr;
    const auto& subs = view.subviews();
    // Later subviews lie in front, hence the reverse order. Children are tried before the view
    // itself, so a table nested in another table wins over the outer one.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* found = frontTable(**it)) return found;
    return dynamic_cast<ui::TableView*>(&view);
}

// The overlays on show over the top screen: over its view or the view of a pane inside it, over
// the screens it is itself a pane of, and over the window and the window's root view.
std::vector<std::shared_ptr<ui::ProgressHUD>> overlaysOnShow() {
    std::vector<std::shared_ptr<ui::ProgressHUD>> out;
    const auto add = [&](const std::vector<std::shared_ptr<ui::ProgressHUD>>& huds) {
        // The same overlay can be reached by several of the searches below, so it is added only
        // once.
        for (const auto& hud : huds)
            if (hud->isShowing() && std::find(out.begin(), out.end(), hud) == out.end()) out.push_back(hud);
    };
    const auto addFrom = [&](const ui::View& view) { add(ui::ProgressHUD::allHUDsForView(view)); };
    auto* top = ui::Driver::topViewController();
    if (top && top->isViewLoaded()) add(top->view().descendantsOfType<ui::ProgressHUD>());
    // Climbs from the top screen through the screens that contain it and stops at the first
    // navigation or tab bar controller. Overlays on a container further out count only if it is
    // the window's root, which is looked at separately below.
    for (auto* screen = top;
         screen && !dynamic_cast<ui::NavigationController*>(screen) && !dynamic_cast<ui::TabBarController*>(screen);
         screen = screen->parentViewController())
        if (screen->isViewLoaded()) addFrom(screen->view());
    if (auto* window = ui::Driver::keyWindow()) {
        addFrom(*window);
        if (auto* root = window->rootViewController(); root && root->isViewLoaded()) addFrom(root->view());
    }
    return out;
}

}  // namespace

void ScreenHarness::SetUp() {
    VelloraTest::SetUp();
    // The result is dropped: names gathered before this test must not count against it in
    // TearDown.
    ui::Image::takeNamesNotPackaged();
    RunLoop::main().holdPostsFromOtherThreads(true);
    service_ = InProcessService::install();
    net::ServiceConfig::setBaseAddress(InProcessService::baseAddress());
    openedPages_ = installOpenedPages();
}

void ScreenHarness::TearDown() {
    // Runs while the window, service and delegate still exist, so late timers and replies find
    // what they need, and a layout fault or missing image they bring up still fails this test.
    settle();
    std::string missing;
    for (const auto& name : ui::Image::takeNamesNotPackaged()) missing += " " + name;
    EXPECT_EQ(missing, "") << "images asked for that are not packaged";
    // The window goes before the application and the installed pages, and the base class's
    // TearDown comes last.
    window_.reset();
    // A launched application goes with its screens, and their repeating timers with them.
    if (delegate) ui::Application::resetShared();
    delegate.reset();
    openedPages_ = {};
    VelloraTest::TearDown();
}

// --- Showing ---

void ScreenHarness::showScreen(const ui::ViewControllerPtr& screen, bool pushed) {
    std::shared_ptr<ui::NavigationController> nav;
    if (pushed) {
        // The plain screen is shown and laid out first; `screen` is pushed onto it only after the
        // loop has run, so the push happens in a window already on show.
        nav = std::make_shared<ZRBaseNavigationViewController>(std::make_shared<ui::ViewController>());
    } else {
        nav = std::make_shared<ZRBaseNavigationViewController>(screen);
    }
    auto tabBar = std::make_shared<ui::TabBarController>();
    tabBar->setViewControllers({nav});
    // The member keeps the window alive until TearDown; a second show in the same test replaces
    // it.
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(tabBar);
    window_->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    if (pushed) {
        nav->pushViewController(screen, false);
        RunLoop::main().runUntilIdle();
    }
}

std::shared_ptr<AppDelegate> ScreenHarness::launch() {
    // The check keeps a reply the test set before launching; setting one here unconditionally
    // would overwrite it.
    if (!service().hasReply(kHomeCategoriesPath))
        service().setReply(kHomeCategoriesPath, {200, "text/html", R"({"data":{}})"});
    delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().launch(delegate);
    RunLoop::main().runUntilIdle();
    return delegate;
}

std::shared_ptr<AppDelegate> ScreenHarness::launchToRoot() {
    // Counted beforehand so that only this launch is judged: with one earlier launch request on
    // record, two are expected afterwards.
    const auto sentBefore = requestsTo(kLaunchPath).size();
    launch();
    advance(3.0);
    EXPECT_EQ(requestsTo(kLaunchPath).size(), sentBefore + 1) << "the loading screen asks for the launch information";
    return delegate;
}

ui::Window* ScreenHarness::window() const { return ui::Driver::keyWindow(); }
ui::ViewController* ScreenHarness::top() const { return ui::Driver::topViewController(); }
ui::NavigationController* ScreenHarness::navigation() const { return ui::Driver::topNavigationController(); }
ui::TabBarController* ScreenHarness::tabs() const { return ui::Driver::topTabBarController(); }

// --- Acting ---

void ScreenHarness::tap(std::string_view text) {
    EXPECT_TRUE(ui::Driver::tapText(text)) << "nothing tappable shows \"" << text << "\"";
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::tapAt(ui::Point point) {
    EXPECT_TRUE(ui::Driver::tapAt(point)) << "nothing to touch at " << point.x << "," << point.y;
    RunLoop::main().runUntilIdle();
}

// The driver is given the gesture and its duration, and the clock then runs for that same time.
// Replies can therefore arrive during a swipe, press or pinch, and the layout check follows it.
void ScreenHarness::swipe(ui::Point from, ui::Point to, double seconds) {
    EXPECT_TRUE(ui::Driver::swipe(from, to, seconds)) << "nothing to touch at " << from.x << "," << from.y;
    advance(seconds);
}

void ScreenHarness::press(ui::Point point, double seconds) {
    EXPECT_TRUE(ui::Driver::press(point, seconds)) << "nothing to touch at " << point.x << "," << point.y;
    advance(seconds);
}

void ScreenHarness::pinch(ui::Point point, double factor, double seconds) {
    EXPECT_TRUE(ui::Driver::pinch(point, factor, seconds)) << "nothing zooms at " << point.x << "," << point.y;
    advance(seconds);
}

void ScreenHarness::tapRow(std::int64_t row, std::int64_t section) {
    auto* screen = top();
    auto* table = screen && screen->isViewLoaded() ? frontTable(screen->view()) : nullptr;
    if (!table) {
        ADD_FAILURE() << "no table on the top screen";
        return;
    }
    // The section is checked first, so the row count is asked only for a section below the table's
    // count. Rows count from 0: in a section of 5 rows, row 5 fails.
    if (section >= table->numberOfSections() || row >= table->numberOfRowsInSection(section)) {
        ADD_FAILURE() << "no row " << row << " in section " << section;
        return;
    }
    // A finger on the row where it can be reached (on a row that takes no touches, where the
    // table gets them); a row out of sight is scrolled to first.
    const auto path = ui::IndexPath::forRow(row, section);
    // Finds a window point where a touch gets to the row, or none. It is a lambda because it must
    // be asked again after scrolling, when the cell and its position may differ.
    const auto reach = [&]() -> std::optional<ui::Point> {
        auto* window = ui::Driver::keyWindow();
        if (!window) return std::nullopt;
        // Pending layout is done first, so that the cell and its frame are current.
        window->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(path);
        if (!cell) return std::nullopt;
        if (auto at = ui::Driver::reachPoint(*cell)) return at;
        const ui::Point middle = cell->convertPointTo(cell->bounds().center(), nullptr);
        ui::View* hit = window->hitTest(middle);
        // If the row itself takes no touch, its middle will do provided the hit view is the table
        // or something inside it; any other view there covers the row.
        if (hit && (hit == table || hit->isDescendantOf(*table))) return middle;
        return std::nullopt;
    };
    auto at = reach();
    if (!at) {
        // Not animated, so the second try sees the final position without the clock having to
        // move.
        table->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
        at = reach();
    }
    if (!at) {
        ADD_FAILURE() << "row " << row << " in section " << section << " cannot be touched (hidden or covered)";
        return;
    }
    ui::Driver::tapAt(*at);
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::tapAlertButton(const std::string& title) {
    EXPECT_TRUE(ui::Driver::tapAlertButton(title)) << "no alert button \"" << title << "\"";
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::type(std::string_view text) {
    EXPECT_TRUE(ui::Driver::typeText(text)) << "no text field has the keyboard";
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::pressReturn() {
    EXPECT_TRUE(ui::Driver::pressReturn()) << "no text field has the keyboard";
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::pull() {
    EXPECT_TRUE(ui::Driver::pullDown()) << "no table to pull down on the top screen";
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::pullUp() {
    EXPECT_TRUE(ui::Driver::pullUp()) << "no table to pull up on the top screen";
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::back() {
    EXPECT_TRUE(ui::Driver::back()) << "no back button on show";
    RunLoop::main().runUntilIdle();
}

void ScreenHarness::tab(std::size_t index) {
    EXPECT_TRUE(ui::Driver::tapTab(index)) << "no tab " << index;
    RunLoop::main().runUntilIdle();
}

// Starting the service's clock sends the replies that waited; stopping it afterwards makes those
// of the next action wait again. That is why advance(0) is enough to receive replies due now. The
// layout is checked last, once the replies have been handled.
void ScreenHarness::advance(double seconds) {
    service_->setClockRunning(true);
    RunLoop::main().advance(seconds);
    service_->setClockRunning(false);
    expectLaidOut();
}

void ScreenHarness::expectLaidOut() {
    auto* window = ui::Driver::keyWindow();
    if (!window) return;
    ui::View::runPendingPasses();
    // Faults are told apart by their text. One that persists over several advances is inserted
    // once and so fails the test once.
    for (const auto& fault : ui::layoutFaults(*window))
        if (layoutFaultsSeen_.insert(fault).second) ADD_FAILURE() << "layout: " << fault;
}

// --- Reading ---

std::vector<std::string> ScreenHarness::texts() const {
    auto* screen = top();
    return screen && screen->isViewLoaded() ? ui::Driver::visibleTexts(screen->view()) : std::vector<std::string>{};
}

bool ScreenHarness::shows(std::string_view text) const {
    const auto all = texts();
    // The whole text must match: "Save" is not found in a label reading "Save all".
    return std::find(all.begin(), all.end(), text) != all.end();
}

std::string ScreenHarness::title() const {
    auto* screen = top();
    return screen ? screen->navigationItem().title() : std::string();
}

// Draws the key window anew on each call, so the lines can include text outside the top screen,
// such as bars. An empty `start` matches every line.
std::vector<ui::ViewRenderer::DrawnText> ScreenHarness::drawnLines(std::string_view start) {
    ui::ViewRenderer renderer;
    renderer.renderKeyWindow();
    std::vector<ui::ViewRenderer::DrawnText> out;
    for (const auto& line : renderer.stats().drawnTexts)
        if (line.text.starts_with(start)) out.push_back(line);
    return out;
}

std::optional<ui::ViewRenderer::DrawnText> ScreenHarness::drawnLine(std::string_view start) {
    auto lines = drawnLines(start);
    if (lines.empty()) return std::nullopt;
    return lines.front();
}

std::optional<std::string> ScreenHarness::toast() const {
    // Overlays inside the top screen's own view are listed first, so their text wins over that of
    // a toast on an outer screen or the window.
    for (const auto& hud : overlaysOnShow())
        if (hud->mode() == ui::ProgressHUDMode::Text) return hud->labelText();
    return std::nullopt;
}

bool ScreenHarness::loadingShows() const {
    const auto huds = overlaysOnShow();
    // Any overlay not in Text mode counts as loading, so a toast and a loading overlay can both be
    // reported at once.
    return std::any_of(huds.begin(), huds.end(),
                       [](const auto& hud) { return hud->mode() != ui::ProgressHUDMode::Text; });
}

std::optional<std::string> ScreenHarness::alertTitle() const {
    auto* dialog = ui::AlertCenter::shared().top();
    return dialog ? std::optional<std::string>(dialog->title()) : std::nullopt;
}

// Runs the console's `check` into a string and keeps the lines that start with the prefix; for
// "rows" that is "error: check rows: ". Findings of other kinds are left out and do not fail the
// caller.
std::string ScreenHarness::brokenPromises(std::string_view kind) {
    std::ostringstream out;
    AppConsole(out, [] {}).execute("check");
    std::istringstream in(out.str());
    const std::string prefix = "error: check " + std::string(kind) + ": ";
    std::string broken;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) broken += line + "\n";
    return broken;
}

std::vector<nlohmann::json> ScreenHarness::bodiesTo(const std::string& path) {
    std::vector<nlohmann::json> out;
    for (const auto& request : requestsTo(path)) {
        // Parsing without exceptions gives a discarded value for a bad or empty body. It fails the
        // test but is still added, so index i keeps matching the i-th request.
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        EXPECT_FALSE(body.is_discarded()) << "the body sent to " << path << " is not JSON: " << request.body;
        out.push_back(std::move(body));
    }
    return out;
}

std::vector<services::AnalyticsCall> ScreenHarness::primaryEvents() {
    return services::PrimaryAnalytics::shared().events();
}

std::vector<services::AnalyticsCall> ScreenHarness::secondaryEvents() {
    return services::SecondaryAnalytics::shared().events();
}

std::vector<std::string> ScreenHarness::pageViews() {
    std::vector<std::string> out;
    for (const auto& call : services::PrimaryAnalytics::shared().calls(services::AnalyticsCall::Kind::PageBegin))
        out.push_back(call.name);
    return out;
}

}  // namespace testsupport
