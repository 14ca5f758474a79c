// The application in a window on an X server of the suite's own (Xvfb on a free display), driven
// through XTEST as a person drives it with a mouse and a keyboard; the console only reads the
// screen back (and takes the picture to compare).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <utility>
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

// Whether the test program is built with the address sanitizer (clang's way; GCC defines
// __SANITIZE_ADDRESS__).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLORA_ADDRESS_SANITIZER 1
#endif
#endif

// Pixels per point of a window opened on a display that fits it whole.
constexpr double kScale = 2;
// Waits on the application, ten times and more what they take on a loaded machine.
constexpr auto kDeadline = std::chrono::seconds(60);

// The X server the suite runs its windows on.
struct Server {
    std::unique_ptr<Child> process;
    std::string display;  // ":N"
    fs::path folder;
    // A session bus of the suite's own, as a desktop has one; empty when none could be started.
    std::unique_ptr<Child> bus;
    std::string busAddress;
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
            startBus();
            return;
        }
    }
    // Without a session bus the window program's D-Bus library starts one itself (dbus-launch),
    // forking the program: in the sanitizer build, with the web engine's threads running, the
    // forked copy could wait for ever on a lock of the sanitizer's allocator that another thread
    // held, and the window never opened.
    static void startBus() {
        const fs::path socket = gServer->folder / "bus";
        auto bus =
            std::make_unique<Child>(std::vector<std::string>{"/usr/bin/dbus-daemon", "--session", "--nofork",
                                                             "--nopidfile", "--address=unix:path=" + socket.string()},
                                    std::vector<std::string>{}, "/dev/null", "/dev/null", gServer->folder / "bus.log");
        const auto deadline = Clock::now() + kDeadline;
        while (Clock::now() < deadline && bus->pid > 0 && !fs::exists(socket))
            if (bus->wait(0.02) >= 0) return;  // none here: the program starts its own
        if (!fs::exists(socket)) return;
        gServer->bus = std::move(bus);
        gServer->busAddress = "unix:path=" + socket.string();
    }
    static void TearDownTestSuite() {
        if (!gServer) return;
        gServer->bus.reset();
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
        const std::string address = startService(0, sampleVideo);
        ASSERT_FALSE(address.empty());
        const fs::path commands = dir / "commands";
        // (A second start in the same test takes a new pipe.)
        if (writer >= 0) ::close(std::exchange(writer, -1));
        fs::remove(commands);
        window = 0;
        ASSERT_EQ(mkfifo(commands.c_str(), 0600), 0);
        writer = ::open(commands.c_str(), O_RDWR);  // the child's read end opens at once
        ASSERT_GE(writer, 0);
        out = dir / "app.out";
        // The sample service is the web host too, unless the test's environment says otherwise (the
        // first entry of a name is the one read).
        std::vector<std::string> env = environment;
        if (!gServer->busAddress.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + gServer->busAddress);
        env.insert(env.end(), {"VELLORA_SERVICE=" + address, "VELLORA_WEB_HOST=" + address,
                               "VELLORA_HOME=" + (dir / "home").string(),
                               "DISPLAY=" + (ownDisplay.empty() ? gServer->display : ownDisplay)});
        serviceAddress = address;
        app = std::make_unique<Child>(std::vector<std::string>{BinaryTest::app.string(), "--window"}, env, out,
                                      commands, dir / "app.err");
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
    // Three drags to the left pass the tutorial's pages; on a busy machine one may come while the
    // pages still slide, so the drags go on until the home page shows.
    void passTheTutorial() {
        awaitScreen("screen: TutorialViewController");
        for (int page = 0; page < 3; ++page) drag(280, 300, 40, 300, 8, 0.15);
        awaitScreen("screen: RecommendViewController", "screen", [&, looks = 0]() mutable {
            if (++looks % 10 == 0 && screenNow().find("screen: TutorialViewController") != std::string::npos)
                drag(280, 300, 40, 300, 8, 0.15);
        });
    }

    // The service's lessons play the sample six times over (a stream copy), before startApp: a busy
    // machine's clicks to pause one come before it ends.
    void serveALongerLesson() {
        sampleVideo = dir / "long.mov";
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error -stream_loop 5 -i \"" +
            (app_binary::sourceDir() / "resources" / "sample-service" / "media" / "sample.mov").string() +
            "\" -c copy \"" + sampleVideo.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // More of the application's environment, before startApp.
    std::vector<std::string> environment;
    // The video the service's lessons play, in place of its own, before startApp.
    fs::path sampleVideo;
    std::string serviceAddress;
    // The display of the test's own that the application starts on, when not the suite's.
    std::string ownDisplay;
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
    ASSERT_NO_FATAL_FAILURE(serveALongerLesson());
    ASSERT_NO_FATAL_FAILURE(startApp());
    // (The console opens the player over the first screen; the rest is the mouse's.)
    awaitScreen("screen: TutorialViewController");
    send("player u101\n");
    awaitScreen("Button [btn_pause]");
    // Panels hidden meanwhile come back at a click on the picture.
    clickUntil("Button [btn_pause]", "Button [btn_play]", [&] { click(284, 160); });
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

// A start with no display that answers opens nothing anywhere (SDL's invisible drivers refused)
// and says why, with status 1.
TEST_F(DesktopWindowTest, AStartWithNoDisplayExitsOneWithItsMessage) {
    int unused = 5000;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused)) ||
           fs::exists("/tmp/.X" + std::to_string(unused) + "-lock"))
        ++unused;
    struct Case {
        std::string display;
        std::string message;
    };
    const Case cases[] = {
        {":" + std::to_string(unused), "no display server answers at DISPLAY=:" + std::to_string(unused)},
        {"", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const fs::path errors = dir / "no-display.err";
        Child start({BinaryTest::app.string(), "--window"},
                    {"DISPLAY=" + c.display, "WAYLAND_DISPLAY=", "VELLORA_HOME=" + (dir / "home").string(),
                     "VELLORA_SERVICE=http://127.0.0.1:9"},
                    dir / "no-display.out", "/dev/null", errors);
        EXPECT_EQ(start.wait(60), 1);
        EXPECT_NE(readFile(errors).find("vellora: no display to open the window on: " + c.message), std::string::npos)
            << readFile(errors);
    }
}

