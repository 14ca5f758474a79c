// The application: AppDelegate on the real (or skipping) clock against $VELLORA_SERVICE, with its sandbox at
// $VELLORA_HOME and the network $VELLORA_NETWORK (none, wifi or cellular; Wi-Fi when unset), driven by
// commands on standard input (or from --script FILE, a regular file; the application leaves at its end);
// with --window also in a window on the display, by mouse, touch and keyboard: the headless program
// then runs vellora-window, beside it, in its own place (the same program with the window).
// One process per home: a start on a home another process holds exits at once with status 1. SIGTERM,
// SIGINT and SIGHUP end it within a second however busy its main thread is (the defaults are written
// out when the main thread leaves its loop in that time; else the status is 128 + the signal).
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConsole.h"
#include "app/AppDelegate.h"
#include "app/ConsoleDevice.h"
#include "app/ConsoleOutput.h"
#include "platform/foundation/HomeLock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DataFetcher.h"
#include "platform/net/ServiceConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDiskCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/PlaybackEngine.h"
#ifdef VELLORA_WINDOW_PROGRAM
#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/media/playback/RealTimePlayback.h"
#include "platform/services/StoreSheet.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/webkit/WebKitEngine.h"
#include "platform/ui/window/DesktopBrowser.h"
#include "platform/ui/window/DesktopWindow.h"
#endif

namespace {

// After a signal: how long the main thread has to leave its loop, and then to write the defaults.
constexpr std::chrono::milliseconds kSignalGrace{1000};
constexpr std::chrono::seconds kFlushGrace{5};

// Lines read from standard input that have not yet run, at most kMaxWaitingLines.
constexpr std::size_t kMaxWaitingLines = 256;
struct LineGate {
    std::mutex lock;
    std::condition_variable room;
    std::size_t waiting = 0;
};
// The main thread has left its loop.
std::atomic<bool> gLeaving{false};

void usage(std::ostream& out) {
    out << "usage: vellora [--window] [--script FILE] [--skip-idle] [--held-clock]\n"
           "Runs the application against the service at $VELLORA_SERVICE (else "
        << net::ServiceConfig::kDefaultBaseAddress << "; now " << net::ServiceConfig::baseAddress()
        << ")\n"
           "with its files in $VELLORA_HOME (else $XDG_DATA_HOME/vellora, else ~/.local/share/vellora; now "
        << foundation::Sandbox::configuredHome().string()
        << "),\n"
           "on the network $VELLORA_NETWORK (none, wifi or cellular; Wi-Fi when unset).\n"
           "Commands come from standard input (the end of input does not quit; quit leaves at once,\n"
           "even during a wait) or from FILE, run in order (the application leaves at its end).\n"
           "With --skip-idle, time a command waits out passes at once while no request, download or\n"
           "video read is under way: a wait for timers alone takes no real time. The clock stands\n"
           "still while a request is on the wire or a video is opened; a download keeps real time.\n"
           "With --held-clock (which implies --skip-idle) the clock also stands still between commands:\n"
           "time passes only while a command waits (wait, a gesture, cache, await downloads), jumping over a\n"
           "download or a video read too (their bytes come at their own pace), but for await downloads, which\n"
           "keeps real pace so that the transfers it waits for end; so what a run does does not depend on how\n"
           "fast its lines come.\n"
           "With --window the screens show in a window on the display ($DISPLAY or $WAYLAND_DISPLAY), taking\n"
           "the mouse (or touch) as a finger, the wheel as a scroll and typing into the field being edited;\n"
           "its close button quits as quit does. Commands drive it as they drive a run without one.\n"
           "Its resources (pictures, lists) are read from "
        << foundation::Bundle::resourcesPath().string() << " ($VELLORA_RESOURCES names another folder).\n\n"
        << AppConsole::helpText();
}

#ifndef VELLORA_WINDOW_PROGRAM
// The program with the window, beside this one, run in this process's place with the same
// arguments and environment; answers only when it cannot be run.
int runWindowProgram(char** argv) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path program = self.parent_path() / "vellora-window";
    if (!ec) ::execv(program.c_str(), argv);
    std::cerr << "vellora: cannot start the window program " << program.string() << ": " << std::strerror(errno)
              << "\n";
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::string script;
    bool skipIdle = false;
    bool heldClock = false;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        }
        if (arg == "--script" && i + 1 < argc) {
            script = argv[++i];
            continue;
        }
        if (arg == "--skip-idle") {
            skipIdle = true;
            continue;
        }
        if (arg == "--window") {
            window = true;
            continue;
        }
        if (arg == "--held-clock") {
            skipIdle = heldClock = true;
            continue;
        }
        std::cerr << "vellora: unknown argument " << arg << "\n";
        usage(std::cerr);
        return 2;
    }
