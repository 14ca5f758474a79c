// The application in a window on an X server of the suite's own (Xvfb on a free display), driven
// through XTEST as a person drives it with a mouse and a keyboard; the console only reads the
// screen back (and takes the picture to compare).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ImageCoding.h"
#include "platform/ui/TextField.h"
#include "tests/app/BinaryFixture.h"

// Xlib last: its headers define macros that clash with ordinary names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace desktop_window_test {

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;
using Clock = std::chrono::steady_clock;

// Pixels per point of a window opened on a display that fits it whole.
constexpr double kScale = 2;
// Waits on the application, ten times and more what they take on a loaded machine.
constexpr auto kDeadline = std::chrono::seconds(60);

// The X server the suite runs its windows on.
struct Server {
    std::unique_ptr<Child> process;
    std::string display;  // ":N"
    fs::path folder;
};
Server* gServer = nullptr;

// Where a finger reaches the control a `screen` listing lists with `what` (`Row 0.1`), in points:
// x, y, width, height.
std::optional<std::array<double, 4>> frameOf(const std::string& screen, const std::string& what) {
    std::size_t at = 0;
    while ((at = screen.find("\n  #", at)) != std::string::npos) {
        const std::size_t end = screen.find('\n', at + 1);
        const std::string line = screen.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end;
        if (line.find(" " + what) == std::string::npos) continue;
        const std::regex place("\\(([-0-9.]+),([-0-9.]+) ([0-9.]+)×([0-9.]+)\\)$");
        std::smatch match;
        if (!std::regex_search(line, match, place)) continue;
        return std::array<double, 4>{std::stod(match[1].str()), std::stod(match[2].str()), std::stod(match[3].str()),
                                     std::stod(match[4].str())};
    }
    return std::nullopt;
}
std::optional<double> rowTop(const std::string& screen, const std::string& what) {
    const auto frame = frameOf(screen, what);
    return frame ? std::optional<double>((*frame)[1]) : std::nullopt;
}

