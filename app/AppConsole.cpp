/*
 * Drives the application from text lines, much as a finger or a passing clock would. Lines queue
 * in pending_; pump takes them from the front, one per call, and execute finds the command in a
 * static table and runs its handler, which prints its answer or an "error:" line. A command that
 * takes time sets waiting_, which holds the queue until a callback clears it and pumps again. The
 * screen command fills handles_, and later #N arguments count in that list. Once quitting_ is set,
 * no further line is queued or pumped.
 */
#include "app/AppConsole.h"
#include "app/ConsoleCheck.h"
#include "app/ConsoleNumbers.h"
#include "app/ConsoleRoads.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/providers/GetUnitDetailProvider.h"
#include "download/UnitDownloadViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Outward.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "video/VePlayerViewController.h"
#include "video/VideoDetailViewController.h"

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // A text of nothing but white space has to leave here, because substr throws when its start
    // lies past the end.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The scroll view of the top screen that a drag acts on: the front-most visible one that scrolls
// along the drag (a sideways strip inside a table leaves an upward drag to the table), else the
// front-most visible one.
ui::ScrollView* frontScrollView(ui::View& view, const std::function<bool(const ui::ScrollView&)>& fits) {
    // A hidden or nearly transparent view takes its whole subtree out of the search, so a scroll
    // view inside it is not found even if that view itself is visible.
    if (view.isHidden() || view.alpha() <= 0.01) return nullptr;
    const auto& subs = view.subviews();
    // Later subviews lie in front of earlier ones, so the walk runs backwards. Children are
    // searched before the view itself, which makes an inner scroll view win over the one that
    // holds it.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* found = frontScrollView(**it, fits)) return found;
    auto* scroll = dynamic_cast<ui::ScrollView*>(&view);
    return scroll && fits(*scroll) ? scroll : nullptr;
}
// Searches twice: first for a view that scrolls along the drag, then for any visible scroll view.
// For a drag of -400, 0 only a sideways scroller passes the first search, such as one 375 wide
// with content 1125 wide; a table no wider than its content and without a horizontal bounce does
// not. A drag of 0, 0 fits nothing in the first search and falls through to the second.
ui::ScrollView* frontScrollView(ui::View& view, double dx, double dy) {
    const auto along = [dx, dy](const ui::ScrollView& s) {
        const bool sideways = s.contentSize().width > s.width() || s.alwaysBounceHorizontal();
        const bool upright = s.contentSize().height > s.height() || s.alwaysBounceVertical();
        return (dx != 0 && sideways) || (dy != 0 && upright);
    };
    if (auto* scroll = frontScrollView(view, along)) return scroll;
    return frontScrollView(view, [](const ui::ScrollView&) { return true; });
}

}  // namespace

// The stream cannot be copied and is used for as long as the console prints, so it must outlive
// the console.
AppConsole::AppConsole(std::ostream& out, std::function<void()> quit) : out_(out), quit_(std::move(quit)) {}

// Called at the start of every execute; the token in outward_ makes the calls after the first do
// nothing, so a notification is printed once and not once per command. The block keeps a bare
// this, so the observation must not last longer than the console.
void AppConsole::listenToOutwardServices() {
    if (outward_) return;
    console_check::watchTouches();
    outward_ = foundation::NotificationCenter::defaultCenter().addObserver(
        services::OutwardActionNotification, [this](const foundation::Notification& n) {
            if (n.userInfo) print((*n.userInfo).value("line", "") + "\n");
        });
}

// Runs the line at once only if the queue is idle. While a command waits or a pump is already
// posted, the line just joins the end, since pumping here would run the next line before its turn.
void AppConsole::enqueue(const std::string& line) {
    if (quitting_) return;
    pending_.push_back(line);
    if (!waiting_ && !scheduled_) pump();
}

// Lets quit cut a wait short: after "wait 60" it leaves at once, not a minute later, and drops the
// lines still queued. When nothing waits, quit is queued like any other line, and the lines before
// it run first.
void AppConsole::receive(const std::string& line) {
    if (line.size() <= kMaxLineBytes && trim(line) == "quit" && waiting_) {
        pending_.clear();
        execute(line);
        return;
    }
    enqueue(line);
}

