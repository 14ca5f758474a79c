#include "tests/harness/TestEnv.h"

#include <stdlib.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ServiceConfig.h"

namespace testsupport {
namespace fs = std::filesystem;
using namespace foundation;

namespace {
// Where a test makes its folder, when set: the folder of the test that started this process. A
// death test's child runs the test again in a new process, whose folder the parent's then holds
// and removes, since a child that dies removes nothing.
constexpr char kParentFolder[] = "VELLORA_TEST_PARENT_FOLDER";
}  // namespace

void VelloraTest::SetUp() {
    const char* parent = getenv(kParentFolder);
    const fs::path under = parent && *parent ? fs::path(parent) : fs::temp_directory_path();
    std::string pattern = (under / "vellora-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot create a temporary folder";
    home_ = pattern;
    if (!parent) setenv(kParentFolder, home_.c_str(), 1);
    // Whatever an earlier test (or a failed one) left behind goes, then this test's sandbox and
    // the virtual clock come in.
    ProcessState::resetAll();
    Sandbox::setHome(home_);
    RunLoop::main().resetVirtual();

    setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        logLines_.push_back(line);
    });

    if (deferLoopback_) return;
    service_ = std::make_unique<FakeService>();
    net::ServiceConfig::setBaseAddress(service_->baseAddress());
}

FakeService& VelloraTest::service() {
    if (!service_) service_ = std::make_unique<FakeService>();
    return *service_;
}

void VelloraTest::TearDown() {
    if (!allowPending_) {
        EXPECT_EQ(RunLoop::main().pendingCount(), 0u) << "tasks or timers still scheduled";
    }
    ProcessState::resetAll();
    service_.reset();
    std::error_code ec;
    if (!home_.empty()) fs::remove_all(home_, ec);
    if (const char* parent = getenv(kParentFolder); parent && home_ == parent) unsetenv(kParentFolder);
}

std::vector<std::string> VelloraTest::logLines() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return logLines_;
}

bool VelloraTest::runUntil(const std::function<bool()>& done, double realTimeout) {
    return RunLoop::main().runUntil(done, realTimeout);
}

}  // namespace testsupport
