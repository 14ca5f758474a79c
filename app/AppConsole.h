#pragma once
// The running application's command driver: there is no touch screen, so commands, one per line,
// stand for what a user does. Lines run in order on the main run loop, each in its own turn;
// "wait SECONDS" holds the lines after it back for that long. Output goes to `out`.
//
//   wait SECONDS   let the application run (timers, replies) before the next command
//   screen         the screen on show: the root and its tabs, the top screen's class, its
//                  navigation bar, texts, buttons and table rows, and any alert
//   dump           the key window's whole view tree
//   shot FILE      write a picture of the key window (PNG, twice the screen's points) to FILE
//                  and print the file's path
//   tap TEXT       tap the front-most tappable view showing exactly TEXT (or an alert's button);
//                  tap [IMAGE] taps the button showing that image
//   tab N          tap tab N of the tab bar (0 is the first)
//   back           the navigation bar's back button
//   type TEXT      type TEXT into the text field that has the keyboard
//   drag DX DY     drag the front-most scrolling view by DX, DY points and lift the finger
//   pull           pull the front-most table down to refresh
//   player UNIT    ask for unit UNIT and play its videos in the player, from the first
//   cache VIDEO    open a video's page and tap its cache button (signed in: queued and started)
//   downloads      the download queue, the transfers and the downloaded videos
//   open downloading  push the downloading screen on the selected tab
//   background     the application goes to the background
//   foreground     the application comes back
//   quit           leave
//
// Everything printed has its control characters escaped (as \u001b), so that texts from the
// service cannot drive the terminal. Lines longer than kMaxLineBytes are refused.
#include <cstddef>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

class VideoDetailViewController;
class GetUnitDetailProvider;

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

    bool isWaiting() const { return waiting_; }

    // The screen summary the "screen" command prints.
    static std::string describeScreen();
    static const char* helpText();

private:
    void pump();
    // Asks for the unit and presents the player with its videos over the top screen.
    void openPlayer(const std::string& unitId);
    // Opens the video's page (unless it shows) and taps its cache button once its details came.
    void cacheVideo(const std::string& videoId);
    void openPicker(const std::string& unitId);
    void watchCache(const std::shared_ptr<VideoDetailViewController>& page, const std::string& videoId, bool tapped,
                    int turns);
    // Prints the outcome and runs the next command.
    void finishCache(const std::string& text);
    // The home banner's first activity item, opened as a tap on its picture; "" or what failed.
    std::string openActivity();
    // The stored queue, the live transfers and the downloadVideo rows.
    static std::string describeDownloads();
    void print(const std::string& text);

    std::ostream& out_;
    std::function<void()> quit_;
    std::deque<std::string> pending_;
    bool waiting_ = false;
    bool scheduled_ = false;  // a later turn runs the next line
    bool quitting_ = false;
    std::shared_ptr<GetUnitDetailProvider> unitRequest_;
};
