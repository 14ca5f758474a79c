#pragma once
// A suite of window tests in this process: an Xvfb of the suite's own as the display, and a key
// window on show in each test.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/harness/ChildProcess.h"
#include "tests/platform/ui/WindowFixture.h"

namespace windowtest {

class XvfbWindowTest : public UiTest {
public:
    // Waits on the window, ten times and more what they take on a loaded machine.
    static constexpr double kDeadline = 30;

    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellora-window-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        std::string display;
        server_ = child_process::startXvfb(folder_ / "xvfb.log", display);
        if (server_ > 0) setenv("DISPLAY", display.c_str(), 1);
    }
    static void TearDownTestSuite() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
            server_ = -1;
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_GT(server_, 0) << "Xvfb did not start";
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
    }

    // Runs the loop until `done`; a turn of its own wakes the window, which reads its queue.
    bool runUntil(const std::function<bool()>& done) {
        loop().post([] {});
        return loop().runUntil(done, kDeadline);
    }

    std::shared_ptr<ui::Window> window;

private:
    static inline pid_t server_ = -1;
    static inline std::filesystem::path folder_;
};

}  // namespace windowtest
