// SIGTERM ends the application however busy its main thread is: at once when the main thread
// cannot leave its loop (here blocked on an output nobody reads), with the defaults written out
// when it can.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/app/BinaryFixture.h"

namespace app_signal_test {

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;

class AppSignalTest : public app_binary::BinaryTest {
protected:
    std::vector<std::string> env() const {
        return {"VELLORA_SERVICE=http://127.0.0.1:9", "VELLORA_HOME=" + (dir / "home").string()};
    }
};

TEST_F(AppSignalTest, SIGTERMEndsAnApplicationWhoseMainThreadIsBlocked) {
    // Its output goes into a FIFO this test opens but never reads: once the pipe is full, the
    // main thread waits in a write for good.
    const fs::path output = dir / "output";
    ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
    const int reader = ::open(output.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    std::string script;
    for (int i = 0; i < 2000; ++i) script += "dump\n";
    std::ofstream(dir / "script.txt") << script;

    Child child({app.string(), "--script", (dir / "script.txt").string(), "--skip-idle"}, env(), output);
    // Full but for less than a page: the writer waits.
    const int full = capacity - 4096;
    int held = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (held < full && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::ioctl(reader, FIONREAD, &held);
    }
    ASSERT_GE(held, full) << "the output never filled";

    ::kill(child.pid, SIGTERM);
    const int status = child.wait(30);
    if (status < 0) ::kill(child.pid, SIGKILL);
    EXPECT_EQ(status, 128 + SIGTERM) << "still running after SIGTERM";
    ::close(reader);
}

TEST_F(AppSignalTest, SIGTERMToAnIdleApplicationWritesItsDefaultsOut) {
    // A typed line changes a default; the application then waits for more input.
    const fs::path input = dir / "input";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    const int writer = ::open(input.c_str(), O_RDWR | O_CLOEXEC);  // keeps the input open
    ASSERT_GE(writer, 0);
    Child child({app.string()}, env(), dir / "app.out", input);
    const std::string lines = "wait 4\ndrag -400 0\nwait 0.5\nscreen\n";
    ASSERT_EQ(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readFile(dir / "app.out").find("root: ") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(readFile(dir / "app.out").find("root: "), std::string::npos) << readFile(dir / "app.out");

    ::kill(child.pid, SIGTERM);
    const int status = child.wait(30);
    if (status < 0) ::kill(child.pid, SIGKILL);
    EXPECT_EQ(status, 0);
    ::close(writer);
    const std::string stored = readFile(dir / "home" / "Library" / "Preferences" / "defaults.json");
    EXPECT_NE(stored.find("\"IsFirstLaunch_v1_0\":false"), std::string::npos) << stored;
}

}  // namespace app_signal_test
