// Standard input fed faster than the console runs its commands stays unread: the console holds a
// bounded number of lines, so memory stays flat and the last line is answered soon after those
// before it.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/BinaryFixture.h"

extern "C" char** environ;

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

// Standard output left non-blocking (a terminal another program set so, shared with standard
// input) and a reader that lags: the console's answers wait for room and come whole, never cut
// off with everything after them lost.
TEST_F(ConsoleInputTest, AnswersOnANonBlockingOutputWaitForRoomAndComeWhole) {
    const fs::path input = dir / "input";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    const int feed = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const int reader = pipeFds[0], writer = pipeFds[1];
    ASSERT_EQ(::fcntl(writer, F_SETFL, O_NONBLOCK), 0);
    const int room = ::fcntl(writer, F_SETPIPE_SZ, 4096);
    ASSERT_GT(room, 0);

    std::vector<std::string> env = {"VELLORA_SERVICE=http://127.0.0.1:9", "VELLORA_HOME=" + (dir / "home").string()};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp, argv = {const_cast<char*>(app.c_str()), nullptr};
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writer, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, app.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writer);

    // More answers than the pipe holds, asked before any is read.
    constexpr int kScreens = 40;
    std::string lines;
    for (int i = 0; i < kScreens; ++i) lines += "screen\n";
    lines += "echo done\n";
    ASSERT_EQ(::write(feed, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // The pipe full: no room for another answer (each is written at once, and is shorter than 2 kB).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int queued = 0;
    while (std::chrono::steady_clock::now() < deadline && ::ioctl(reader, FIONREAD, &queued) == 0 &&
           queued < room - 2048)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(queued, room - 2048) << "the answers never filled the pipe";

    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string out;
    while (std::chrono::steady_clock::now() < deadline && out.find("done\n") == std::string::npos) {
        pollfd p{reader, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(reader, chunk, sizeof chunk);
        if (n <= 0) break;
        out.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(feed);
    ::close(reader);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    EXPECT_NE(out.find("done\n"), std::string::npos) << out.size() << " bytes came";
    std::size_t screens = 0;
    for (std::size_t at = 0; (at = out.find("root: ", at)) != std::string::npos; ++at) ++screens;
    EXPECT_EQ(screens, static_cast<std::size_t>(kScreens));
}

}  // namespace console_input_test