class DesktopWindowTest : public app_binary::BinaryTest {
public:
    // Xvfb on the first free display number from one of the process's own (a server takes a
    // number by its lock file, which holds its process id; its own choice, -displayfd, races with
    // servers starting beside it).
    static void SetUpTestSuite() {
        gServer = new Server;
        std::string pattern = (fs::temp_directory_path() / "vellora-xvfb-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        gServer->folder = pattern;
        const int first = 100 + static_cast<int>(getpid() % 800);
        for (int number = first; number < first + 50; ++number) {
            const std::string display = ":" + std::to_string(number);
            auto server = std::make_unique<Child>(
                std::vector<std::string>{"/usr/bin/Xvfb", display, "-screen", "0", "1280x1200x24", "-nolisten", "tcp",
                                         "-noreset"},
                std::vector<std::string>{}, "/dev/null", "/dev/null", gServer->folder / "xvfb.log");
            const fs::path lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const auto deadline = Clock::now() + kDeadline;
            bool ours = false;
            while (Clock::now() < deadline && server->pid > 0) {
                if (server->wait(0.02) >= 0) break;  // the number is taken
                const std::string holder = readFile(lock);
                if (holder.empty() || std::stol(holder) != server->pid) continue;
                if (Display* probe = XOpenDisplay(display.c_str())) {
                    XCloseDisplay(probe);
                    ours = true;
                    break;
                }
            }
            if (!ours) continue;
            gServer->process = std::move(server);
            gServer->display = display;
            return;
        }
    }
    static void TearDownTestSuite() {
        if (!gServer) return;
        gServer->process.reset();  // ends it
        std::error_code ec;
        if (!gServer->folder.empty()) fs::remove_all(gServer->folder, ec);
        delete gServer;
        gServer = nullptr;
    }

protected:
    void SetUp() override {
        BinaryTest::SetUp();
        ASSERT_TRUE(gServer && !gServer->display.empty())
            << "Xvfb did not start: " << (gServer ? readFile(gServer->folder / "xvfb.log") : "");
        // A window that goes while it is looked at is no failure of the test's.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        x = XOpenDisplay(gServer->display.c_str());
        ASSERT_NE(x, nullptr) << gServer->display;
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
    }
    void TearDown() override {
        if (HasFailure() && !dir.empty()) std::cerr << "the application's log:\n" << readFile(dir / "app.err");
        app.reset();
        if (writer >= 0) ::close(writer);
        if (x) XCloseDisplay(x);
        BinaryTest::TearDown();
    }

    // Starts the application in a window against the sample service, its console on a pipe;
    // answers once the window shows.
    void startApp() {
        const std::string address = startService();
        ASSERT_FALSE(address.empty());
        const fs::path commands = dir / "commands";
        ASSERT_EQ(mkfifo(commands.c_str(), 0600), 0);
        writer = ::open(commands.c_str(), O_RDWR);  // the child's read end opens at once
        ASSERT_GE(writer, 0);
        out = dir / "app.out";
        app = std::make_unique<Child>(
            std::vector<std::string>{BinaryTest::app.string(), "--window"},
            std::vector<std::string>{"VELLORA_SERVICE=" + address, "VELLORA_HOME=" + (dir / "home").string(),
                                     "DISPLAY=" + gServer->display},
            out, commands, dir / "app.err");
        ASSERT_GT(app->pid, 0);
        const auto deadline = Clock::now() + kDeadline;
        while (Clock::now() < deadline && !window) {
            window = findWindow(DefaultRootWindow(x));
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(window, 0u) << readFile(dir / "app.err");
        // The keyboard's focus on the window, as a window manager gives it (Xvfb runs none).
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
        XSync(x, False);
    }
    void send(const std::string& lines) {
        ASSERT_EQ(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    // The output once it holds `text` after `from`; fails the test when it never does.
    std::string awaitOutput(const std::string& text, std::size_t from = 0) {
        const auto deadline = Clock::now() + kDeadline;
        while (Clock::now() < deadline) {
            const std::string now = readFile(out);
            if (now.find(text, from) != std::string::npos) return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "never shown: " << text << "\n" << readFile(out).substr(from);
        return {};
    }
    // The screen as `command` (screen, dump) prints it once it shows `text` (asked again until it
    // does); `step` runs before each look.
    std::string awaitScreen(const std::string& text, const std::string& command = "screen",
                            const std::function<void()>& step = {}) {
        const auto deadline = Clock::now() + kDeadline;
        std::string last;
        while (Clock::now() < deadline) {
            const std::size_t from = readFile(out).size();
            const std::string mark = "mark " + std::to_string(++marks);
            if (step) step();
            send(command + "\necho " + mark + "\n");
            const std::string now = awaitOutput(mark + "\n", from);
            last = now.substr(from);
            if (last.find(text) != std::string::npos) return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the screen never showed: " << text << "\n" << last;
        return {};
    }

    // What `screen` prints now.
    std::string screenNow() {
        const std::size_t from = readFile(out).size();
        const std::string mark = "mark " + std::to_string(++marks);
        send("screen\necho " + mark + "\n");
        const std::string now = awaitOutput(mark + "\n", from);
        return now.size() > from ? now.substr(from) : std::string();
    }
    // Clicks the middle of what `screen` lists with `what` until the screen shows `expected` (a
    // click while a screen slides in touches nothing); while nothing lists `what`, `otherwise`
    // runs instead.
    void clickUntil(const std::string& what, const std::string& expected, const std::function<void()>& otherwise = {}) {
        const auto deadline = Clock::now() + kDeadline;
        std::string last;
        while (Clock::now() < deadline) {
            last = screenNow();
            if (last.find(expected) != std::string::npos) return;
            if (const auto frame = frameOf(last, what)) {
                const auto [fx, fy, fw, fh] = *frame;
                click(fx + fw / 2, fy + fh / 2);
            } else if (otherwise) {
                otherwise();
            }
            // The click's effect, looked for a while before another click.
            for (int look = 0; look < 8; ++look) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                last = screenNow();
                if (last.find(expected) != std::string::npos) return;
            }
        }
        ADD_FAILURE() << "clicking " << what << " never showed " << expected << "\n" << last;
    }

    // ---- the X side ----

    ::Window findWindow(::Window under) {
        char* name = nullptr;
        if (XFetchName(x, under, &name) && name) {
            const bool ours = std::string(name) == "Vellora";
            XFree(name);
            XWindowAttributes attributes;
            if (ours && XGetWindowAttributes(x, under, &attributes) && attributes.map_state == IsViewable) return under;
        }
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
        ::Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) found = findWindow(children[i]);
        if (children) XFree(children);
        return found;
    }
    // The window's top left corner on the screen.
    std::pair<int, int> origin() {
        int rx = 0, ry = 0;
        ::Window child = 0;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &rx, &ry, &child);
        return {rx, ry};
    }
    void moveTo(double px, double py) {
        const auto [ox, oy] = origin();
        XTestFakeMotionEvent(x, -1, ox + static_cast<int>(std::lround(px * kScale)),
                             oy + static_cast<int>(std::lround(py * kScale)), CurrentTime);
        XSync(x, False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(x, 1, down ? True : False, CurrentTime);
        XSync(x, False);
    }
    // A click at a point of the window, in points.
    void click(double px, double py) {
        moveTo(px, py);
        button(true);
        button(false);
    }
    // The mouse pressed at `from`, moved in `steps` even steps to `to` over `seconds`, released.
    void drag(double fx, double fy, double tx, double ty, int steps, double seconds) {
        moveTo(fx, fy);
        button(true);
        for (int i = 1; i <= steps; ++i) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds / steps));
            moveTo(fx + (tx - fx) * i / steps, fy + (ty - fy) * i / steps);
        }
        button(false);
    }
    void key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(x, sym);
        ASSERT_NE(code, 0) << sym;
        // A symbol on the key's shifted level takes the shift key.
        const bool shifted = XkbKeycodeToKeysym(x, code, 0, 0) != sym;
        const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(x, shift, True, CurrentTime);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(x, shift, False, CurrentTime);
        XSync(x, False);
    }
    // Types ASCII text key by key.
    void type(const std::string& text) {
        for (const char c : text) key(static_cast<KeySym>(static_cast<unsigned char>(c)));
    }
    // The window's pixels as RGBA.
    ui::Bitmap capture() {
        XWindowAttributes attributes;
        XGetWindowAttributes(x, window, &attributes);
        XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return {};
        ui::Bitmap out = ui::Bitmap::forOverwrite(attributes.width, attributes.height);
        auto* bytes = out.bytes().data();
        for (int py = 0; py < attributes.height; ++py)
            for (int px = 0; px < attributes.width; ++px, bytes += 4) {
                const unsigned long p = XGetPixel(image, px, py);
                bytes[0] = static_cast<std::uint8_t>((p >> 16) & 0xFF);
                bytes[1] = static_cast<std::uint8_t>((p >> 8) & 0xFF);
                bytes[2] = static_cast<std::uint8_t>(p & 0xFF);
                bytes[3] = 255;
            }
        XDestroyImage(image);
        return out;
    }
    // What `shot` draws, read back from `shot`, and in `window` the window's pixels of the same
    // moment: a capture taken on each side of the shot, tried again until the two agree. None when
    // the window never held still.
    std::optional<ui::Bitmap> stillWithShot(const fs::path& shot, ui::Bitmap& window) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const ui::Bitmap before = capture();
            const std::size_t from = readFile(out).size();
            send("shot " + shot.string() + "\n");
            awaitOutput(shot.string() + "\n", from);
            window = capture();
            if (before.bytes() != window.bytes()) continue;
            auto drawn = ui::ImageCoding::decode(readFile(shot));
            if (!drawn.ok()) return std::nullopt;
            return std::move(drawn).value();
        }
        return std::nullopt;
    }
    // What a window manager sends when the window's close button is pressed.
    void pressCloseButton() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, window, False, NoEventMask, &event);
        XSync(x, False);
    }

    // Past the tutorial by a drag to the left, on the home page.
    void passTheTutorial() {
        awaitScreen("screen: TutorialViewController");
        for (int page = 0; page < 3; ++page) drag(280, 300, 40, 300, 8, 0.15);
        awaitScreen("screen: RecommendViewController");
    }

    Display* x = nullptr;
    ::Window window = 0;
    std::unique_ptr<Child> app;
    fs::path out;
    int writer = -1;
    int marks = 0;
};

