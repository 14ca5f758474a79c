/*
 * Gives a test a fresh home folder, shared singletons put back to their start, captured log lines
 * and a fake service as the base address. SetUp builds these in order and TearDown undoes them,
 * counting leftover run loop work first, before its own resets can change it. Both touch
 * process-wide state, so tests using this fixture cannot share a process at the same time.
 */
#include "tests/support/TestEnv.h"

#include <stdlib.h>

#include "download/ZRDownloadView.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Media.h"
#include "platform/net/ServiceConfig.h"
#include "platform/services/Services.h"
#include "platform/ui/Application.h"

namespace testsupport {
namespace fs = std::filesystem;
using namespace foundation;

void VelloraTest::SetUp() {
    // mkdtemp overwrites the six X characters in place, so pattern holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "vellora-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot create a temporary folder";
    home_ = pattern;
    Sandbox::setHome(home_);
    UserDefaults::resetStandard();

    RunLoop::main().resetVirtual();
    NotificationCenter::defaultCenter().removeAll();
    Reachability::shared().reset();
    Screen::reset();
    services::resetAll();
    media::resetAll();
    ui::Application::resetShared();
    ZRDownloadView::resetShared();

    setLogSink([this](const std::string& line) {
        // logLines() copies under this same mutex, so a line logged on another thread cannot
        // disturb the copy.
        std::lock_guard<std::mutex> lock(logMutex_);
        logLines_.push_back(line);
    });

    service_ = std::make_unique<FakeService>();
    net::ServiceConfig::setBaseAddress(service_->baseAddress());
}

void VelloraTest::TearDown() {
    if (!allowPending_) {
        EXPECT_EQ(RunLoop::main().pendingCount(), 0u) << "tasks or timers still scheduled";
    }
    ui::Application::resetShared();
    ZRDownloadView::resetShared();
    service_.reset();
    net::ServiceConfig::setBaseAddress({});
    // The sink captures this, so it must go before the fixture does.
    setLogSink({});
    UserDefaults::resetStandard();
    NotificationCenter::defaultCenter().removeAll();
    std::error_code ec;
    // home_ stays empty if mkdtemp failed, and the error code overload keeps a failed delete from
    // throwing.
    if (!home_.empty()) fs::remove_all(home_, ec);
}

std::vector<std::string> VelloraTest::logLines() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return logLines_;
}

bool VelloraTest::runUntil(const std::function<bool()>& done, double realTimeout) {
    return RunLoop::main().runUntil(done, realTimeout);
}

}  // namespace testsupport