// Splits the stream into lines while holding little memory for an endless one. A line grows to at
// most kMaxLineBytes plus one byte, and the rest up to the line break is read and dropped; the one
// byte too many is what lets execute recognise the line as too long and refuse it. A last line
// without a line break is still delivered, an empty remainder is not.
void AppConsole::readLines(std::istream& in, const std::function<void(std::string)>& each) {
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return;
    std::string line;
    for (;;) {
        // Kept as an int, because a byte 0xFF turned into a char could not be told from the end of
        // the stream.
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        if (c == '\n') {
            each(std::move(line));
            // A string that was moved from holds an unspecified value, so it is emptied before the
            // next line is gathered.
            line.clear();
        } else if (line.size() <= kMaxLineBytes) {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty()) each(std::move(line));
}

// The flush lets a program reading the other end see the answer at once instead of when a buffer
// fills.
void AppConsole::print(const std::string& text) { out_ << ui::dump::escapeControls(text) << std::flush; }

// Asked with two kinds of name: pump passes only the first word of a line, execute the full
// command name. "pull up" therefore arrives as "pull" from pump and whole from execute, and both
// must be in the set. Typing commands such as type and key are not in it and run during a
// transition too.
bool AppConsole::isFingerCommand(const std::string& name) {
    static const std::set<std::string> fingers = {"tap",  "swipe", "press", "pinch",  "tab",
                                                  "back", "drag",  "pull",  "pull up"};
    return fingers.count(name) != 0;
}

// Takes at most one line from the queue per call. It is called for a new line, by a posted turn
// and by the callbacks that end a wait, so it first checks whether anything may run at all.
// scheduled_ is cleared before that check, because this call may be the posted turn, and a flag
// left set would keep enqueue from ever pumping again.
void AppConsole::pump() {
    scheduled_ = false;
    if (pending_.empty() || waiting_ || quitting_) return;
    const std::string raw = pending_.front();
    // An over-long line stays untrimmed: trimming could bring it under the limit, and execute
    // would then run the cut-off text. Its stream is left empty, so the command word is empty and
    // neither the finger check nor the wait branch applies.
    const std::string line = raw.size() > kMaxLineBytes ? raw : trim(raw);
    std::istringstream in(raw.size() > kMaxLineBytes ? std::string() : line);
    std::string command;
    in >> command;
    if (fingersWait_ && isFingerCommand(command) && ui::ViewController::isTransitionRunning()) {
        // The finger comes once the screen has stopped moving.
        waiting_ = true;
        // The line has not been popped yet, so it stays first in the queue. Each poll reads it
        // afresh and either waits another kTransitionPoll or runs it.
        foundation::RunLoop::main().schedule(kTransitionPoll, [this] {
            waiting_ = false;
            pump();
        });
        return;
    }
    // Popped before it runs, since quit empties the queue and a pop afterwards would act on an
    // empty one. The copies made above keep the text alive.
    pending_.pop_front();
    // Told of lines that leave the queue here, blank and "#" lines included, but not of a quit
    // that receive runs directly.
    if (lineTaken_) lineTaken_();
    if (command == "wait") {
        std::string rest;
        std::getline(in, rest);
        // For "wait 2" the stream gave the word wait, and the rest is " 2". These tests must stay
        // the same as those of the table's wait entry: a line refused here goes to execute for its
        // error message, and if that entry accepted it, the line would pass without any waiting.
        const auto seconds = console_numbers::numbers(rest, 1);
        if (!seconds || seconds->size() != 1 || !console_numbers::isDuration(seconds->front())) {
            execute(line);  // reports the error
        } else {
            // Only the queue stands still. The run loop goes on turning, so timers and replies are
            // served meanwhile.
            waiting_ = true;
            foundation::RunLoop::main().schedule(seconds->front(), [this] {
                waiting_ = false;
                pump();
            });
            return;
        }
    } else {
        execute(line);  // an over-long line: reports the error
    }
    // The next line runs in a later turn of the run loop, as a user's next touch comes after the
    // screen has laid out what this one changed.
    if (!pending_.empty() && !waiting_ && !quitting_) {
        // Tells enqueue that a turn is already due, so a line arriving before it does not start a
        // pump of its own.
        scheduled_ = true;
        foundation::RunLoop::main().post([this] { pump(); });
    }
}

// Returns false so that a handler can report and leave in one statement, or write "touch ||
// c.fail(...)", where the message is printed only if the touch failed.
bool AppConsole::fail(const std::string& message) {
    print("error: " + message + "\n");
    return false;
}

// The longest matching name wins, whatever the order of the table. "pull up" matches both "pull"
// (4 characters) and "pull up" (7) and gives the second with an empty argument; "pull upward"
// matches only "pull", with the argument "upward". "tapper" does not match "tap", as no space
// follows the name. When nothing matches, argument is left as it was.
const ConsoleCommand* AppConsole::find(const std::string& line, std::string& argument) {
    const ConsoleCommand* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& command : commands()) {
        const std::string& name = command.name;
        // The name's words begin the line, each followed by a space or the line's end.
        if (line.compare(0, name.size(), name) != 0 || (line.size() > name.size() && line[name.size()] != ' '))
            continue;
        if (name.size() > bestLength) {
            // The pointer stays good after the return because the table is static and is not
            // changed once built.
            best = &command;
            bestLength = name.size();
        }
    }
    if (best) argument = trim(line.substr(bestLength));
    return best;
}