#ifndef VELLORA_WINDOW_PROGRAM
    if (window) return runWindowProgram(argv);
#endif
    // An installed program reads its own resources, or those $VELLORA_RESOURCES names; none found
    // is an error, not a start without them.
    if (std::error_code ec; !std::filesystem::is_directory(foundation::Bundle::resourcesPath(), ec)) {
        std::cerr << "vellora: no resources at " << foundation::Bundle::resourcesPath().string()
                  << ": install the program with them (cmake --install) or set VELLORA_RESOURCES to their folder\n";
        return 1;
    }
    std::vector<std::string> scriptLines;
    if (!script.empty()) {
        std::error_code ec;
        const auto status = std::filesystem::status(script, ec);
        if (status.type() == std::filesystem::file_type::not_found) {
            std::cerr << "vellora: no script at " << script << "\n";
            return 2;
        }
        if (status.type() != std::filesystem::file_type::regular) {
            std::cerr << "vellora: the script " << script << " is not a regular file\n";
            return 2;
        }
        std::ifstream in(script, std::ios::binary);
        if (!in) {
            std::cerr << "vellora: cannot read " << script << "\n";
            return 2;
        }
        AppConsole::readLines(in, [&](std::string line) { scriptLines.push_back(std::move(line)); });
    }

    // The device's network at the start; monitoring keeps it.
    const auto network = console_device::networkFromEnvironment(std::getenv("VELLORA_NETWORK"));
    if (!network.error.empty()) {
        std::cerr << "vellora: " << network.error << "\n";
        return 2;
    }
    if (network.status) foundation::Reachability::shared().setStatus(*network.status);

    // The app's files (database, defaults, downloads) are its user's alone.
    ::umask(077);

    // One process per home, before anything in it is read or written.
    const auto home = foundation::Sandbox::configuredHome();
    if (const auto lock = foundation::HomeLock::acquire(home);
        lock.outcome == foundation::HomeLock::Outcome::ReadOnly) {
        // What is stored can still be read and cached videos watched; nothing is written there.
        std::cerr << "vellora: the home " << home.string() << " cannot be written (" << lock.error
                  << "); starting read-only: changes are not saved\n";
        foundation::Sandbox::setReadOnly(true);
    } else if (lock.outcome != foundation::HomeLock::Outcome::Locked) {
        if (lock.outcome == foundation::HomeLock::Outcome::Held)
            std::cerr << "vellora: the home " << home.string() << " is in use by "
                      << (lock.holder > 0 ? "process " + std::to_string(lock.holder) : std::string("another process"))
                      << "; one process per home\n";
        else
            std::cerr << "vellora: cannot lock the home " << home.string() << ": " << lock.error << "\n";
        return 1;
    }

    // Signals end the run loop from a thread of their own; the other threads never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread([signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        foundation::RunLoop::main().stop();
        // The main thread leaves its loop at the end of its task and writes the defaults out. One
        // that is busy or blocked (on a full output, a slow file) is not waited for past the
        // grace, nor once a second signal comes.
        const auto deadline = std::chrono::steady_clock::now() + kSignalGrace;
        while (std::chrono::steady_clock::now() < deadline ||
               (gLeaving.load() && std::chrono::steady_clock::now() < deadline + kFlushGrace)) {
            const timespec tick{0, 10'000'000};
            if (sigtimedwait(&signals, nullptr, &tick) > 0) break;
        }
        std::_Exit(128 + sig);
    }).detach();

    auto& loop = foundation::RunLoop::main();
    loop.useRealClock();
    ui::ImageLoader::install(std::make_shared<net::HttpDataFetcher>(), ui::ImageLoader::kDefaultCacheBytes,
                             ui::ImageDiskCache::inCaches());

    auto& app = ui::Application::shared();
    const auto quit = [&] {
        app.terminate();
        loop.stop();
    };
    AppConsole console(consoleOutput(), quit);
    // Time jumps only while a command waits (not while it awaits downloads); waiting on standard
    // input keeps real time.
    if (skipIdle) loop.useSkippingClock([&console] { return console.mayClockJump(); }, heldClock);
    // Held: the clock stands still after every turn in which no command waits.
    foundation::RunLoop::OutsideWork hold;
    if (heldClock)
        loop.addTurnObserver([&loop, &console, &hold] {
            if (console.isWaiting())
                hold.release();
            else if (!hold.held())
                hold = loop.outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands);
        });