TEST_F(DesktopWindowTest, TheWindowShowsWhatShotDrawsOfTheSameScreen) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    // The home page at rest (its banner turns by itself: the picture is compared while both show
    // the same page of it), once the banner has turned: a turn paints and shows only the banner's
    // part of the picture again.
    const auto header = [](const std::string& screen) {
        const auto at = screen.find("table header: ");
        return at == std::string::npos ? std::string() : screen.substr(at, screen.find('\n', at) - at);
    };
    const std::string first = header(awaitScreen("table header: \""));
    {
        const auto deadline = Clock::now() + kDeadline;
        while (header(screenNow()) == first && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_NE(header(screenNow()), first) << "the banner never turned";
    }
    ui::Bitmap after;
    const auto drawn = stillWithShot(dir / "home.png", after);
    ASSERT_TRUE(drawn.has_value()) << "the window never held still";
    ASSERT_EQ(after.width(), drawn->width());
    ASSERT_EQ(after.height(), drawn->height());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < after.bytes().size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(after.bytes()[i + c]) - int(drawn->bytes()[i + c])) > 2) {
                ++differing;
                break;
            }
    EXPECT_EQ(differing, 0u) << "of " << after.bytes().size() / 4 << " pixels";
}

// The player's video is shown by the window itself, under the picture of its panels: paused, the
// window still shows what shot draws (the video scaled from its own size to the window's pixels,
// the panels blended over it), but for the small differences of two scalers and two colour
// conversions.
TEST_F(DesktopWindowTest, ThePlayersVideoShowsUnderItsPanelsAsShotDrawsIt) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    // (The console opens the player over the first screen; the rest is the mouse's.)
    awaitScreen("screen: TutorialViewController");
    send("player u101\n");
    awaitScreen("Button [btn_pause]");
    clickUntil("Button [btn_pause]", "Button [btn_play]");
    // (The panels may be fading out.)
    ui::Bitmap after;
    const auto drawn = stillWithShot(dir / "player.png", after);
    ASSERT_TRUE(drawn.has_value()) << "the window never held still";
    ASSERT_EQ(after.width(), drawn->width());
    ASSERT_EQ(after.height(), drawn->height());
    ASSERT_GT(after.width(), after.height()) << "the player is landscape";
    // How far apart the two pictures are, and how much of the window shows colour (the video's bars).
    double difference = 0;
    std::size_t far = 0, coloured = 0;
    const std::size_t pixels = after.bytes().size() / 4;
    for (std::size_t i = 0; i < after.bytes().size(); i += 4) {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(after.bytes()[i + c]) - int(drawn->bytes()[i + c]));
            difference += d;
            most = std::max(most, d);
        }
        far += most > 48;
        const auto [lo, hi] = std::minmax({after.bytes()[i], after.bytes()[i + 1], after.bytes()[i + 2]});
        coloured += hi - lo > 100;
    }
    EXPECT_GT(coloured, pixels / 4) << "the video shows in the window";
    EXPECT_LT(difference / (3.0 * static_cast<double>(pixels)), 4.0);
    // (Where the two scalers differ most: along the sharp edges of the video's bars, scaled sevenfold.)
    EXPECT_LT(far, pixels / 40) << "of " << pixels << " pixels";
}

