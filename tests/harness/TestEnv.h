#pragma once
// The base fixture of every test: the whole process state reset (foundation::ProcessState), a
// fresh temporary sandbox, a virtual main loop, a started loopback fake service as the base
// address and a captured log. Screen tests use ScreenHarness, built on it, which answers in
// process instead and starts the loopback service only when asked.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/harness/FakeService.h"

namespace testsupport {

class VelloraTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The loopback service (started on first use when the fixture defers it).
    FakeService& service();
    const std::filesystem::path& home() const { return home_; }
    // Every line logged since the test began.
    std::vector<std::string> logLines() const;

    // Runs the main loop until `done` holds, waiting up to `realTimeout` seconds for work that
    // other threads post. Answers whether it held.
    static bool runUntil(const std::function<bool()>& done, double realTimeout = 5.0);
    // Runs until `items` (e.g. the completions a test collects) holds at least `count` entries.
    template <class Container>
    static bool runUntilCount(const Container& items, std::size_t count, double realTimeout = 5.0) {
        return runUntil([&] { return items.size() >= count; }, realTimeout);
    }

    // By default a test must end with no task scheduled for later; this lifts the check.
    void allowPendingTasks() { allowPending_ = true; }

    // Set before SetUp: the loopback service starts on first use and is not the base address.
    bool deferLoopback_ = false;

private:
    std::filesystem::path home_;
    std::unique_ptr<FakeService> service_;
    bool allowPending_ = false;
    mutable std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

}  // namespace testsupport
