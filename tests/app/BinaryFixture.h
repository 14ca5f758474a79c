#pragma once
// The application binary as a child process against the sample service, for the tests that run
// it: a fresh folder with the app's home, the sample service started on a free port, a script run.
#include <gtest/gtest.h>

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

#include "tests/harness/ChildProcess.h"

namespace app_binary {

namespace fs = std::filesystem;

using child_process::binaryDir;

inline fs::path sourceDir() { return VELLORA_SOURCE_DIR; }

// A child process whose standard output goes to a file.
struct Child {
    pid_t pid = -1;

    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const fs::path& output,
          const fs::path& input = "/dev/null", const fs::path& errors = "/dev/null") {
        pid = child_process::spawn(args, extraEnv, output, input, errors);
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

using child_process::readFile;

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
    // Starts the sample service; answers its address. With `mediaRate`, the service is a copy whose
    // download addresses pace the video at that many bytes a second instead: a test that acts on a
    // transfer in flight gives itself seconds to spare however busy the machine. With `video`, the
    // copy serves that file as the video every lesson plays.
    std::string startService(unsigned mediaRate = 0, const fs::path& video = {}) {
        fs::path root = sourceDir() / "resources" / "sample-service";
        if (mediaRate > 0 || !video.empty()) {
            const fs::path copy = dir / "sample-service";
            fs::remove_all(copy);
            fs::copy(root, copy, fs::copy_options::recursive);
            root = copy;
        }
        if (mediaRate > 0) {
            const fs::path reply = root / "video" / "get_download_url.aspx.json";
            std::string text = readFile(reply);
            const std::string pace = "?rate=2048";
            const auto at = text.find(pace);
            if (at == std::string::npos) {
                ADD_FAILURE() << "no " << pace << " in " << reply;
                return {};
            }
            std::ofstream(reply) << text.replace(at, pace.size(), "?rate=" + std::to_string(mediaRate));
        }
        if (!video.empty()) fs::copy_file(video, root / "media" / "sample.mov", fs::copy_options::overwrite_existing);
        const fs::path out = dir / "service.out";
        service = std::make_unique<Child>(
            std::vector<std::string>{(binaryDir() / "vellora-sample-service").string(), root.string()},
            std::vector<std::string>{}, out);
        std::string address = child_process::awaitListening(out);
        if (address.empty()) ADD_FAILURE() << "the sample service did not start";
        return address;
    }
    // Runs the application with `script` as its --script file, skipping idle time (or as `clock`
    // says), with `env` added to its environment; answers its output. `seconds` bounds a run that hangs, not one that
    // is slow.
    std::string runScript(const std::string& script, const std::string& service, int* status, double seconds = 120,
                          std::vector<std::string> env = {}) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const fs::path out = dir / "app.out";
        env.push_back("VELLORA_SERVICE=" + service);
        env.push_back("VELLORA_HOME=" + (dir / "home").string());
        Child child({app.string(), "--script", file.string(), clock}, env, out);
        *status = child.wait(seconds);
        return readFile(out);
    }

    fs::path dir;
    fs::path app;
    std::string clock = "--skip-idle";
    std::unique_ptr<Child> service;
};

}  // namespace app_binary