// Runs one line in the same turn, without looking at the queue or at waiting_. The result tells
// whether the line was accepted: true for a blank line or a "#" line, which do nothing, and false
// once an error has been printed. For a command that goes on after the return, such as a swipe,
// true only means that it has begun.
bool AppConsole::execute(const std::string& rawLine) {
    listenToOutwardServices();
    if (rawLine.size() > kMaxLineBytes)
        return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes, not run");
    const std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') return true;
    std::string argument;
    const ConsoleCommand* command = find(line, argument);
    if (!command) {
        const std::string word = line.substr(0, line.find(' '));
        // A road's first word alone ("open"): the roads it has.
        std::string roads;
        // Collects the names that go on after this word and a space. "await" alone is answered
        // with "await needs one of: downloads SECONDS".
        for (const auto& c : commands())
            if (c.name.size() > word.size() && c.name.compare(0, word.size() + 1, word + " ") == 0)
                roads += (roads.empty() ? "" : ", ") + c.name.substr(word.size() + 1) +
                         (c.arguments.empty() ? "" : " " + c.arguments);
        if (!roads.empty()) return fail(word + " needs one of: " + roads);
        return fail("unknown command " + ui::dump::quoted(word) + " (help lists the commands)");
    }
    // Keeps a stray word from being ignored: "screen 2" is refused instead of running as "screen".
    if (command->arguments.empty() && !argument.empty()) return fail(command->name + " takes no argument");
    // A finger touches nothing while a screen slides in or out (pump waits for the end first,
    // unless fingers do not wait: then the window itself takes no touch).
    if (fingersWait_ && isFingerCommand(command->name) && ui::ViewController::isTransitionRunning())
        return fail(
            "the screen is changing (a push, pop, presentation or dismissal runs): touches are ignored until "
            "it ends");
    // A finger opens no screen while an alert covers the one on show; nor does a road.
    const std::string& name = command->name;
    if ((name.rfind("open ", 0) == 0 || name == "video" || name == "cache" || name == "player") &&
        ui::AlertCenter::shared().top())
        return fail("an alert covers the screen: tap one of its buttons");
    // Reached only by commands that passed the refusals above, though the handler itself may still
    // fail.
    console_check::noteCommand(name);
    return command->run(*this, argument);
}

namespace {

// The default length of a pinch as well as of a swipe.
constexpr double kSwipeSeconds = 0.3;
constexpr double kSwipeLength = 100;

// No control opens a screen over the batch picker, whose way out is its back button: a road that
// did would leave its rows answering for videos queued meanwhile.
constexpr const char* kOverThePicker = "no screen opens over the batch picker (its way out is back)";
// With no top screen, the cast of a null pointer gives null, and the answer is no.
bool pickerOnTop() { return dynamic_cast<UnitDownloadViewController*>(ui::Driver::topViewController()); }

// Why the video page cannot open where the console stands ("" when it can): the page opens on a
// tab's stack, as its rows open it.
std::string noVideoPageHere() {
    if (pickerOnTop()) return kOverThePicker;
    if (auto* top = ui::Driver::topViewController(); top && top->presentingViewController())
        return "the video page opens on a tab's stack, not over " + top->className();
    // The video command uses the top navigation controller without a test of its own and relies on
    // this one, so the check has to run in the same turn as the push.
    if (!ui::Driver::topNavigationController()) return "no navigation to open the video page in";
    return {};
}

}  // namespace

// Turns "#12" into the twelfth control listed. "#", "#0" and "#x" are refused as malformed, a
// number past the end as not listed. The error is printed here, so a caller that gets null just
// returns false. The pointer leads into handles_ and is good until the next screen command
// replaces that list.
const ui::Driver::Touchable* AppConsole::handle(const std::string& text) {
    const auto parsed = text.size() > 1 && text[0] == '#' ? console_numbers::wholeNumber(text.substr(1)) : std::nullopt;
    const long long number = parsed.value_or(0);
    if (number <= 0) {
        fail("a handle is # and the number screen shows: " + text);
        return nullptr;
    }
    // Without an earlier screen command the controls are listed now, so a handle also works as the
    // first command.
    if (handles_.empty()) handles_ = ui::Driver::touchables();
    if (static_cast<std::size_t>(number) > handles_.size()) {
        fail("no " + text + " among the " + std::to_string(handles_.size()) + " controls screen listed");
        return nullptr;
    }
    return &handles_[static_cast<std::size_t>(number) - 1];
}

// Starts a gesture and holds the queue until it calls back. The flag is set before the start
// because a gesture may call back before it returns; set afterwards, it would never be cleared and
// the queue would stand still for good. If the gesture does not start, the flag is taken back and
// no pump is needed, as the one that ran this line carries on.
bool AppConsole::holdWhile(const std::function<bool(std::function<void()>)>& gesture, const std::string& failure) {
    waiting_ = true;
    const bool started = gesture([this] {
        waiting_ = false;
        pump();
    });
    if (!started) {
        waiting_ = false;
        // An alert in the way is reported ahead of the caller's own message, since it is what the
        // user has to deal with first.
        if (ui::AlertCenter::shared().top()) return fail("an alert covers the screen: tap one of its buttons");
        return fail(failure);
    }
    return true;
}

