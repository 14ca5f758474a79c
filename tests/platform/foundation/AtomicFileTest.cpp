/*
 * Drives a background file writer whose pace is one hour, so a later write reaches the disk within
 * the test only when something sends it early. Each write and sync carries a callback that logs
 * its name and result under a mutex. The log then shows which requests reported and in what order.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "tests/platform/foundation/FoundationFixture.h"

namespace atomic_file_test {

using foundation_fixture::fileText;
using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, PacedBackgroundWritesKeepTheNewestAndASyncOrAWaitSendsThemAtOnce) {
    using foundation::Durability;
    const auto file = home_ / "paced" / "store.json";
    std::mutex mutex;
    std::vector<std::string> outcomes;
    std::promise<void> synced;
    // The returned callback copies the name but refers to the mutex and the log, so both are
    // declared before the writer and outlive it.
    const auto note = [&](std::string name, std::promise<void>* fulfil = nullptr) {
        return [&, name, fulfil](bool ok) {
            std::lock_guard<std::mutex> lock(mutex);
            outcomes.push_back(name + (ok ? " ok" : " failed"));
            if (fulfil) fulfil->set_value();
        };
    };
    {
        foundation::BackgroundFileWriter writer(std::chrono::hours(1));
        writer.write(file, "1", 0600, Durability::Replaced, note("1"));  // the file's first write goes at once
        writer.waitIdle();
        EXPECT_EQ(fileText(file), "1");

        writer.write(file, "2", 0600, Durability::Replaced, note("2"));  // held back by the pace
        // Replaces the waiting "2", whose callback then never reports: the final log goes from "1
        // ok" to "3 ok".
        writer.write(file, "3", 0600, Durability::Replaced, note("3", &synced));
        EXPECT_EQ(fileText(file), "1");
        writer.sync(file, note("sync"));  // the waiting write is synced in its place, at once
        ASSERT_EQ(synced.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(fileText(file), "3");

        writer.write(file, "4", 0600, Durability::Replaced, note("4"));
        writer.waitIdle();  // waiting sends it
        EXPECT_EQ(fileText(file), "4");
        writer.write(file, "5", 0600, Durability::Replaced, note("5"));
        // No write waits for this path and no file is there, so the sync reports failure.
        writer.sync(home_ / "missing.json", note("missing"));
    }  // the writer's end writes what waits
    EXPECT_EQ(fileText(file), "5");
    EXPECT_EQ(outcomes, (std::vector<std::string>{"1 ok", "3 ok", "4 ok", "5 ok", "missing failed"}));
}

}  // namespace atomic_file_test
