// Standard input fed faster than the console runs its commands stays unread: the console holds a
// bounded number of lines, so memory stays flat and the last line is answered soon after those
// before it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/app/BinaryFixture.h"

namespace console_input_test {

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;

class ConsoleInputTest : public app_binary::BinaryTest {};

TEST_F(ConsoleInputTest, InputFedFasterThanCommandsRunWaitsInThePipe) {
    const fs::path input = dir / "input";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    // Open at both ends first, so that the app's opening of it does not wait for a writer.
    const int fd = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    Child app_({app.string()}, {"VELLORA_SERVICE=http://127.0.0.1:9", "VELLORA_HOME=" + (dir / "home").string()},
               dir / "app.out", input);
    // The console waits six seconds: nothing it reads meanwhile runs.
    const std::string first = "wait 6\n";
    ASSERT_EQ(::write(fd, first.data(), first.size()), static_cast<ssize_t>(first.size()));

    // Fed until the pipe stays full for a second, or 64 MB went in.
    ASSERT_EQ(::fcntl(fd, F_SETFL, O_NONBLOCK), 0);
    // 585 lines, within PIPE_BUF: each write goes in whole or not at all.
    const std::string block = [] {
        std::string lines;
        for (int i = 0; i < 585; ++i) lines += "echo x\n";
        return lines;
    }();
    constexpr std::size_t kFed = std::size_t{64} << 20;
    std::size_t fed = 0;
    auto progress = std::chrono::steady_clock::now();
    while (fed < kFed && std::chrono::steady_clock::now() - progress < std::chrono::seconds(1)) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n > 0) {
            fed += static_cast<std::size_t>(n);
            progress = std::chrono::steady_clock::now();
        } else {
            ASSERT_EQ(errno, EAGAIN);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_LT(fed, std::size_t{8} << 20) << "the console read on while its commands waited";

    // Once the wait ends, the lines held run and the last is answered.
    ASSERT_EQ(::fcntl(fd, F_SETFL, 0), 0);
    const std::string last = "echo last\n";
    std::size_t written = 0;
    while (written < last.size()) {
        const ssize_t n = ::write(fd, last.data() + written, last.size() - written);
        ASSERT_GT(n, 0);
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (readFile(dir / "app.out").find("last\n") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(readFile(dir / "app.out").find("last\n"), std::string::npos);
}

}  // namespace console_input_test