TEST_F(DesktopWindowTest, AClickOpensARowsScreenTypedTextReachesTheFieldAndTheCloseButtonQuits) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    // 我的, then the sign-in row.
    awaitScreen("screen: UserCenterViewController", "screen", [&] { click(266, 543); });
    awaitScreen("screen: LoginViewController", "screen", [&] { click(160, 55); });
    // The e-mail field: typed, a letter too many taken back, a letter before the caret deleted
    // after moving it left, return.
    // (A click while the screen slides in touches nothing: clicked until the field has the
    // keyboard, and never again once it has, as a click beside the scrolled field ends editing.)
    clickUntil("TextField \"邮箱\"", "TextField \"邮箱\" (keyboard)");
    type("student@example.comX");
    key(XK_BackSpace);
    key(XK_Left);
    key(XK_Left);
    key(XK_BackSpace);
    awaitScreen("\"student@example.om\"");
    key(XK_End);
    type("!");
    const auto field = frameOf(awaitScreen("\"student@example.om!\""), "TextField \"student@example.om!\"");
    ASSERT_TRUE(field.has_value());
    // The clear button at the field's right end (where the table scrolled it above the keyboard)
    // empties it.
    const auto [fx, fy, fw, fh] = *field;
    click(fx + fw - (ui::TextField::kClearButtonRoom + ui::TextField::kClearButtonSide) / 2, fy + fh / 2);
    awaitScreen("  0.0 \"邮箱\"\n");

    // The close button quits as quit does: the defaults written, status 0.
    pressCloseButton();
    EXPECT_EQ(app->wait(60), 0) << readFile(dir / "app.err");
    app.reset();
    const std::string defaults = readFile(dir / "home" / "Library" / "Preferences" / "defaults.json");
    EXPECT_NE(defaults.find("\"IsFirstLaunch_v1_0\":false"), std::string::npos) << defaults;
}

