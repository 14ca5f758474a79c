// One process per home: a second start on a home in use leaves at once, naming the home and the
// process that holds it, having read and changed nothing there; the lock goes with its process,
// however it ends.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/HomeLock.h"
#include "tests/app/BinaryFixture.h"

namespace home_lock_test {

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;

// The process holding the lock on `home` as its lock file names it, 0 when none holds it.
pid_t lockHolder(const fs::path& home) {
    const fs::path file = home / foundation::HomeLock::kFileName;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held ? static_cast<pid_t>(std::atol(readFile(file).c_str())) : 0;
}

// Every item under a folder with its type, mode, size, time and a file's contents.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> items;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        std::string text = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) text += " " + readFile(entry.path());
        items[entry.path().lexically_relative(folder).string()] = text;
    }
    return items;
}

class HomeLockTest : public app_binary::BinaryTest {
protected:
    fs::path home() const { return dir / "home"; }
    std::vector<std::string> env() const {
        return {"VELLORA_SERVICE=http://127.0.0.1:9", "VELLORA_HOME=" + home().string()};
    }
    std::string inUse(pid_t holder) const {
        return "vellora: the home " + home().string() + " is in use by process " + std::to_string(holder) +
               "; one process per home\n";
    }
};

TEST_F(HomeLockTest, ASecondApplicationOnAHomeInUseLeavesAtOnceUntilTheFirstIsGone) {
    // The first runs until told: the end of its input does not quit.
    Child first({app.string()}, env(), dir / "first.out");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lockHolder(home()) != first.pid && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(lockHolder(home()), first.pid);

    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "quit\n";
    {
        Child second({app.string(), "--script", script.string()}, env(), dir / "second.out", "/dev/null",
                     dir / "second.err");
        EXPECT_EQ(second.wait(30), 1);
        EXPECT_EQ(readFile(dir / "second.err"), inUse(first.pid));
        EXPECT_EQ(readFile(dir / "second.out"), "");
    }

    // Killed outright, the first leaves the home free.
    ::kill(first.pid, SIGKILL);
    EXPECT_GE(first.wait(30), 0);
    Child third({app.string(), "--script", script.string(), "--skip-idle"}, env(), dir / "third.out", "/dev/null",
                dir / "third.err");
    EXPECT_EQ(third.wait(30), 0) << readFile(dir / "third.err");
}

TEST_F(HomeLockTest, AStartRefusedTheHomeReadsAndChangesNothingThere) {
    // What a launch would change: a damaged store to set aside, writes cut short to remove, a
    // link in place of a folder, a picture-cache entry from a later week.
    const fs::path library = home() / "Library";
    fs::create_directories(library / "Preferences");
    fs::create_directories(library / "Caches" / "RemoteImages");
    fs::create_directories(dir / "elsewhere");
    std::ofstream(library / "Preferences" / "defaults.json") << "{damaged";
    std::ofstream(library / "Preferences" / "defaults.json.Ab12Cd") << "cut short";
    std::ofstream(library / "Caches" / "RemoteImages" / (std::string(64, 'a') + ".Xy12Ab")) << "cut short";
    fs::create_directory_symlink(dir / "elsewhere", home() / "tmp");
    ::chmod(home().c_str(), 0755);

    // This test holds the home as another process would.
    const int fd = ::open((home() / foundation::HomeLock::kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string pid = std::to_string(::getpid()) + "\n";
    ASSERT_EQ(::write(fd, pid.data(), pid.size()), static_cast<ssize_t>(pid.size()));
    const auto before = snapshot(home());

    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "screen\nquit\n";
    Child refused({app.string(), "--script", script.string(), "--skip-idle"}, env(), dir / "app.out", "/dev/null",
                  dir / "app.err");
    EXPECT_EQ(refused.wait(30), 1);
    EXPECT_EQ(readFile(dir / "app.err"), inUse(::getpid()));
    EXPECT_EQ(readFile(dir / "app.out"), "");
    EXPECT_EQ(snapshot(home()), before);
    struct stat st {};
    ::stat(home().c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // Help needs no home.
    Child help({app.string(), "--help"}, env(), dir / "help.out");
    EXPECT_EQ(help.wait(30), 0);
    EXPECT_NE(readFile(dir / "help.out").find("usage: vellora"), std::string::npos);
    ::close(fd);
}

TEST_F(HomeLockTest, ALockFileWithASecondNameIsReplacedAndTheOtherFileLeftAsItWas) {
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "theirs") << "not the app's\n";
    ::chmod((outside / "theirs").c_str(), 0644);
    const auto before = snapshot(outside);
    fs::create_hard_link(outside / "theirs", home() / foundation::HomeLock::kFileName);

    Child first({app.string()}, env(), dir / "first.out");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (lockHolder(home()) != first.pid && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(lockHolder(home()), first.pid);
    EXPECT_EQ(fs::hard_link_count(home() / foundation::HomeLock::kFileName), 1u);
    EXPECT_EQ(snapshot(outside), before);

    // The other file stays locked too: a start that opened it before the swap finds the home held.
    const int fd = ::open((outside / "theirs").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_SH | LOCK_NB), 0);
    ::close(fd);
}

// Every folder of the tree made 0555 and every file 0400 (`lock` false: writable again).
void setReadOnly(const fs::path& home, bool lock) {
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (!entry.is_symlink())
            ::chmod(entry.path().c_str(), entry.is_directory() ? (lock ? 0555 : 0755) : (lock ? 0400 : 0600));
    ::chmod(home.c_str(), lock ? 0555 : 0755);
}

TEST_F(HomeLockTest, AHomeThatCannotBeWrittenStartsReadOnlyAndChangesNothing) {
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "screen\nquit\n";
    Child first({app.string(), "--script", script.string(), "--skip-idle"}, env(), dir / "first.out");
    ASSERT_EQ(first.wait(60), 0);

    // Run as another user when this test runs as the superuser, whom modes do not stop.
    std::vector<std::string> args = {app.string(), "--script", script.string(), "--skip-idle"};
    if (::geteuid() == 0) {
        ::chmod(dir.c_str(), 0755);
        for (const auto& entry : fs::recursive_directory_iterator(home()))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(home().c_str(), 65534, 65534), 0);
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    setReadOnly(home(), true);
    const auto before = snapshot(home());

    Child readOnly(args, env(), dir / "app.out", "/dev/null", dir / "app.err");
    EXPECT_EQ(readOnly.wait(60), 0) << readFile(dir / "app.err");
    EXPECT_EQ(readFile(dir / "app.err")
                  .rfind("vellora: the home " + home().string() +
                             " cannot be written (Permission denied); starting read-only: "
                             "changes are not saved\n",
                         0),
              0u)
        << readFile(dir / "app.err");
    EXPECT_NE(readFile(dir / "app.out"), "");
    EXPECT_EQ(snapshot(home()), before);
    setReadOnly(home(), false);
}

}  // namespace home_lock_test
