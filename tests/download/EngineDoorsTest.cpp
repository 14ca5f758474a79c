// The download engine's doors are the main thread's: a call from another thread stops the program
// where it is made, before it touches the queue, the transfers or the stored videos.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "tests/harness/TestEnv.h"

namespace engine_doors_test {

class EngineDoorsTest : public testsupport::VelloraTest {};

TEST_F(EngineDoorsTest, ACallFromAnotherThreadStopsTheProgram) {
#ifndef VELLORA_CHECKS
    GTEST_SKIP() << "this build has no checks";
#endif
    // The child process runs the test from its start: no other thread of this one is copied.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto engine = std::make_shared<DownloadEngine>();
    DownVideoModel record;
    record.videoId = "1001";
    const std::pair<const char*, std::function<void()>> doors[] = {
        {"enqueue", [&] { (void)engine->enqueueDownVideoModel(record); }},
        {"ask", [&] { (void)engine->isQueued("1001"); }},
        {"tap", [&] { engine->pauseVideo("1001"); }},
        {"remove", [&] { engine->removeVideo("1001"); }},
        {"stop", [&] { engine->stopTransfers(); }},
        {"list stored", [&] { (void)engine->storedVideos(); }},
        {"remove stored", [&] { (void)engine->removeStoredVideo("1001"); }},
        {"record stored", [&] { (void)engine->recordStoredVideo(record); }},
    };
    for (const auto& [door, call] : doors) {
        SCOPED_TRACE(door);
        EXPECT_DEATH(std::thread(call).join(), "check failed: ::foundation::isMainThread\\(\\)");
    }
}

}  // namespace engine_doors_test