TEST_F(DesktopWindowTest, ALostDisplayEndsTheApplicationWithItsDefaultsWritten) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    // The server drops the application's connection, as when the display goes away.
    XKillClient(x, window);
    XSync(x, False);
    EXPECT_EQ(app->wait(60), 1);
    app.reset();
    EXPECT_NE(readFile(dir / "app.err").find("the connection to the display was lost"), std::string::npos)
        << readFile(dir / "app.err");
    const std::string defaults = readFile(dir / "home" / "Library" / "Preferences" / "defaults.json");
    EXPECT_NE(defaults.find("\"IsFirstLaunch_v1_0\":false"), std::string::npos) << defaults;
}

TEST_F(DesktopWindowTest, ADragScrollsTheListAndItKeepsGoingAfterTheRelease) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    const auto top = rowTop(awaitScreen("Row 0.2"), "Row 0.2");
    ASSERT_TRUE(top.has_value());
    // A quick drag of 120 points up, released while moving.
    drag(160, 420, 160, 300, 6, 0.1);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto moved = rowTop(awaitScreen("Row 0.2"), "Row 0.2");
    ASSERT_TRUE(moved.has_value());
    EXPECT_GT(*top - *moved, 130) << "the list decelerates past where the finger left it";
    // The wheel scrolls the list under the pointer back.
    moveTo(160, 300);
    for (int notch = 0; notch < 20; ++notch) {
        XTestFakeButtonEvent(x, 4, True, CurrentTime);
        XTestFakeButtonEvent(x, 4, False, CurrentTime);
    }
    XSync(x, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto back = rowTop(awaitScreen("Row 0.2"), "Row 0.2");
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(*back, *top, 0.5);
}