#ifdef VELLORA_WINDOW_PROGRAM
    if (window) {
        // A person sees pages: web views show what WebKit draws of them.
        auto engine = ui::makeWebKitEngine();
        if (engine.ok())
            ui::WebEngine::install(std::move(engine).value());
        else
            std::cerr << "vellora: web pages are not shown: " << engine.error().message << "\n";
        // Addresses the system opens go to the desktop's handler (the browser for web pages).
        services::URLOpener::setDesktopHandler([](const std::string& url) { ui::openOnDesktop(url); });
        // No store is reachable from the desktop: a store sheet's load fails at once.
        services::StoreSheet::setLoader([&loop](services::StoreSheet& sheet) {
            loop.post([weak = std::weak_ptr<services::StoreSheet>(sheet.shared_from_this())] {
                if (auto sheet = weak.lock())
                    sheet->failLoad({"StoreSheet", 1, "no store is reachable from this computer"});
            });
        });
    }
#endif
    app.launch(std::make_shared<AppDelegate>());
#ifdef VELLORA_WINDOW_PROGRAM
    std::unique_ptr<ui::DesktopWindow> desktop;
    if (window) {
        ui::DesktopWindow::Options options;
        // Nothing can be shown any more: what the defaults hold is written and the process ends.
        options.onDisplayLost = [] {
            gLeaving = true;
            std::cerr << "vellora: the connection to the display was lost\n";
            if (!foundation::UserDefaults::flushStandard())
                foundation::log("exit: the defaults store could not be written");
            std::_Exit(1);
        };
        auto opened = ui::DesktopWindow::open(options, quit);
        if (!opened.ok()) {
            std::cerr << "vellora: " << opened.error().message << "\n";
            std::_Exit(1);
        }
        desktop = std::move(opened).value();
        // A person watches and listens: videos play in real time, with sound.
        media::PlaybackEngine::install(media::makeRealTimePlaybackEngine());
    }
#endif

    if (!script.empty()) {
        // The end of the script leaves once its last command has run.
        loop.post([&] {
            for (const auto& line : scriptLines) console.enqueue(line);
            console.enqueue("quit");
        });
    } else {
        // Each line goes to the main loop; the end of input leaves the application running. The
        // reader waits while kMaxWaitingLines lines wait to run, so that input fed faster than
        // commands run stays unread and the last line is answered as soon as those before it.
        auto gate = std::make_shared<LineGate>();
        console.setLineTaken([gate] {
            {
                std::lock_guard<std::mutex> hold(gate->lock);
                --gate->waiting;
            }
            gate->room.notify_one();
        });
        std::thread([&loop, &console, gate] {
            AppConsole::readLines(std::cin, [&](std::string line) {
                {
                    std::unique_lock<std::mutex> hold(gate->lock);
                    gate->room.wait(hold, [&] { return gate->waiting < kMaxWaitingLines; });
                    ++gate->waiting;
                }
                loop.post([&console, line = std::move(line)] { console.receive(line); });
            });
        }).detach();
    }

    loop.run();
    gLeaving = true;
    consoleOutput().flush();
    // Quit, SIGTERM and SIGINT end here: nothing the store acknowledged is lost.
    if (!foundation::UserDefaults::flushStandard()) foundation::log("exit: the defaults store could not be written");
    // The reader thread may still wait on standard input: leave without joining it.
    std::_Exit(0);
}
