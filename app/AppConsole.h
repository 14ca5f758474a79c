#pragma once
// The running application's command driver: there is no touch screen, so commands, one per line,
// stand for what a user does. Lines run in order on the main run loop, each in its own turn;
// "wait SECONDS" holds the lines after it back for that long. Output goes to `out`. The commands
// are one table (commands()), from which --help and the table of docs/console.md are made.
//
// Everything printed has its control characters and bidirectional controls escaped (\u001b,
// \u202e) and bytes that are not UTF-8 written as \x9b, so that texts from the service can neither
// drive the terminal nor turn a line around. Lines longer than kMaxLineBytes are refused. What the
// outward services do (a share handed to another application, an address opened) is printed as it
// happens, one line each ("share: …", "opened: …").
#include <cstddef>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Driver.h"

class AppConsole;
class VideoDetailViewController;
namespace ui {
class NavigationController;
}

// One command of the console. A line runs the command whose name (one word, or more for a road
// such as "open picker") begins it; the rest of the line, trimmed, is its argument.
struct ConsoleCommand {
    std::string name;
    std::string arguments;  // as shown in the help ("X Y [SECONDS]"); empty: the command takes none
    std::string help;       // what it does, one paragraph
    // Runs the command; answers false after printing an "error:" line.
    std::function<bool(AppConsole&, const std::string& argument)> run;
};

class AppConsole {
public:
    // `quit` runs when the console reads "quit".
    AppConsole(std::ostream& out, std::function<void()> quit);

    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    // Queues one line of a script; it runs now unless a wait is pending.
    void enqueue(const std::string& line);
    // One line typed on standard input: as enqueue(), except that "quit" leaves at once, ending a
    // pending wait and dropping the lines held behind it.
    void receive(const std::string& line);
    // Calls `each` with every line of `in` (without its newline). A line longer than kMaxLineBytes
    // is cut to kMaxLineBytes + 1 bytes, so that the console refuses it without holding it whole.
    static void readLines(std::istream& in, const std::function<void(std::string)>& each);
    // Runs one command at once (a wait only reports what it would do). Answers false for an
    // unknown or malformed command, or an action that found nothing to act on.
    bool execute(const std::string& line);

    // Called on the main thread whenever a queued line leaves the queue to run: standard input's
    // reader counts the lines it handed over that have not yet run.
    void setLineTaken(std::function<void()> taken) { lineTaken_ = std::move(taken); }

    bool isWaiting() const { return waiting_; }
    // A wait the clock may jump over: any but "await downloads", whose transfers keep real pace.
    bool mayClockJump() const { return waiting_ && !awaitingDownloads_; }

    // The screen summary the "screen" command prints.
    static std::string describeScreen();

    // Every command, in the order --help lists them.
    static const std::vector<ConsoleCommand>& commands();
    // The --help text and the table of commands in docs/console.md (Markdown), both from commands().
    static std::string helpText();
    static std::string markdownTable();

    // For commands: prints "error: MESSAGE" and answers false.
    bool fail(const std::string& message);
    void print(const std::string& text);
    // The navigation controller of the selected tab, its bar shown, for a road to push a screen
    // on; null (after printing why) without one. A road that pushes once the service answered
    // names what it asked for (`about`, "unit u102"), so the late refusal reads as its answer.
    ui::NavigationController* tabToOpenOn(const std::string& about = "");
    // Keeps a request to the service alive until its reply (or the next request kept).
    void keepRequest(std::shared_ptr<void> request) { request_ = std::move(request); }

private:
    // How often a finger command waiting for a transition's end looks again.
    static constexpr double kTransitionPoll = 0.05;
    // tap, swipe, press, pinch, tab, back, drag and pull: they wait for a running transition to end
    // (while fingers wait).
    static bool isFingerCommand(const std::string& name);
    // The touchable of "#N" from the last screen listing (made now when there was none); null
    // after printing why.
    const ui::Driver::Touchable* handle(const std::string& text);
    // Runs a gesture that calls its argument when done, holding the next commands back until
    // then; fails with `failure` when it does not start.
    bool holdWhile(const std::function<bool(std::function<void()>)>& gesture, const std::string& failure);
    // The command a trimmed line runs, and its argument; null when none.
    static const ConsoleCommand* find(const std::string& line, std::string& argument);
    void pump();
    // Asks for the unit and presents the player with its videos over the top screen.
    void openPlayer(const std::string& unitId);
    // Opens the video's page (unless it shows) and taps its cache button once its details came.
    void cacheVideo(const std::string& videoId);
    // What the video page held of the video when its cache button was tapped (Untapped before).
    enum class CacheStart { Untapped, Neither, Stored, Queued };
    void watchCache(const std::shared_ptr<VideoDetailViewController>& page, const std::string& videoId,
                    CacheStart start, int turns);
    // Prints the outcome and runs the next command.
    void finishCache(const std::string& text);
    // Holds the next commands back until no video is queued or transferred, or the clock reaches
    // `deadline` (then reports the downloads still under way); paused videos do not keep it.
    void awaitDownloads(double deadline);
    // The stored queue, the live transfers and the downloadVideo rows.
    static std::string describeDownloads();

    std::ostream& out_;
    std::function<void()> quit_;
    std::deque<std::string> pending_;
    std::function<void()> lineTaken_;
    bool waiting_ = false;
    bool awaitingDownloads_ = false;
    bool fingersWait_ = true;  // finger commands wait for a moving screen to stop
    bool scheduled_ = false;   // a later turn runs the next line
    bool quitting_ = false;
    std::shared_ptr<void> request_;               // the request in flight a command keeps
    std::vector<ui::Driver::Touchable> handles_;  // what the last "screen" listed
    // From the first command on (after any reset of the process state a test makes).
    void listenToOutwardServices();
    foundation::ObserverToken outward_;  // prints what the outward services did
};
