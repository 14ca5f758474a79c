#pragma once
// A throwaway folder for the tests of the build's own scripts: files planted in it, shell commands
// run with their output kept, and the folder removed with everything in it when the test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace testsupport {

class ScratchTreeTest : public ::testing::Test {
protected:
    using Files = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override {
        char pattern[] = "/tmp/vellora-scratch-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Writes each file (its path below `root`, its text), making the folders it needs.
    static void plant(const std::filesystem::path& root, const Files& files) {
        for (const auto& [name, text] : files) {
            std::filesystem::create_directories((root / name).parent_path());
            std::ofstream(root / name) << text;
        }
    }
    void plant(const Files& files) { plant(root_, files); }
    // Runs a shell command; answers its status, its output in `output`.
    int run(const std::string& command, std::string& output) {
        const std::filesystem::path log = root_ / "command.log";
        const int status = std::system((command + " >" + log.string() + " 2>&1").c_str());
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), {});
        return status;
    }
    std::filesystem::path root_;
};

}  // namespace testsupport