// A double click on the login's e-mail row, a remembered account filled in: with no keyboard on
// the screen the form stays under the pointer, so the second click lands on the field again and
// never on 登录.
TEST_F(DesktopWindowTest, ADoubleClickOnTheLoginsEmailRowLeavesTheStudentSignedOut) {
    fs::create_directories(dir / "home" / "Library" / "Preferences");
    std::ofstream(dir / "home" / "Library" / "Preferences" / "defaults.json")
        << R"({"IsFirstLaunch_v1_0": false, "userEmail": "student@example.com", "userPass": "secret1"})";
    ASSERT_NO_FATAL_FAILURE(startApp());
    awaitScreen("screen: RecommendViewController");
    // (On to the login by the console; the double click is the mouse's.)
    send("tab 2\nwait 0.5\ntap 点击登录\n");
    awaitScreen("screen: LoginViewController");
    const auto field = frameOf(awaitScreen("TextField \"student@example.com\""), "TextField \"student@example.com\"");
    ASSERT_TRUE(field.has_value());
    // (The screen may still slide in: the first pair of clicks that gives the field the caret counts.)
    const auto [fx, fy, fw, fh] = *field;
    const auto deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline && screenNow().find("\"student@example.com\" (keyboard)") == std::string::npos) {
        click(fx + fw / 3, fy + fh / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        click(fx + fw / 3, fy + fh / 2);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::string screen = awaitScreen("\"student@example.com\" (keyboard)");
    EXPECT_NE(screen.find("screen: LoginViewController"), std::string::npos) << screen;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string later = screenNow();
    EXPECT_NE(later.find("screen: LoginViewController"), std::string::npos) << later;
    EXPECT_EQ(later.find("小维同学"), std::string::npos) << "signed in";
}

// A notch of the mouse wheel over the profile's year wheel turns it one row, each way.
TEST_F(DesktopWindowTest, AWheelNotchTurnsTheYearWheelOneRow) {
    fs::create_directories(dir / "home" / "Library" / "Preferences");
    std::ofstream(dir / "home" / "Library" / "Preferences" / "defaults.json") << R"({"IsFirstLaunch_v1_0": false})";
    ASSERT_NO_FATAL_FAILURE(startApp());
    awaitScreen("screen: RecommendViewController");
    // (Signed in and on to the year wheel by the console; the wheel is the mouse's.)
    send(
        "tab 2\nwait 0.5\ntap 点击登录\nwait 0.5\ntap 邮箱\ntype student@example.com\ntap 密码\ntype secret1\n"
        "tap 登录\nwait 1\ntap 小维同学\nwait 0.5\ntap 年龄\nwait 0.6\n");
    const std::regex row("ZRYearMonthPicker row ([0-9]+)");
    const auto rowOf = [&](const std::string& screen) {
        std::smatch match;
        return std::regex_search(screen, match, row) ? std::stol(match[1].str()) : -1L;
    };
    const std::string shown = awaitScreen("ZRYearMonthPicker row ");
    const long first = rowOf(shown);
    const auto picker = frameOf(shown, "ZRYearMonthPicker");
    ASSERT_TRUE(picker.has_value()) << shown;
    const auto [px, py, pw, ph] = *picker;
    moveTo(px + pw / 2, py + ph / 2);
    const auto notch = [&](unsigned wheelButton) {
        XTestFakeButtonEvent(x, wheelButton, True, CurrentTime);
        XTestFakeButtonEvent(x, wheelButton, False, CurrentTime);
        XSync(x, False);
    };
    // (The wheel starts on its last row, this year.)
    for (const auto& [wheelButton, to] : {std::pair{4u, first - 1}, std::pair{5u, first}}) {
        SCOPED_TRACE(wheelButton == 4 ? "away: an earlier year" : "towards the person: a later one");
        notch(wheelButton);
        awaitScreen("ZRYearMonthPicker row " + std::to_string(to) + " ");
        // Settled, it is still one row from where it was.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        EXPECT_EQ(rowOf(screenNow()), to);
    }
}

// Ctrl with the wheel pinches about the pointer: three notches away from the person scale a
// comment's picture up by a third.
TEST_F(DesktopWindowTest, CtrlWithTheWheelScalesACommentsPicture) {
    fs::create_directories(dir / "home" / "Library" / "Preferences");
    std::ofstream(dir / "home" / "Library" / "Preferences" / "defaults.json") << R"({"IsFirstLaunch_v1_0": false})";
    ASSERT_NO_FATAL_FAILURE(startApp());
    awaitScreen("screen: RecommendViewController");
    // (On to the picture of the second comment by the console; the pinch is the mouse's.)
    send("video v1\nwait 1\ndrag 0 -900\nwait 0.3\ntap 查看所有讨论\nwait 0.5\npull\nwait 0.5\ntap 67 392\n");
    awaitScreen("screen: ShowCommentImageViewController");
    // The height of the picture in the window's middle column: the run of pixels not black
    // through the window's centre.
    const auto pictureHeight = [&] {
        const ui::Bitmap shown = capture();
        const int cx = shown.width() / 2, cy = shown.height() / 2;
        const auto lit = [&](int py) {
            const auto* p = &shown.bytes()[(static_cast<std::size_t>(py) * shown.width() + cx) * 4];
            return std::max({p[0], p[1], p[2]}) > 24;
        };
        if (!lit(cy)) return 0;
        int top = cy, bottom = cy;
        while (top > 0 && lit(top - 1)) --top;
        while (bottom + 1 < shown.height() && lit(bottom + 1)) ++bottom;
        return bottom - top + 1;
    };
    int before = 0;
    {
        // (The viewer may still be coming in.)
        const auto deadline = Clock::now() + kDeadline;
        int last = -1;
        while (Clock::now() < deadline) {
            before = pictureHeight();
            if (before > 0 && before == last) break;
            last = before;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ASSERT_GT(before, 0) << "no picture at the window's centre";
    }
    moveTo(160, 284);
    const KeyCode control = XKeysymToKeycode(x, XK_Control_L);
    XTestFakeKeyEvent(x, control, True, CurrentTime);
    for (int notch = 0; notch < 3; ++notch) {
        XTestFakeButtonEvent(x, 4, True, CurrentTime);
        XTestFakeButtonEvent(x, 4, False, CurrentTime);
    }
    XTestFakeKeyEvent(x, control, False, CurrentTime);
    XSync(x, False);
    const auto deadline = Clock::now() + kDeadline;
    int after = before;
    while (Clock::now() < deadline && after < before * 1.25) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        after = pictureHeight();
    }
    EXPECT_NEAR(after, before * 1.331, before * 0.05) << "from " << before;
    EXPECT_NE(screenNow().find("screen: ShowCommentImageViewController"), std::string::npos) << "no other action";
}

// An X server of a test's own, `screen` in size, whose windows openbox manages (it frames them
// with a title bar and honours their requests to move and resize).
struct ManagedServer {
    pid_t xvfb = -1;
    std::unique_ptr<Child> manager;
    std::string display;
    ManagedServer(const fs::path& folder, const std::string& screen) {
        xvfb = child_process::startXvfb(folder / "managed-xvfb.log", display, screen);
        if (xvfb < 0) return;
        manager = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                          std::vector<std::string>{"DISPLAY=" + display}, folder / "openbox.out",
                                          "/dev/null", folder / "openbox.err");
    }
    ~ManagedServer() {
        manager.reset();
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
    // Whether the window manager has taken the display (it names its own window on the root).
    static bool managed(Display* x) {
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data) == Success &&
                           data && count == 1;
        if (data) XFree(data);
        return found;
    }
};