// Builds the table at the first call and returns the same one from then on. A handler either
// returns true or reports through fail. The help texts serve both helpText and markdownTable, so
// they must read well in each.
const std::vector<ConsoleCommand>& AppConsole::commands() {
    using Args = const std::string&;
    // One id, as "player UNIT" needs it.
    const auto oneWord = [](Args argument) { return !argument.empty() && argument.find(' ') == std::string::npos; };
    // Handlers that need oneWord capture it by value: the table is static and outlives this call,
    // so a reference to the local would dangle.
    static const std::vector<ConsoleCommand> table = console_roads::withRoads({
        {"wait", "SECONDS", "lets the application run (timers, replies) before the next command",
         [](AppConsole& c, Args argument) {
             // pump handles a valid wait itself, so from the queue this entry runs only to report
             // a bad one.
             const auto seconds = console_numbers::numbers(argument, 1);
             if (!seconds || seconds->size() != 1 || !console_numbers::isDuration(seconds->front()))
                 return c.fail("wait needs a number of seconds: wait " + argument);
             return true;  // pump() holds the lines after it back
         }},
        {"screen", "",
         "the screen on show: the window's root and its tabs (`*` marks the selected one), the top screen's class, its "
         "navigation title, bar buttons (image buttons as `[IMAGE]`) and bar fields (a search bar's text, or its "
         "placeholder while empty), texts, buttons, each table's header texts and visible rows (with their section "
         "headers and footers, also of sections without rows, a row's picture mark as `[IMAGE]`, a ticked row as `[x]` "
         "(in edit mode an unticked one as `[ ]`), a selected row as `(selected)`) and its footer's texts while it "
         "shows, a toolbar's items (image buttons as `[IMAGE]`), its web pages (`web page: \"ADDRESS\" loaded`, "
         "`loading` or `not loaded`, then `(keyboard)` while typing goes to the page), any card alert, share sheet "
         "(`share sheet:`) and alert; then, under `controls:`, "
         "everything a finger can touch "
         "now, each with a handle for `tap #N` and the part of it a finger reaches in window points (`#12 Button "
         "\"更多\" (270,463 40×21)`, `#13 Button [like] \"46\"`): the top screen's own view (`Screen`), buttons, "
         "fields (`(keyboard)` marks the one typed into, `selected \"…\"` its selection), sliders, switches, pickers "
         "(each wheel's selected row and "
         "its text: `ZRYearMonthPicker row 126 \"2026年\"`), table rows (`Row 0.1`), views that take "
         "taps or pinches, scroll views that scroll, in sheets and views over the window too; while an alert or "
         "action sheet shows, only its buttons",
         [](AppConsole& c, Args) {
             // Replaces the list that #N counts in, so numbers from an earlier screen may now mean
             // other controls. The numbers printed below start at 1, as handle expects.
             c.handles_ = ui::Driver::touchables();
             std::string text = describeScreen();
             if (c.handles_.empty())
                 text += ui::Driver::keyWindow() ? "controls: none\n" : "";
             else
                 text += "controls:\n";
             for (std::size_t i = 0; i < c.handles_.size(); ++i)
                 text += "  #" + std::to_string(i + 1) + " " + c.handles_[i].description + "\n";
             c.print(text);
             return true;
         }},
        {"dump", "", "the key window's whole view tree",
         [](AppConsole& c, Args) {
             c.print(ui::Driver::dumpScreen());
             return true;
         }},
        {"shot", "FILE",
         "writes a picture of the key window, with any alert over it, to FILE (PNG, two pixels per point; a regular "
         "file or a new one, never a FIFO or a device) and prints the file's path",
         [](AppConsole& c, Args argument) {
             if (argument.empty()) return c.fail("shot needs a file name");
             // With the error code, absolute reports a failure instead of throwing. A relative
             // name is taken from the current directory, and the full path is printed so the file
             // can be found.
             std::error_code ec;
             const std::filesystem::path path = std::filesystem::absolute(argument, ec);
             if (ec) return c.fail("no picture written: " + ec.message());
             if (const auto written = ui::ViewRenderer::writeKeyWindowPNG(path); !written.ok())
                 return c.fail("no picture written: " + written.error().message);
             c.print(path.string() + "\n");
             return true;
         }},
        {"tap", "TEXT | #N | X Y | [IMAGE]",
         "a finger taps: `tap TEXT` what shows TEXT (white space around it ignored), a control before a label showing "
         "the same; a label taps what it belongs to (its cell's row, the icon button over or beside it, the view "
         "that takes its taps), and while an alert or action sheet shows, its button titled TEXT; else the "
         "front-most button without a title showing the packaged image TEXT (`tap btn_browser_share`); else what "
         "shows a text beginning with TEXT, as a long name is known by its start. `tap #N` taps "
         "what the last `screen` listed as #N (a row the row at that place, scrolled into sight; refused when the "
         "row or view there shows something else now), `tap X Y` the window at that point (the touch goes to what lies "
         "on "
         "top there, as a finger's would), `tap [IMAGE]` the front-most button showing that image",
         [](AppConsole& c, Args argument) {
             // The forms are tried in a fixed order: handle, point, image, then text. A label
             // reading "10 20" is therefore taken as a point and "#3" as a handle, while "#" alone
             // or "#3a" falls through and is looked up as text.
             if (argument.empty()) return c.fail("tap needs what to tap: a text, #N, X Y or [IMAGE]");
             if (argument.front() == '#' && argument.size() > 1 &&
                 argument.find_first_not_of("0123456789", 1) == std::string::npos) {
                 const auto* handle = c.handle(argument);
                 if (!handle) return false;
                 return ui::Driver::tap(*handle) ||
                        c.fail(argument +
                               " cannot be touched now (gone, showing something else, hidden or covered; see screen)");
             }
             if (const auto point = console_numbers::numbers(argument, 2); point && point->size() == 2) {
                 if (ui::AlertCenter::shared().top())
                     return c.fail("an alert covers the screen: tap one of its buttons");
                 if (!ui::Driver::tapAt({(*point)[0], (*point)[1]})) return c.fail("nothing to touch at " + argument);
                 return true;
             }
             // The brackets are cut off, so "[like]" looks for the image "like". An empty "[]" is
             // too short for this form and is treated as text.
             if (argument.size() > 2 && argument.front() == '[' && argument.back() == ']') {
                 if (ui::AlertCenter::shared().top())
                     return c.fail("an alert covers the screen: tap one of its buttons");
                 return ui::Driver::tapImage(argument.substr(1, argument.size() - 2)) ||
                        c.fail("no button a finger can reach shows the image " + ui::dump::quoted(argument));
             }
             if (!ui::Driver::tapText(argument)) return c.fail("nothing tappable shows " + ui::dump::quoted(argument));
             return true;
         }},
        {"swipe", "X1 Y1 X2 Y2 [SECONDS] | #N left|right|up|down [SECONDS]",
         "a finger goes down at X1 Y1 of the window, moves evenly to X2 Y2 over SECONDS (0.3 unless given; 60 moves a "
         "second) and lifts; `swipe #N left` moves 100 points leftward from where #N is reached (a row swiped to "
         "show its delete button, the player's seek and volume, a slider's thumb, a banner's pages, a picker's wheel, "
         "which `up` and `down` turn by whole rows and which settles 0.3 s after the lift). The next "
         "command runs after the lift",
         [](AppConsole& c, Args argument) {
             ui::Point from, to;
             double seconds = kSwipeSeconds;
             if (!argument.empty() && argument.front() == '#') {
                 // "#3 left 0.5" splits into the handle "#3", the direction "left" and the rest "
                 // 0.5". An empty rest keeps the default time. The syntax is checked before the
                 // handle is looked up, so a mistyped direction is reported even when the number
                 // is wrong too.
                 std::istringstream in(argument);
                 std::string handle, direction, rest;
                 in >> handle >> direction;
                 std::getline(in, rest);
                 const auto given = console_numbers::numbers(rest, 1);
                 if (!given || (!given->empty() && !console_numbers::isDuration(given->front())))
                     return c.fail("swipe needs #N, a direction (left, right, up, down) and maybe seconds");
                 if (!given->empty()) seconds = given->front();
                 // y grows downward in the window, so up is -1.
                 static const std::map<std::string, ui::Point> directions = {
                     {"left", {-1, 0}}, {"right", {1, 0}}, {"up", {0, -1}}, {"down", {0, 1}}};
                 const auto way = directions.find(direction);
                 if (way == directions.end())
                     return c.fail("swipe needs #N, a direction (left, right, up, down) and maybe seconds");
                 const auto* touchable = c.handle(handle);
                 if (!touchable) return false;
                 const auto at = ui::Driver::reachPoint(*touchable);
                 if (!at)
                     return c.fail(
                         handle +
                         " cannot be touched now (gone, showing something else, hidden or covered; see screen)");
                 from = *at;
                 // For a control reached at (200, 300), "left" ends at (100, 300) and "down" at
                 // (200, 400).
                 to = {from.x + way->second.x * kSwipeLength, from.y + way->second.y * kSwipeLength};
             } else {
                 // Four numbers give the two points and leave the default time; a fifth must be a
                 // valid duration.
                 const auto numbers = console_numbers::numbers(argument, 5);
                 if (!numbers || numbers->size() < 4 ||
                     (numbers->size() == 5 && !console_numbers::isDuration((*numbers)[4])))
                     return c.fail("swipe needs X1 Y1 X2 Y2 and maybe seconds");
                 from = {(*numbers)[0], (*numbers)[1]};
                 to = {(*numbers)[2], (*numbers)[3]};
                 if (numbers->size() == 5) seconds = (*numbers)[4];
             }
             // The block may refer to the locals because holdWhile calls it before returning. What
             // lasts beyond that is done, which the gesture receives by value.
             return c.holdWhile([&](std::function<void()> done) { return ui::Driver::swipe(from, to, seconds, done); },
                                "nothing to touch where the swipe begins");
         }},
        {"press", "X Y SECONDS | #N SECONDS",
         "a finger held still at X Y of the window (or where #N is reached) for SECONDS, then lifted (a long press). "
         "The next command runs after the lift",
         [](AppConsole& c, Args argument) {
             ui::Point at;
             std::vector<double> numbers;
             if (!argument.empty() && argument.front() == '#') {
                 // Without a space the whole argument is the handle and the seconds are empty,
                 // which the size test below refuses. The handle is looked up first, so an unknown
                 // number is reported before missing seconds.
                 const auto space = argument.find(' ');
                 const auto* touchable = c.handle(argument.substr(0, space));
                 if (!touchable) return false;
                 const auto rest =
                     console_numbers::numbers(space == std::string::npos ? "" : argument.substr(space + 1), 1);
                 if (!rest || rest->size() != 1 || !console_numbers::isDuration(rest->front()))
                     return c.fail("press needs #N and seconds");
                 const auto point = ui::Driver::reachPoint(*touchable);
                 if (!point)
                     return c.fail(
                         argument.substr(0, space) +
                         " cannot be touched now (gone, showing something else, hidden or covered; see screen)");
                 at = *point;
                 // Put in the same order as the X Y SECONDS form, so the code after both branches
                 // can read the seconds at index 2.
                 numbers = {at.x, at.y, rest->front()};
             } else {
                 const auto parsed = console_numbers::numbers(argument, 3);
                 if (!parsed || parsed->size() != 3 || !console_numbers::isDuration((*parsed)[2]))
                     return c.fail("press needs X Y and seconds");
                 numbers = *parsed;
                 at = {numbers[0], numbers[1]};
             }
             const double seconds = numbers[2];
             return c.holdWhile([&](std::function<void()> done) { return ui::Driver::press(at, seconds, done); },
                                "nothing to touch at that point");
         }},
        {"pinch", "X Y FACTOR [SECONDS]",
         "two fingers about X Y of the window move until their distance is FACTOR times what it was (2 zooms in, 0.5 "
         "out) over SECONDS (0.3 unless given), where a screen zooms (a comment's picture). The next command runs "
         "after the fingers lift",
         [](AppConsole& c, Args argument) {
             const auto numbers = console_numbers::numbers(argument, 4);
             // The factor multiplies the distance between the fingers, so zero or less has no
             // meaning. It is the third number, hence the size test ahead of it.
             if (!numbers || numbers->size() < 3 || (*numbers)[2] <= 0 ||
                 (numbers->size() == 4 && !console_numbers::isDuration((*numbers)[3])))
                 return c.fail("pinch needs X Y, a factor above 0 and maybe seconds");
             const ui::Point at{(*numbers)[0], (*numbers)[1]};
             const double factor = (*numbers)[2], seconds = numbers->size() == 4 ? (*numbers)[3] : kSwipeSeconds;
             return c.holdWhile(
                 [&](std::function<void()> done) { return ui::Driver::pinch(at, factor, seconds, done); },
                 "nothing zooms at that point");
         }},
        {"tab", "N", "taps tab N of the tab bar, 0 being the first",
         [](AppConsole& c, Args argument) {
             const auto index = console_numbers::wholeNumber(argument);
             // A negative number must be refused before the cast to an unsigned type, which would
             // turn it into a huge index.
             if (!index || *index < 0) return c.fail("tab needs a tab number (0 is the first)");
             if (!ui::Driver::tapTab(static_cast<std::size_t>(*index)))
                 return c.fail("no tab " + argument + " on show");
             return true;
         }},
        {"back", "",
         "a finger on the back button: the navigation bar's, or where a screen hides its bar or puts a button of its "
         "own there, that one (the video page's `[detail_back]`, the player's `[nav_btn_back]` while its panels "
         "show, a picture viewer's `[white_Back]`); refused while an alert, a sheet or a card covers it",
         [](AppConsole& c, Args) {
             // Asked first so that the alert is named as the obstacle; otherwise the answer would
             // say that no back button can be reached.
             if (ui::AlertCenter::shared().top()) return c.fail("an alert covers the screen: tap one of its buttons");
             return ui::Driver::back(console_check::ownBackImages()) ||
                    c.fail("no back button a finger can reach (see screen)");
         }},
        {"type", "TEXT", "types TEXT into the text field that has the keyboard",
         [](AppConsole& c, Args argument) {
             if (argument.empty()) return c.fail("type needs a text");
             return ui::Driver::typeText(argument) || c.fail("no text field has the keyboard");
         }},
        {"return", "", "presses the keyboard's return key (a search bar's search key)",
         [](AppConsole& c, Args) { return ui::Driver::pressReturn() || c.fail("no text field has the keyboard"); }},
        {"key", "backspace [COUNT] | clear",
         "presses the keyboard's delete key COUNT times (once by default: the selection, or the character before the "
         "caret, goes), or taps the clear button of the text field that has the keyboard",
         [](AppConsole& c, Args argument) {
             if (argument == "clear")
                 return ui::Driver::tapClearButton() || c.fail("no text field with the keyboard shows a clear button");
             const std::string backspace = "backspace";
             if (argument.rfind(backspace, 0) != 0) return c.fail("key needs backspace [COUNT] or clear");
             std::size_t count = 1;
             // The count is optional: "key backspace" presses once, "key backspace 3" three times.
             // The range is checked before the cast, which cuts off a fraction, so 2.7 presses
             // twice.
             if (const auto rest = argument.substr(backspace.size()); !rest.empty()) {
                 const auto numbers = console_numbers::numbers(rest, 1);
                 if (!numbers || numbers->size() != 1 || (*numbers)[0] < 1 || (*numbers)[0] > 1000)
                     return c.fail("key backspace takes a count from 1 to 1000");
                 count = static_cast<std::size_t>((*numbers)[0]);
             }
             // Stops at the first press that fails; the presses before it have already taken
             // effect and are not undone.
             for (std::size_t i = 0; i < count; ++i)
                 if (!ui::Driver::deleteBackward()) return c.fail("no text field has the keyboard");
             return true;
         }},
        {"drag", "DX DY",
         "a finger drags the front-most scrolling view of the top screen by DX, DY points and lets go without speed "
         "(`drag -400 0` leaves the tutorial): it goes down where a touch reaches that view, so nothing is dragged "
         "where the view is covered",
         [](AppConsole& c, Args argument) {
             const auto numbers = console_numbers::numbers(argument, 2);
             if (!numbers || numbers->size() != 2) return c.fail("drag needs two numbers: DX DY");
             const double dx = (*numbers)[0], dy = (*numbers)[1];
             auto* top = ui::Driver::topViewController();
             // Only the view of the top screen is searched, and only if it is loaded. The
             // direction goes along, so "drag 0 -200" on a table holding a sideways strip moves
             // the table.
             auto* scroll = top && top->isViewLoaded() ? frontScrollView(top->view(), dx, dy) : nullptr;
             if (!scroll) return c.fail("nothing to drag on this screen");
             return ui::Driver::drag(*scroll, {dx, dy}) || c.fail("no finger reaches what would be dragged");
         }},
        {"fingers", "wait|nowait",
         "whether a finger's command (`tap`, `swipe`, `press`, `pinch`, `tab`, `back`, `drag`, `pull`) waits while a "
         "screen slides in or out until it has stopped (`wait`, as at the start) or acts at once, as a person's "
         "finger does (`nowait`: the window takes no touch while a screen moves, so the touch reaches nothing)",
         [](AppConsole& c, Args argument) {
             if (argument != "wait" && argument != "nowait") return c.fail("fingers needs wait or nowait");
             // Read in two places: pump postpones a finger's line while it is set, and execute
             // refuses one that still meets a moving screen. With nowait both let the command
             // through. It applies from the next line on.
             c.fingersWait_ = argument == "wait";
             return true;
         }},
        {"pull", "", "a finger pulls the front-most table down to refresh it (where a touch reaches the table)",
         [](AppConsole& c, Args) { return ui::Driver::pullDown(true) || c.fail("no table to pull on this screen"); }},
        {"pull up", "", "a finger pulls the front-most table up past its end for more rows",
         [](AppConsole& c, Args) { return ui::Driver::pullUp(true) || c.fail("no table to pull up on this screen"); }},
        {"player", "UNIT",
         "asks the service for unit UNIT and plays its videos, in catalogue order from the first, in the landscape "
         "player presented over the top screen (the unit page's rows do the same from the tapped video)",
         [oneWord](AppConsole& c, Args argument) {
             if (!oneWord(argument)) return c.fail("player needs one unit id");
             // The command succeeds as soon as the request is made, and the queue is not held. The
             // player or an error message comes later, so a script needs a wait before it touches
             // the player.
             c.openPlayer(argument);
             return true;
         }},
        {"video", "VIDEO",
         "pushes the page of video VIDEO (header picture, title, buttons, description, praise, related videos, "
         "discussion and first comments) onto the current tab, as the video list will (a stand-in road until a "
         "screen opens the page; refused over a presented screen)",
         [oneWord](AppConsole& c, Args argument) {
             if (!oneWord(argument)) return c.fail("video needs one video id");
             if (const auto why = noVideoPageHere(); !why.empty()) return c.fail(why);
             auto* nav = ui::Driver::topNavigationController();
             // Only the id is filled in; the entity carries no title or picture yet.
             VideoEntity video;
             video.video_id = argument;
             auto page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(video);
             // Set before the push, because it decides what the push does with the tab bar.
             page->setHidesBottomBarWhenPushed(true);
             nav->pushViewController(page, true);
             return true;
         }},
        {"cache", "VIDEO",
         "opens the page of video VIDEO (unless it shows; on a tab's stack, as `video` does) and, once its details "
         "came, taps its cache button; prints "
         "what became of the video: `cache: VIDEO queued`, `queued and stored` (its transfer ended before the "
         "console looked), `already stored` or `already queued` with the page's toast, or an error and why not "
         "(signed out, the page offers sign-in). The next command waits for that answer",
         [oneWord](AppConsole& c, Args argument) {
             if (!oneWord(argument)) return c.fail("cache needs one video id");
             if (const auto why = noVideoPageHere(); !why.empty()) return c.fail(why);
             // Set before the call, so that an answer given within cacheVideo can already clear
             // it.
             c.waiting_ = true;  // until the page has answered
             c.cacheVideo(argument);
             return true;
         }},
        {"downloads", "",
         "the download queue (each video's state, named downloading, waiting, paused or finished, and bytes), the "
         "transfers (state, bytes held of the file's length) "
         "and the downloaded videos with their file sizes",
         [](AppConsole& c, Args) {
             c.print(describeDownloads());
             return true;
         }},
        {"await downloads", "SECONDS",
         "lets the application run until no transfer runs and every queued video stands paused (none is left "
         "downloading or waiting), at most SECONDS (a transfer runs in "
         "real time, and the clock keeps its pace meanwhile, also with --skip-idle and --held-clock); past them prints "
         "`error: downloads still under way` and the downloads. "
         "The next command waits for it",
         [](AppConsole& c, Args argument) {
             const auto seconds = console_numbers::numbers(argument, 1);
             // Zero is allowed here and puts the limit at the present moment.
             if (!seconds || seconds->size() != 1 || seconds->front() < 0)
                 return c.fail("await downloads needs a number of seconds: await downloads " + argument);
             c.waiting_ = true;
             c.awaitingDownloads_ = true;
             // The limit is handed over as a moment on the run loop's clock, not as a length: at
             // 12 s, "await downloads 30" gives 42. Repeated looks can then compare against the
             // same value.
             c.awaitDownloads(foundation::RunLoop::main().now() + seconds->front());
             return true;
         }},
        {"background", "", "the application leaves for the background",
         [](AppConsole& c, Args) {
             auto& app = ui::Application::shared();
             // Entering twice is refused, so the application does not go through its change to the
             // background again without a return in between.
             if (app.state() == ui::ApplicationState::Background) return c.fail("already in the background");
             app.enterBackground();
             return true;
         }},
        {"foreground", "", "the application comes back from the background",
         [](AppConsole& c, Args) {
             auto& app = ui::Application::shared();
             if (app.state() != ui::ApplicationState::Background) return c.fail("not in the background");
             app.enterForeground();
             return true;
         }},
        {"quit", "", "leaves",
         [](AppConsole& c, Args) {
             // The flag comes first, so that whatever quit_ sets off finds enqueue and pump
             // already closed. quit_ is tested because calling an empty std::function throws.
             c.quitting_ = true;
             c.pending_.clear();
             if (c.quit_) c.quit_();
             return true;
         }},
        {"help", "", "lists these commands and what each takes",
         [](AppConsole& c, Args) {
             c.print(helpText());
             return true;
         }},
    });
    return table;
}