// A person's road through the app by mouse and keyboard alone: past the tutorial, 我的, signed in
// by typing, a unit from the home page, its lesson played and paused, back, a search typed. The
// console only reads what shows.
TEST_F(DesktopWindowTest, APersonsRoadByMouseAndKeyboardAlone) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    clickUntil("TabBarButton \"我的\"", "screen: UserCenterViewController");
    clickUntil("Row 0.0 \"点击登录\"", "screen: LoginViewController");
    clickUntil("TextField \"邮箱\"", "TextField \"邮箱\" (keyboard)");
    type("student@example.com");
    clickUntil("TextField \"密码\"", "TextField \"密码\" (keyboard)");
    type("secret1");
    clickUntil("Button \"登录\"", "screen: UserCenterViewController\nrows: 8\n  0.0 \"小维同学\"");

    clickUntil("TabBarButton \"推荐\"", "screen: RecommendViewController");
    clickUntil("View \"物质的变化和性质 第1讲\"", "screen: UnitDetailViewController");
    // The lesson plays in the landscape player; the window turns with it.
    clickUntil("Row 0.0 \"化学是一门以实验为基础的科学\"", "Button [btn_pause]");
    int width = 0, height = 0;
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(x, window, &attributes);
        width = attributes.width;
        height = attributes.height;
    }
    EXPECT_GT(width, height) << "the window turned to landscape";
    clickUntil("Button [btn_pause]", "Button [btn_play]");
    const std::string paused = awaitScreen("Button [btn_play]");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Paused, the clock stands: the time shown is the same a moment later (the panels may fade).
    const std::regex clock("\"(00:0[0-9])\"");
    std::smatch before;
    if (std::regex_search(paused, before, clock)) {
        const std::string later = screenNow();
        std::smatch after;
        if (std::regex_search(later, after, clock)) {
            EXPECT_EQ(before[1].str(), after[1].str());
        }
    }
    // Back to the unit page (the panels shown again by a click when they faded), then home.
    clickUntil("Button [nav_btn_back]", "screen: UnitDetailViewController", [&] { click(284, 120); });
    clickUntil("Button \"返回\"", "screen: RecommendViewController");

    // A search typed into the search screen's field and sent with return.
    clickUntil("Button [btn_search]", "搜索一个课题、单元、知识点");
    clickUntil("TextField \"搜索一个课题、单元、知识点\"", "(keyboard)");
    type("CO2");
    awaitScreen("\"CO2\"");
    key(XK_Return);
    awaitScreen("CO2");
    EXPECT_EQ(readFile(out).find("error:"), std::string::npos) << readFile(out);
}

// ---- text edited as at a desktop ----

// Presses `sym` while `modifier` is held.
void chord(Display* x, KeySym modifier, KeySym sym) {
    const KeyCode held = XKeysymToKeycode(x, modifier), code = XKeysymToKeycode(x, sym);
    XTestFakeKeyEvent(x, held, True, CurrentTime);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XTestFakeKeyEvent(x, held, False, CurrentTime);
    XSync(x, False);
}

