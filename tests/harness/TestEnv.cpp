#include "tests/harness/TestEnv.h"

#include <stdlib.h>
#include <unistd.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ServiceConfig.h"

namespace testsupport {
namespace fs = std::filesystem;
using namespace foundation;

namespace {
// Where the tests of a process make their folders: one folder for the process, made at its
// first test and removed when it ends. It is named in the environment for the children of death
// tests, which run a test again in a new process and make their folders in it (a child that dies
// removes nothing). The environment is written only then: written while another thread reads it
// (a library's start-up on a loader thread calls getenv), it can crash the process.
constexpr char kParentFolder[] = "VELLORA_TEST_PARENT_FOLDER";

struct ProcessFolder {
    fs::path path;
    pid_t owner = 0;  // a forked child that exits normally leaves the folder to its parent
    ProcessFolder() {
        if (const char* parent = getenv(kParentFolder); parent && *parent) {
            path = parent;
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "vellora-tests-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;  // each test then fails to make its own
        path = pattern;
        owner = getpid();
        setenv(kParentFolder, path.c_str(), 1);
    }
    ~ProcessFolder() {
        std::error_code ec;
        if (owner && owner == getpid()) fs::remove_all(path, ec);
    }
};

const fs::path& processFolder() {
    static ProcessFolder folder;
    return folder.path;
}
}  // namespace

void VelloraTest::SetUp() {
    const fs::path& under = processFolder();
    ASSERT_FALSE(under.empty()) << "cannot create the process's temporary folder";
    std::string pattern = (under / "vellora-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot create a temporary folder";
    home_ = pattern;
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
}

std::vector<std::string> VelloraTest::logLines() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return logLines_;
}

bool VelloraTest::runUntil(const std::function<bool()>& done, double realTimeout) {
    return RunLoop::main().runUntil(done, realTimeout);
}

}  // namespace testsupport