// Gives the navigation controller of the selected tab, or prints the reason and returns null. The
// text in about, if there is some, goes before the reason, as in "about: reason". On success it
// also changes the screen: the navigation bar is shown again without animation, so this should be
// called only when a push is to follow.
ui::NavigationController* AppConsole::tabToOpenOn(const std::string& about) {
    const std::string prefix = about.empty() ? "" : about + ": ";
    if (pickerOnTop()) {
        fail(prefix + kOverThePicker);
        return nullptr;
    }
    auto* tabs = ui::Driver::topTabBarController();
    // Null both without a tab bar and when the selected tab holds something other than a
    // navigation controller.
    auto* nav = tabs ? dynamic_cast<ui::NavigationController*>(tabs->selectedViewController()) : nullptr;
    if (!nav) {
        fail(prefix + "no tab to open the screen on");
        return nullptr;
    }
    nav->setNavigationBarHidden(false, false);  // the video page hides it for itself
    return nav;
}

namespace {

// Code points of `text` (a column each; wide characters are not told apart).
std::size_t columns(const std::string& text) {
    std::size_t n = 0;
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx, and those are left
    // out. "取消" takes six bytes and counts as 2.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// `text` broken at spaces into lines of at most `width` columns; the lines after the first start
// with `indent`.
std::string wrapped(const std::string& text, std::size_t width, const std::string& indent) {
    std::string out, line;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        // The 1 stands for the space before the word. At width 10, "one two three" breaks before
        // "three", since 7 + 1 + 5 is 13. A word wider than the limit gets a line of its own and
        // is not split. The indent is not counted, so the caller has to leave room for it.
        if (!line.empty() && columns(line) + 1 + columns(word) > width) {
            out += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line + "\n";
}

std::string usageOf(const ConsoleCommand& command) {
    return command.name + (command.arguments.empty() ? "" : " " + command.arguments);
}

}  // namespace

// Lays the table out in two columns, the help text starting at column 20 or after a longer usage.
std::string AppConsole::helpText() {
    constexpr std::size_t kUsageColumns = 20, kWidth = 100;
    std::string out = "commands, one per line:\n";
    for (const auto& command : commands()) {
        std::string usage = "  " + usageOf(command) + "  ";
        if (columns(usage) < kUsageColumns) usage.append(kUsageColumns - columns(usage), ' ');
        // "  quit  " is 8 columns wide, is padded to 20 and leaves 80 for the text. "  await
        // downloads SECONDS  " takes 27, so its lines are 73 wide, the later ones indented by 20.
        // The subtraction is unsigned: a usage must stay within 100 columns, or the width wraps
        // round to a huge number and the text is not broken at all.
        out += usage + wrapped(command.help, kWidth - columns(usage), std::string(kUsageColumns, ' '));
    }
    return out;
}

// Made from the same table as helpText, so a command's description is written in one place.
std::string AppConsole::markdownTable() {
    std::string out = "| command | what it does |\n|---|---|\n";
    for (const auto& command : commands()) out += "| `" + usageOf(command) + "` | " + command.help + " |\n";
    return out;
}

// Asks for the unit and returns; everything else happens in the reply. The block copies unitId
// because the reply may come after the caller's string is gone, and it keeps a bare this, so the
// console must still exist then.
void AppConsole::openPlayer(const std::string& unitId) {
    auto provider = std::make_shared<GetUnitDetailProvider>();
    provider->category_id = unitId;
    // Keeps the provider owned after this method returns, while its reply is outstanding. The next
    // call puts its own provider here and gives this one up.
    request_ = provider;
    provider->requestGetUnitDetailHandler([this, unitId](const foundation::Result<UnitDetailModel>& unit) {
        if (!unit.ok()) {
            // Printed directly instead of through fail, as no command is left to return false to.
            print("error: unit " + unitId + ": " + unit.error().message + "\n");
            return;
        }
        std::vector<VideoListModel> list;
        // Both lists are optional. The videos of all sections are joined in the order received,
        // and a section without a list adds nothing.
        if (unit.value().knowledge_list)
            for (const auto& knowledge : *unit.value().knowledge_list)
                if (knowledge.video_list)
                    list.insert(list.end(), knowledge.video_list->begin(), knowledge.video_list->end());
        // Looked up when the reply arrives, not when the command ran, because the screen on show
        // may have changed in between.
        ui::ViewController* top = ui::Driver::topViewController();
        if (list.empty() || !top) {
            print("error: unit " + unitId + " has no videos to play\n");
            return;
        }
        auto player = VePlayerViewController::createAVPlayerViewWithEntityArray(std::move(list), 0, true, false);
        // If the top screen is not a VePlayerViewDelegate, the cast gives null and the player is
        // handed no delegate. shared_from_this needs the screen to be owned by a shared_ptr and
        // throws otherwise.
        player->setDelegate(std::dynamic_pointer_cast<VePlayerViewDelegate>(top->shared_from_this()));
        top->presentViewController(player, true);
    });
}
