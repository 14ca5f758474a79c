// What the console refuses to start: spans longer than a day, pictures into anything but a
// regular file, and an empty network setting read as a choice.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/AppConsole.h"
#include "app/ConsoleDevice.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace app_console_limits_test {

namespace fs = std::filesystem;

class AppConsoleLimitsTest : public AppTest {
protected:
    std::ostringstream out;
    int quits = 0;
    AppConsole console{out, [this] { ++quits; }};
};

TEST_F(AppConsoleLimitsTest, SpansLongerThanADayAreRefusedAsNegativeOnesAre) {
    launchToRoot();
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"wait 1e10", "wait needs a number of seconds: wait 1e10"},
        {"wait 86400.5", "wait needs a number of seconds: wait 86400.5"},
        {"swipe 10 10 20 20 1e9", "swipe needs X1 Y1 X2 Y2 and maybe seconds"},
        {"swipe #1 left 1e9", "swipe needs #N, a direction (left, right, up, down) and maybe seconds"},
        {"press 10 10 1e12", "press needs X Y and seconds"},
        {"pinch 160 200 2 1e9", "pinch needs X Y, a factor above 0 and maybe seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        out.str("");
        EXPECT_FALSE(console.execute(c.line));
        EXPECT_EQ(out.str(), "error: " + c.error + "\n");
    }
    // A script goes on past a refused wait at once.
    console.enqueue("wait 1e10");
    console.enqueue("quit");
    loop().runUntilIdle();
    EXPECT_EQ(quits, 1);

    // A day is the longest.
    out.str("");
    EXPECT_TRUE(console.execute("wait 86400"));
    EXPECT_EQ(out.str(), "");
}

TEST_F(AppConsoleLimitsTest, APictureGoesOnlyIntoARegularFile) {
    launchToRoot();
    const fs::path fifo = home() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto refused = [&](const fs::path& place) {
        out.str("");
        EXPECT_FALSE(console.execute("shot " + place.string()));
        EXPECT_EQ(out.str(), "error: no picture written: " + place.string() + " is not a regular file\n");
    };
    refused(fifo);  // no reader: a write would wait for one

    // A reader that takes everything: nothing reaches it.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> received{0};
    std::thread drain([&] {
        char buffer[4096];
        while (!stop) {
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) received += static_cast<std::size_t>(n);
            if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    refused(fifo);
    refused("/dev/null");
    stop = true;
    drain.join();
    ::close(reader);
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);

    // A regular file is replaced whole.
    const fs::path file = home() / "old.png";
    std::ofstream(file) << std::string(10 << 20, 'x');
    out.str("");
    EXPECT_TRUE(console.execute("shot " + file.string()));
    EXPECT_LT(fs::file_size(file), std::uintmax_t{10} << 20);
}

TEST(ConsoleDeviceTest, AnEmptyNetworkSettingIsNoSetting) {
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        const auto start = console_device::networkFromEnvironment(value);
        EXPECT_FALSE(start.status);
        EXPECT_EQ(start.error, "");
    }
    EXPECT_NE(console_device::networkFromEnvironment("3g").error, "");
}

}  // namespace app_console_limits_test
}  // namespace apptest