// Under a window manager on a display smaller than the phone's picture at two pixels a point, the
// window with its frame fits the screen at the start and after a lesson turned it to landscape and
// back; the size and place the test gives it are there at the next start.
TEST_F(DesktopWindowTest, UnderAWindowManagerTheFrameStaysOnScreenAndAGivenSizeIsKept) {
    constexpr int kWidth = 1024, kHeight = 768;
    ManagedServer server(dir, std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
    ASSERT_GT(server.xvfb, 0) << "Xvfb did not start";
    // The application and the test's connection leave before the server does.
    struct Leave {
        std::function<void()> leave;
        ~Leave() { leave(); }
    } leave{[&] {
        app.reset();
        if (x) XCloseDisplay(std::exchange(x, nullptr));
    }};
    XCloseDisplay(x);
    x = XOpenDisplay(server.display.c_str());
    ASSERT_NE(x, nullptr);
    {
        const auto deadline = Clock::now() + kDeadline;
        while (Clock::now() < deadline && !ManagedServer::managed(x))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(ManagedServer::managed(x)) << readFile(dir / "openbox.err");
    }
    ownDisplay = server.display;
    // The frame around the window (its top-most ancestor below the root), in screen pixels.
    const auto frame = [&] {
        ::Window at = window, root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        while (XQueryTree(x, at, &root, &parent, &children, &count)) {
            if (children) XFree(children);
            if (parent == root || parent == 0) break;
            at = parent;
        }
        XWindowAttributes a{};
        XGetWindowAttributes(x, at, &a);
        return std::array<int, 4>{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    };
    const auto framed = [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(x, window, &a);
        const auto [fx, fy, fw, fh] = frame();
        return fh > a.height;  // the title bar is on
    };
    const auto onScreen = [&] {
        const auto [fx, fy, fw, fh] = frame();
        return fx >= 0 && fy >= 0 && fx + fw <= kWidth && fy + fh <= kHeight;
    };
    const auto size = [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(x, window, &a);
        return std::array<int, 2>{a.width, a.height};
    };
    const auto await = [&](const char* what, const std::function<bool()>& holds) {
        // The result seen is the one judged: the window manager may be between two steps of a move.
        const auto deadline = Clock::now() + kDeadline;
        bool held = holds();
        while (!held && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held = holds();
        }
        const auto [fx, fy, fw, fh] = frame();
        EXPECT_TRUE(held) << what << ": the frame at " << fx << "," << fy << " " << fw << "×" << fh;
    };
    ASSERT_NO_FATAL_FAILURE(startApp());
    await("framed", framed);
    await("on screen at the start", [&] { return framed() && onScreen(); });

    // A lesson turns it to landscape; back, portrait again.
    send("player u101\n");
    awaitScreen("Button [btn_pause]");
    await("landscape", [&] { return size()[0] > size()[1]; });
    EXPECT_TRUE(onScreen()) << "in landscape";
    awaitScreen("screen: TutorialViewController", "screen", [&] { send("back\n"); });
    await("portrait on screen after the lesson", [&] { return size()[0] < size()[1] && onScreen(); });

    // A size and a place given (as a person gives them through the window manager), kept for the next start.
    XMoveResizeWindow(x, window, 120, 90, 300, 520);
    XSync(x, False);
    await("resized", [&] { return size() == std::array<int, 2>{300, 520}; });
    const auto given = origin();
    pressCloseButton();
    ASSERT_EQ(app->wait(60), 0) << readFile(dir / "app.err");
    app.reset();
    ASSERT_NO_FATAL_FAILURE(startApp());
    await("the given size at the next start", [&] { return size() == std::array<int, 2>{300, 520}; });
    await("the given place at the next start", [&] { return origin() == given; });
    EXPECT_TRUE(onScreen());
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
    ASSERT_NO_FATAL_FAILURE(serveALongerLesson());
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
    // (Panels hidden meanwhile come back at a click on the picture.)
    clickUntil("Button [btn_pause]", "Button [btn_play]", [&] { click(284, 160); });
    const std::string paused = awaitScreen("Button [btn_play]");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Paused, the clock stands: the time shown is the same a moment later (the panels may fade).
    const std::regex clock("\"(00:[0-5][0-9])\"");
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

// A lesson of 4K pictures (with its sound) plays in the window while the console asks how many
// frames it has shown every tenth of a second: each line is answered within a second, ten times
// what the window aims at, and the frames keep coming.
TEST_F(DesktopWindowTest, AFourKLessonPlaysWhileTheConsoleKeepsAnswering) {
    sampleVideo = dir / "4k.mp4";
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc2=s=3840x2160:r=25:d=3 -f lavfi -i "
        "sine=frequency=440:duration=3 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest \"" +
        sampleVideo.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    environment = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (dir / "sound.raw").string()};
    ASSERT_NO_FATAL_FAILURE(startApp());
    awaitScreen("screen: TutorialViewController");
    send("player u101\n");
    constexpr long kFrames = 60;  // of the lesson's 75
    const std::regex counted("frames: ([0-9]+) presented");
    long presented = 0;
    double slowest = 0;
    const auto deadline = Clock::now() + kDeadline;
    while (presented < kFrames && Clock::now() < deadline) {
        const std::size_t from = readFile(out).size();
        const std::string mark = "mark " + std::to_string(++marks);
        const auto asked = Clock::now();
        send("frames\necho " + mark + "\n");
        const std::string answer = awaitOutput(mark + "\n", from);
        ASSERT_FALSE(answer.empty());
        slowest = std::max(slowest, since(asked));
        std::smatch match;
        const std::string lines = answer.substr(from);
        if (std::regex_search(lines, match, counted)) presented = std::max(presented, std::stol(match[1].str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::cerr << "the slowest answer while 4K frames play: " << slowest << " s\n";
    EXPECT_GE(presented, kFrames) << "the lesson plays";
    // A frozen main thread answers in tens of seconds; a busy or instrumented one in well under five.
    EXPECT_LT(slowest, 5.0) << "the console answers while the frames are drawn";
}

// Five seconds of pointer moves, wheel turns, clicks on the tab already chosen and key presses,
// 25,000 events a second (a tenth of them clicks, a tenth keys): the click on another tab that ends the flood, and a
// console line sent then, are served as it ends, not after the flood is replayed.
TEST_F(DesktopWindowTest, AFloodOfMovesWheelTurnsClicksAndKeysIsServedAsItEnds) {
#if defined(__SANITIZE_ADDRESS__) || defined(VELLORA_ADDRESS_SANITIZER)
    // Each of the flood's 12,500 clicks is a touch handled in full, many times slower instrumented:
    // what the merging saves is measured in the plain build.
    GTEST_SKIP() << "the flood's rate is the plain build's";
#endif
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    const std::string home = screenNow();
    const auto chosen = frameOf(home, "TabBarButton \"推荐\""), other = frameOf(home, "TabBarButton \"我的\"");
    ASSERT_TRUE(chosen && other) << home;
    const auto [cx, cy, cw, ch] = *chosen;
    const auto [ox, oy, ow, oh] = *other;
    const auto [wx, wy] = origin();
    const auto at = [&, wx = wx, wy = wy](double px, double py) {
        XTestFakeMotionEvent(x, -1, wx + static_cast<int>(std::lround(px * kScale)),
                             wy + static_cast<int>(std::lround(py * kScale)), CurrentTime);
    };
    const KeyCode letter = XKeysymToKeycode(x, XK_q);
    const auto start = Clock::now();
    long events = 0;
    constexpr int kRound = 29;        // events
    constexpr double kRate = 25'000;  // events a second
    while (since(start) < 5) {
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(events / kRate)));
        for (int i = 0; i < 20; ++i) at(100 + i * 5, 300 + i);
        for (const unsigned wheel : {4u, 5u}) {
            XTestFakeButtonEvent(x, wheel, True, CurrentTime);
            XTestFakeButtonEvent(x, wheel, False, CurrentTime);
        }
        at(cx + cw / 2, cy + ch / 2);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XTestFakeKeyEvent(x, letter, True, CurrentTime);
        XTestFakeKeyEvent(x, letter, False, CurrentTime);
        events += kRound;
        XSync(x, False);
    }
    at(ox + ow / 2, oy + oh / 2);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
    const auto end = Clock::now();
    const std::size_t from = readFile(out).size();
    send("echo after the flood\n");
    awaitOutput("after the flood\n", from);
    const double answered = since(end);
    awaitScreen("screen: UserCenterViewController");
    const double served = since(end);
    std::cerr << events << " events in 5 s; the console answered " << answered << " s and the click was served "
              << served << " s after its end\n";
    // Replayed one by one, the flood held the console 15 s and the click 75 s; merged, both come at
    // once (0.02 to 0.6 s here). The bounds leave room for a busy or instrumented build.
    EXPECT_LT(answered, 5);
    EXPECT_LT(served, 10) << "at once, and the look at the screen";
}

// Keys typed into the search field, console lines and `screen` listings, each at a random moment
// while the home page's banner turns behind: every line is answered, and every key reaches the
// field, within its deadline.
TEST_F(DesktopWindowTest, KeysAndConsoleLinesAtRandomMomentsAreEachServedInTime) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    clickUntil("Button [btn_search]", "搜索一个课题、单元、知识点");
    clickUntil("TextField \"搜索一个课题、单元、知识点\"", "(keyboard)");
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> pause(0, 120), what(0, 3);
    std::string typed;
    double slowestLine = 0, slowestKey = 0;
    for (int step = 0; step < 40; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        const int kind = what(random);
        if (kind < 2) {
            const char letter = static_cast<char>('a' + step % 26);
            typed += letter;
            const auto sent = Clock::now();
            key(static_cast<KeySym>(letter));
            awaitScreen("\"" + typed + "\" (keyboard)");
            slowestKey = std::max(slowestKey, since(sent));
        } else {
            const std::size_t from = readFile(out).size();
            const std::string line = "line " + std::to_string(step);
            const auto sent = Clock::now();
            send((kind == 3 ? "screen\n" : "") + ("echo " + line + "\n"));
            awaitOutput(line + "\n", from);
            slowestLine = std::max(slowestLine, since(sent));
        }
    }
    std::cerr << "the slowest line took " << slowestLine << " s, the slowest key " << slowestKey << " s\n";
    // Each is served in a fraction of a second; a console gone silent never answers.
    EXPECT_LT(slowestLine, 10);
    EXPECT_LT(slowestKey, 10) << "a key, and the look at the screen";
}

}  // namespace desktop_window_test

namespace desktop_window_test {

// Web pages in the window, drawn by the engine: each compared with the engine's own picture of the
// same page, taken by the test.
class WebPageWindowTest : public DesktopWindowTest {
protected:
    // The sample's page PATH as the engine draws it alone at `width` × `height` points (the web
    // view's size): what the web view's place in the window should hold.
    ui::Bitmap pageAlone(const std::string& path, double width, double height) {
        const fs::path picture = dir / "page.rgba";
        Child drawer({(BinaryTest::app.parent_path() / "vellora-page-snapshot").string(),
                      (app_binary::sourceDir() / "resources/sample-service/pages" / path).string(),
                      std::to_string(width), std::to_string(height), std::to_string(kScale), picture.string()},
                     {"DISPLAY=" + gServer->display}, dir / "page.out");
        const auto started = Clock::now();
        if (drawer.wait(120) != 0) return {};
        std::cerr << path << " drawn alone in " << since(started) << " s\n";
        const std::string rgba = readFile(picture);
        const int w = static_cast<int>(width * kScale), h = static_cast<int>(height * kScale);
        ui::Bitmap page(w, h);
        if (rgba.size() != page.bytes().size()) return {};
        std::copy(rgba.begin(), rgba.end(), page.bytes().begin());
        return page;
    }
    // The share of the window's pixels from `top` points down, `height` points, that differ from
    // `page` scrolled by `shift` pixels.
    static double apart(const ui::Bitmap& window, const ui::Bitmap& page, double top, double height, int shift) {
        const int y0 = static_cast<int>(std::lround(top * kScale));
        const int rows = std::min(page.height() - shift, static_cast<int>(height * kScale));
        std::size_t differ = 0, total = 0;
        for (int y = 0; y < rows && y0 + y < window.height(); ++y)
            for (int px = 0; px < std::min(page.width(), window.width()); ++px) {
                const ui::Rgba a = window.pixel(px, y0 + y), b = page.pixel(px, y + shift);
                ++total;
                differ += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 24;
            }
        return total ? static_cast<double>(differ) / static_cast<double>(total) : 1.0;
    }
    // Waits for the window to show `page` (scrolled by `shift` pixels) in the web view's place;
    // answers the share of pixels apart at the last look.
    double awaitPage(const ui::Bitmap& page, double top, double height, int shift = 0) {
        const auto started = Clock::now(), deadline = started + kDeadline;
        double last = 1;
        while (Clock::now() < deadline) {
            last = apart(capture(), page, top, height, shift);
            if (last < 0.005) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::cerr << "the window showed the page in " << since(started) << " s\n";
        return last;
    }
    // The middle row, in the page's pixels, of the first band at least 8 rows high whose pixel at
    // `px` is `colour`; none when there is none.
    static std::optional<int> bandOf(const ui::Bitmap& page, int px, ui::Rgba colour, int from = 0) {
        int start = -1;
        for (int y = from; y <= page.height(); ++y) {
            const ui::Rgba p = y < page.height() ? page.pixel(px, y) : ui::Rgba{};
            const bool in =
                std::max({std::abs(p.r - colour.r), std::abs(p.g - colour.g), std::abs(p.b - colour.b)}) < 6;
            if (in && start < 0) start = y;
            if (!in && start >= 0) {
                if (y - start >= 8) return (start + y) / 2;
                start = -1;
            }
        }
        return std::nullopt;
    }
    // The place of the screen's view (`Screen CLASS`): x, y, width, height in points.
    std::array<double, 4> screenFrame(const std::string& screenClass) {
        const auto frame = frameOf(awaitScreen("Screen " + screenClass), "Screen " + screenClass);
        return frame ? *frame : std::array<double, 4>{0, 0, 0, 0};
    }
    void wheelDown() {
        XTestFakeButtonEvent(x, 5, True, CurrentTime);
        XTestFakeButtonEvent(x, 5, False, CurrentTime);
        XSync(x, False);
    }
    std::string pageLine(const std::string& path, const std::string& state) {
        return "web page: \"" + serviceAddress + path + "\" " + state + "\n";
    }
};

// The links' background on the sample's pages, and the buttons'.
constexpr ui::Rgba kLinkColour{255, 243, 196, 255};
constexpr ui::Rgba kButtonColour{247, 203, 13, 255};

// Registration's terms: the sample's page shows as the engine draws it, a wheel notch scrolls it
// 40 points, a click on its link opens the second page, and the screen's back closes it.
TEST_F(WebPageWindowTest, TheTermsPageShowsScrollsFollowsItsLinkAndTheScreensBackCloses) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    clickUntil("TabBarButton \"我的\"", "screen: UserCenterViewController");
    clickUntil("Row 0.0 \"点击登录\"", "screen: LoginViewController");
    clickUntil("\"没有账号,立即注册\"", "screen: RegisterViewController");
    clickUntil("\"点击注册,表示你同意用户条款\"", "screen: RegisterTermsViewController");
    awaitScreen(pageLine("/userlisence.html", "loaded"));
    const auto [sx, top, width, height] = screenFrame("RegisterTermsViewController");
    const ui::Bitmap page = pageAlone("userlisence.html", width, height);
    ASSERT_FALSE(page.empty()) << "the engine drew nothing alone";
    EXPECT_LT(awaitPage(page, top, height), 0.005);

    moveTo(160, 300);
    wheelDown();
    const int notch = static_cast<int>(40 * kScale);
    EXPECT_LT(awaitPage(page, top, height, notch), 0.005) << "a notch scrolls the page by 40 points";

    const auto link = bandOf(page, 80, kLinkColour, notch);
    ASSERT_TRUE(link.has_value());
    click(80 / kScale, top + (*link - notch) / kScale);
    awaitScreen(pageLine("/registered_user_power.html", "loaded"));
    clickUntil("Button \"注册\"", "screen: RegisterViewController");
}

// The recommendation page and the banner's activity page: each shows its page and follows its
// link; the activity page's field takes typing.
TEST_F(WebPageWindowTest, TheRecommendationAndActivityPagesShowFollowLinksAndTakeTyping) {
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    send("open apps\n");
    awaitScreen(pageLine("/app_recommend/app_recommend.aspx", "loaded"));
    {
        // The web view reaches under the tab bar: the part above it is compared.
        const auto [sx, top, width, height] = screenFrame("AppRecommendViewController");
        const ui::Bitmap page = pageAlone("app_recommend/app_recommend.aspx", 320, 504);
        ASSERT_FALSE(page.empty());
        EXPECT_LT(awaitPage(page, top, height), 0.005);
        const auto link = bandOf(page, 80, kLinkColour);
        ASSERT_TRUE(link.has_value());
        click(80 / kScale, top + *link / kScale);
        awaitScreen(pageLine("/app_recommend/more.html", "loaded"));
        clickUntil("Button \"返回\"", "screen: RecommendViewController");
    }

    send("open activity\n");
    awaitScreen(pageLine("/activity/safety.html", "loaded"));
    const auto [sx, top, width, height] = screenFrame("WebActivityViewController");
    const double pageHeight = height - 104;
    const ui::Bitmap page = pageAlone("activity/safety.html", width, pageHeight);
    ASSERT_FALSE(page.empty());
    EXPECT_LT(awaitPage(page, top, pageHeight), 0.005);
    // The field: the first rows drawn below the button (looked for left of their texts).
    const auto button = bandOf(page, 36, kButtonColour);
    ASSERT_TRUE(button.has_value());
    int field = *button;
    while (field < page.height() && page.pixel(36, field) == page.pixel(36, *button)) ++field;
    const ui::Rgba gap = page.pixel(36, field);
    while (field < page.height() && page.pixel(36, field) == gap) ++field;
    ASSERT_LT(field, page.height());
    const int fieldTop = field, fieldBottom = field + 40;
    const int y0 = static_cast<int>(top * kScale);
    const auto darkInField = [&] {
        const ui::Bitmap now = capture();
        int dark = 0;
        for (int y = fieldTop + 4; y < fieldBottom - 4; ++y)
            for (int px = 40; px < 400; ++px) {
                const ui::Rgba p = now.pixel(px, y0 + y);
                dark += p.r < 60 && p.g < 60 && p.b < 60;
            }
        return dark;
    };
    EXPECT_EQ(darkInField(), 0) << "the field shows only its placeholder";
    click(160, top + (fieldTop + 20) / kScale);
    // Typed only once the page has told the window that its field has the focus.
    awaitScreen(pageLine("/activity/safety.html", "loaded (keyboard)"));
    type("HCl");
    const auto deadline = Clock::now() + kDeadline;
    while (darkInField() < 40 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(darkInField(), 40) << "the typed text shows in the field";

    const auto link = bandOf(page, 80, kLinkColour);
    ASSERT_TRUE(link.has_value());
    click(80 / kScale, top + *link / kScale);
    awaitScreen(pageLine("/activity/rules.html", "loaded"));
    // The toolbar's back goes back in the page's history.
    clickUntil("Button [btn_browser_back_highlight]", pageLine("/activity/safety.html", "loaded"));
}

// A web host that takes the connection and never answers: the page's load fails in its time, the
// window answering meanwhile, and the page stays empty. The web site's row hands its address to
// the desktop (an xdg-open of the test's records it).
TEST_F(WebPageWindowTest, APageThatNeverAnswersFailsInTimeAndTheSiteGoesToTheDesktop) {
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(silent, 16), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &length), 0);
    const std::string host = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    const fs::path bin = dir / "bin", opened = dir / "opened.txt";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    environment = {"VELLORA_WEB_HOST=" + host, "VELLORA_WEB_TIMEOUT=3",
                   "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin")};
    ASSERT_NO_FATAL_FAILURE(startApp());
    passTheTutorial();
    clickUntil("TabBarButton \"我的\"", "screen: UserCenterViewController");
    clickUntil("Row 1.1 \"设置\"", "screen: ZRSettingViewController");
    clickUntil("Row 3.0 \"隐私条款\"", "screen: RegisterTermsViewController");
    const std::string line = "web page: \"" + host + "/privacy_policy.html\" ";
    // The console answers from the main run loop: the window is served while the page waits.
    awaitScreen(line + "loading\n");
    awaitScreen(line + "not loaded\n");
    const auto [sx, top, width, height] = screenFrame("RegisterTermsViewController");
    const ui::Bitmap blank(static_cast<int>(width * kScale), static_cast<int>(height * kScale), {255, 255, 255, 255});
    EXPECT_LT(apart(capture(), blank, top, height, 0), 0.005) << "the failed page is left empty";
    clickUntil("Button \"设置\"", "screen: ZRSettingViewController");
    ::close(silent);

    // (Clicked again while nothing was handed on: a click while the screen slides in touches nothing.)
    const auto deadline = Clock::now() + kDeadline;
    while (readFile(opened).empty() && Clock::now() < deadline) {
        if (const auto row = frameOf(screenNow(), "Row 1.2 \"前往官方网站\"")) {
            const auto [rx, ry, rw, rh] = *row;
            click(rx + rw / 2, ry + rh / 2);
        }
        for (int look = 0; look < 20 && readFile(opened).empty(); ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string handed = readFile(opened);
    EXPECT_EQ(handed.substr(0, handed.find('\n') + 1), "http://www.vellora.example/\n");
}

}  // namespace desktop_window_test
