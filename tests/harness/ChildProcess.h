#pragma once
// A child process started with posix_spawn: its standard streams on files, the caller's
// environment with entries added or replaced. Header only and without the test framework, so
// that the binary tests and the launch benchmark start the application and the sample service
// alike.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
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

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

}  // namespace child_process