// The text of the X clipboard as another program reads it (xclip), once it is `expected`; what it
// last was when it never is.
std::string awaitClipboard(const std::string& display, const fs::path& folder, const std::string& expected) {
    const auto deadline = Clock::now() + kDeadline;
    std::string text;
    while (Clock::now() < deadline) {
        Child reader({"/usr/bin/xclip", "-display", display, "-selection", "clipboard", "-o"}, {}, folder / "clip.out");
        if (reader.wait(60) != 0)
            text = "(xclip failed)";
        else
            text = readFile(folder / "clip.out");
        if (text == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return text;
}

// A double click picks a word, typing replaces the selection, shift with an arrow and Home
// select, and Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the X clipboard another
// program reads and sets.
TEST_F(DesktopWindowTest, TextIsSelectedCutCopiedAndPastedThroughTheDesktopsClipboard) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    clickUntil("TabBarButton \"我的\"", "screen: UserCenterViewController");
    clickUntil("Row 0.0 \"点击登录\"", "screen: LoginViewController");
    clickUntil("TextField \"邮箱\"", "TextField \"邮箱\" (keyboard)");
    type("first last");
    const auto field = frameOf(awaitScreen("\"first last\" (keyboard)"), "TextField \"first last\"");
    ASSERT_TRUE(field.has_value());
    const auto [fx, fy, fw, fh] = *field;
    // Past the text's end, short of the clear button: the word before the end.
    const double px = fx + fw - ui::TextField::kClearButtonRoom - 8, py = fy + fh / 2;
    click(px, py);
    click(px, py);
    awaitScreen("(keyboard) selected \"last\"");
    chord(x, XK_Control_L, XK_c);
    EXPECT_EQ(awaitClipboard(gServer->display, dir, "last"), "last");
    type("x");
    awaitScreen("\"first x\" (keyboard) (");
    chord(x, XK_Shift_L, XK_Left);
    chord(x, XK_Shift_L, XK_Left);
    awaitScreen("(keyboard) selected \" x\"");
    chord(x, XK_Shift_L, XK_Home);
    awaitScreen("(keyboard) selected \"first x\"");
    chord(x, XK_Control_L, XK_x);
    awaitScreen("TextField \"邮箱\" (keyboard)");
    EXPECT_EQ(awaitClipboard(gServer->display, dir, "first x"), "first x");

    // Another program's text pastes into the field, and copied back it is the same.
    const fs::path pasted = dir / "pasted.txt";
    { std::ofstream(pasted) << "pasted@example.cn"; }
    auto owner =
        std::make_unique<Child>(std::vector<std::string>{"/usr/bin/xclip", "-display", gServer->display, "-selection",
                                                         "clipboard", "-quiet", "-i", pasted.string()},
                                std::vector<std::string>{}, dir / "xclip.out", "/dev/null", dir / "xclip.err");
    ASSERT_EQ(awaitClipboard(gServer->display, dir, "pasted@example.cn"), "pasted@example.cn");
    chord(x, XK_Control_L, XK_v);
    awaitScreen("\"pasted@example.cn\" (keyboard) (");
    chord(x, XK_Control_L, XK_a);
    chord(x, XK_Control_L, XK_c);
    awaitScreen("(keyboard) selected \"pasted@example.cn\"");
    EXPECT_EQ(owner->wait(60), 0) << "the application took the clipboard over";
    EXPECT_EQ(awaitClipboard(gServer->display, dir, "pasted@example.cn"), "pasted@example.cn");
}

// ---- input faster than it can be handled ----

// Seconds from `from` to now.
double since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Twenty thousand characters typed into the search field as fast as the server takes them, the
// console asked between every thousand: each line is answered while typing goes on, and the
// field holds every character.
TEST_F(DesktopWindowTest, TwentyThousandCharactersTypedIntoTheSearchFieldLeaveTheConsoleAnswering) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    clickUntil("Button [btn_search]", "搜索一个课题、单元、知识点");
    clickUntil("TextField \"搜索一个课题、单元、知识点\"", "(keyboard)");
    constexpr int kCharacters = 20'000;
    std::vector<KeyCode> letters;
    for (KeySym sym = XK_a; sym <= XK_z; ++sym) letters.push_back(XKeysymToKeycode(x, sym));
    std::string typed;
    double slowest = 0;
    for (int i = 0; i < kCharacters; ++i) {
        const int letter = i % 26;
        typed += static_cast<char>('a' + letter);
        XTestFakeKeyEvent(x, letters[static_cast<std::size_t>(letter)], True, CurrentTime);
        XTestFakeKeyEvent(x, letters[static_cast<std::size_t>(letter)], False, CurrentTime);
        if ((i + 1) % 100 == 0) XSync(x, False);
        if ((i + 1) % 1000 == 0) {
            const std::size_t from = readFile(out).size();
            const auto asked = Clock::now();
            const std::string line = "typed " + std::to_string(i + 1);
            send("echo " + line + "\n");
            awaitOutput(line + "\n", from);
            slowest = std::max(slowest, since(asked));
        }
    }
    XSync(x, False);
    std::cerr << "the slowest answer while typing: " << slowest << " s\n";
    EXPECT_LT(slowest, 10) << "the console answers while the keys are handled";
    awaitScreen("\"" + typed + "\" (keyboard)");
}

}  // namespace desktop_window_test
