/*
 * Records a scripted walk through the application: `tour` chooses a folder and restarts the count,
 * then each `visit` confirms that a screen is on show, saves its picture and text there and checks
 * the window's layout. The two commands share one Tour kept for the whole process, so `visit` is
 * refused until a `tour` has succeeded. Whether a screen is on show is decided by walking the view
 * controllers from the key window's root and comparing class names exactly. `visit` opens nothing
 * itself, so the screen must already have been reached.
 */
#include "app/ConsoleTour.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/ui/Driver.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace console_tour {
namespace {

namespace fs = std::filesystem;

struct Tour {
    // Empty until `tour` succeeds, which is how `visit` knows that none has begun.
    fs::path folder;
    // The last number handed out. It goes up before the picture is written, so a picture that
    // fails still uses one.
    int visits = 0;
};
Tour& tour() {
    static Tour state;
    return state;
}

// The screens on show, from the window's root down to the top screen (as `screen` finds it),
// each with the child screens it shows; under a screen presented over them, the screens it
// covers (out of the window while it shows) count too.
void screensOnShow(ui::ViewController& vc, std::vector<std::string>& out, int depth = 0, bool covered = false) {
    // Bounds the recursion should controllers ever refer back to each other; anything deeper is
    // left out of the list.
    if (depth > 64) return;
    out.push_back(vc.className());
    // A screen on its way out no longer covers anything. The presented screen gets the old
    // `covered`, as this presenter does not hide it; the flag is raised only afterwards, for the
    // presenter's own children.
    if (auto* presented = vc.presentedViewController(); presented && !presented->isBeingDismissed()) {
        screensOnShow(*presented, out, depth + 1, covered);
        covered = true;
    }
    if (auto* nav = dynamic_cast<ui::NavigationController*>(&vc)) {
        // Only the top of the stack counts: the screens beneath it are not on show, so the return
        // keeps them from the child loop below.
        if (auto* top = nav->topViewController()) screensOnShow(*top, out, depth + 1, covered);
        return;
    }
    if (auto* tabs = dynamic_cast<ui::TabBarController*>(&vc)) {
        if (auto* selected = tabs->selectedViewController()) screensOnShow(*selected, out, depth + 1, covered);
        return;
    }
    // A child shows when its view is in the window (one added after its parent appeared too), or
    // under a presented screen, in its parent's view.
    for (const auto& child : vc.childViewControllers()) {
        // A covered screen's views have left the window, so window() would be null for its
        // children too; having a superview is the test that still works there.
        const bool inTree = child->isViewLoaded() && !child->view().isHidden() &&
                            (covered ? child->view().superview() != nullptr : child->view().window() != nullptr);
        if (child->isOnScreen() || inTree) screensOnShow(*child, out, depth + 1, covered);
    }
}

// Arguments, tour and presence are checked before a number is taken, so a mistyped or early
// `visit` leaves no gap in the numbering.
bool visit(AppConsole& console, const std::string& argument) {
    std::istringstream in(argument);
    // `rest` is there to catch a third word, which makes the command fail instead of being
    // silently ignored.
    std::string screen, mark, rest;
    in >> screen >> mark >> rest;
    if (screen.empty() || !rest.empty() || (!mark.empty() && mark != "known-layout-faults"))
        return console.fail("visit needs a screen class (and known-layout-faults where they are known)");
    if (tour().folder.empty()) return console.fail("visit needs a tour: tour FOLDER first");
    auto* window = ui::Driver::keyWindow();
    std::vector<std::string> shown;
    if (window && window->rootViewController()) screensOnShow(*window->rootViewController(), shown);
    if (std::find(shown.begin(), shown.end(), screen) == shown.end()) {
        std::string list;
        for (const auto& s : shown) list += (list.empty() ? "" : " > ") + s;
        return console.fail(screen + " is not on show (" + (list.empty() ? "no screen" : list) + ")");
    }
    char number[16];
    // Padded to two digits so that names sort in order of visit: 01, 02, up to 99; the hundredth
    // simply widens to 100.
    std::snprintf(number, sizeof number, "%02d", ++tour().visits);
    const fs::path base = tour().folder / (std::string(number) + "-" + screen);
    // concat() changes the path it is called on, so each use works on a copy and `base` stays
    // without an ending.
    if (const auto written = ui::ViewRenderer::writeKeyWindowPNG(fs::path(base).concat(".png")); !written.ok())
        return console.fail("no picture written: " + written.error().message);
    std::ofstream(fs::path(base).concat(".txt")) << AppConsole::describeScreen();
    console.print("visit: " + fs::path(base).concat(".png").string() + "\n");
    // `window` can't be null here: without one `shown` stays empty and the search above has
    // already failed.
    const auto faults = ui::layoutFaults(*window);
    if (faults.empty()) return true;
    std::string text;
    for (const auto& fault : faults) text += "\n  " + fault;
    // Picture and text are already saved by now, so a visit that fails on its layout still leaves
    // both to look at.
    if (!mark.empty()) {
        console.print("known layout faults of " + screen + ":" + text + "\n");
        return true;
    }
    return console.fail("layout faults on " + screen + ":" + text);
}

}  // namespace

const std::vector<ConsoleCommand>& commands() {
    static const std::vector<ConsoleCommand> table = {
        {"tour", "FOLDER", "starts a tour: the pictures of `visit` go into FOLDER (made if missing), numbered from 01",
         [](AppConsole& console, const std::string& argument) {
             std::error_code ec;
             fs::create_directories(argument, ec);
             // A folder that already exists is no error to create_directories, so an existing one
             // can be used again.
             if (ec || !fs::is_directory(argument)) return console.fail("no tour folder " + argument);
             // Made absolute so that a later change of working directory does not move the tour.
             // The count returns to 0, so the next visit is 01 again, even in a folder used
             // before.
             tour() = {fs::absolute(argument), 0};
             return true;
         }},
        {"visit", "CLASS [known-layout-faults]",
         "checks that a screen of class CLASS is on show (the top screen, one it shows as a child, or a screen "
         "under them, the root included, also when covered by a sheet or player presented over it), writes its picture "
         "and its `screen` text into the tour's folder "
         "(NN-CLASS.png, NN-CLASS.txt) and reports any text the layout left at zero size or any pinned view left at "
         "(0,0) as an error (as a note with `known-layout-faults`)",
         visit},
    };
    return table;
}

}  // namespace console_tour
