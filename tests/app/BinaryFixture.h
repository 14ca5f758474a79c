#pragma once
// The application binary as a child process against the sample service, for the tests that run
// it: a fresh folder with the app's home, the sample service started on a free port, a script run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace app_binary {

namespace fs = std::filesystem;

inline fs::path binaryDir() {
    if (const char* dir = std::getenv("VELLORA_TEST_BINARY_DIR"); dir && *dir) return dir;
    return fs::read_symlink("/proc/self/exe").parent_path();
}

inline fs::path sourceDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// A child process whose standard output goes to a file.
struct Child {
    pid_t pid = -1;

    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const fs::path& output,
          const fs::path& input = "/dev/null", const fs::path& errors = "/dev/null") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // The exit status, or -1 when it does not end within `seconds`.
    int wait(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vellora-binary-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "home");
        app = binaryDir() / "vellora";
        ASSERT_TRUE(fs::exists(app)) << app;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Starts the sample service; answers its address.
    std::string startService() {
        const fs::path out = dir / "service.out";
        service =
            std::make_unique<Child>(std::vector<std::string>{(binaryDir() / "vellora-sample-service").string(),
                                                             (sourceDir() / "resources" / "sample-service").string()},
                                    std::vector<std::string>{}, out);
        for (int i = 0; i < 250; ++i) {
            const std::string text = readFile(out);
            if (const auto at = text.find("listening on ");
                at != std::string::npos && text.find('\n', at) != std::string::npos)
                return text.substr(at + 13, text.find('\n', at) - at - 13);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the sample service did not start";
        return {};
    }
    // Runs the application with `script` as its --script file, skipping idle time; answers its output.
    std::string runScript(const std::string& script, const std::string& service, int* status, double seconds = 30) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const fs::path out = dir / "app.out";
        Child child({app.string(), "--script", file.string(), "--skip-idle"},
                    {"VELLORA_SERVICE=" + service, "VELLORA_HOME=" + (dir / "home").string()}, out);
        *status = child.wait(seconds);
        return readFile(out);
    }

    fs::path dir;
    fs::path app;
    std::unique_ptr<Child> service;
};

}  // namespace app_binary
