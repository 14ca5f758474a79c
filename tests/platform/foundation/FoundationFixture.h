#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace foundation_fixture {

// A fresh sandbox home and a virtual run loop for each test; the process state reset around it.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::ProcessState::resetAll();
        foundation::RunLoop::main().resetVirtual();
        char pattern[] = "/tmp/vellora-foundation-XXXXXX";
        home_ = mkdtemp(pattern);
        foundation::Sandbox::setHome(home_);
    }
    void TearDown() override {
        foundation::ProcessState::resetAll();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }
    double t0() const { return foundation::RunLoop::kDefaultVirtualStart; }
    std::filesystem::path home_;
};

// The file's text, or "<none>" when it cannot be read.
inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
}

}  // namespace foundation_fixture
