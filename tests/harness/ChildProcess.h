#pragma once
// A child process started with posix_spawn: its standard streams on files, the caller's
// environment with entries added or replaced; an Xvfb of the caller's own. Header only and
// without the test framework, so that the binary tests and the benchmarks start the application,
// the sample service and the X server alike.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace child_process {

namespace fs = std::filesystem;

// The folder of the programs built with the running one: VELLORA_TEST_BINARY_DIR when set, else
// the running program's own folder, whatever the working folder.
inline fs::path binaryDir() {
    if (const char* dir = std::getenv("VELLORA_TEST_BINARY_DIR"); dir && *dir) return dir;
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Starts `args[0]` with `args`; answers its id, -1 when it cannot start.
inline pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const fs::path& output, const fs::path& input = "/dev/null", const fs::path& errors = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // An added entry replaces the caller's of the same name (the first of a name is the one read).
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        if (std::none_of(extraEnv.begin(), extraEnv.end(),
                         [&name](const std::string& added) { return added.compare(0, name.size(), name) == 0; }))
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The file's bytes, read a buffer at a time (the tests poll growing outputs with it, many times a
// second, in an unoptimised build).
inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return std::move(text).str();
}

// The address a server writes to `output` as "listening on ADDRESS" (the sample service), once
// the line is whole; empty when none comes within 5 s.
inline std::string awaitListening(const fs::path& output) {
    for (int i = 0; i < 250; ++i) {
        const std::string text = readFile(output);
        if (const auto at = text.find("listening on "); at != std::string::npos) {
            if (const auto end = text.find('\n', at); end != std::string::npos)
                return text.substr(at + 13, end - at - 13);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// An X server of the caller's own (Xvfb) on the first free display number from one of the
// process's own: its id, with ":N" in `display`, or -1 when none answers. A server takes a number
// by its lock file, which holds its process id (its own choice, -displayfd, races with servers
// starting beside it); it answers once its socket takes a connection. Its messages go to `log`;
// `screen` is its screen's size and depth.
inline pid_t startXvfb(const fs::path& log, std::string& display, const std::string& screen = "1280x1200x24") {
    const int first = 100 + static_cast<int>(getpid() % 800);
    for (int number = first; number < first + 50; ++number) {
        const std::string name = ":" + std::to_string(number);
        const pid_t pid = spawn({"/usr/bin/Xvfb", name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
                                "/dev/null", "/dev/null", log);
        if (pid < 0) return -1;
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
        bool ended = false;
        for (int i = 0; i < 3000 && !ended; ++i) {          // a minute
            ended = waitpid(pid, nullptr, WNOHANG) == pid;  // the number is taken
            const std::string holder = readFile(lock);
            if (!ended && holder.find_first_of("0123456789") != std::string::npos && std::stol(holder) == pid) {
                const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const bool answers =
                    probe >= 0 && connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
                if (probe >= 0) close(probe);
                if (answers) {
                    display = name;
                    return pid;
                }
            }
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    return -1;
}

}  // namespace child_process
