#include "platform/foundation/Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/foundation/Log.h"

namespace foundation {
namespace fs = std::filesystem;

namespace {
std::mutex gSandboxMutex;
fs::path gHome;
std::optional<std::uint64_t> gFreeSpace;
std::atomic<bool> gReadOnly{false};

fs::path defaultHome() {
    if (const char* h = std::getenv("VELLORA_HOME"); h && *h) return h;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "vellora";
    if (const char* u = std::getenv("HOME"); u && *u) return fs::path(u) / ".local/share/vellora";
    return fs::current_path() / ".vellora";
}

// Creates `folder` private (0700), or takes group and other access away from one that exists. A
// link in its place is not the app's to follow: the link goes and a folder of its own is made.
void makePrivateFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0 || errno != EEXIST) return;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        log("sandbox: " + folder.filename().string() + " was a link; a folder of the app's own takes its place");
        if (::unlink(folder.c_str()) == 0) ::mkdir(folder.c_str(), 0700);
        return;
    }
    Sandbox::makePrivate(folder);
}

void makeFolders(const fs::path& home) {
    std::error_code ec;
    if (!fs::exists(home, ec)) {
        fs::create_directories(home.parent_path(), ec);
        makePrivateFolder(home);
    } else if (const int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        // The home may be a link of its owner's choosing; the folder opened is checked. A folder
        // shared with others (sticky, like /tmp) is not the app's to restrict.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && (st.st_mode & S_ISVTX) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
            ::fchmod(fd, st.st_mode & 07700);
        ::close(fd);
    }
    for (const char* sub : {"Documents", "Library", "Library/Preferences", "Library/Caches", "tmp"})
        makePrivateFolder(home / sub);
}

constexpr const char* kBackupAttr = "user.vellora.exclude-from-backup";
constexpr const char* kBackupListName = "backup-exclusions";
}  // namespace

fs::path Sandbox::home() {
    std::lock_guard<std::mutex> lock(gSandboxMutex);
    if (gHome.empty()) {
        gHome = defaultHome();
        if (!gReadOnly) makeFolders(gHome);
    }
    return gHome;
}

fs::path Sandbox::configuredHome() { return defaultHome(); }

void Sandbox::setHome(const fs::path& home) {
    std::lock_guard<std::mutex> lock(gSandboxMutex);
    gHome = home;
    gFreeSpace.reset();
    gReadOnly = false;
    makeFolders(gHome);
}

void Sandbox::setReadOnly(bool readOnly) { gReadOnly = readOnly; }
bool Sandbox::isReadOnly() { return gReadOnly; }

bool Sandbox::makePrivate(const fs::path& item) {
    struct stat st {};
    if (::lstat(item.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return false;
    if ((st.st_mode & 077) == 0) return true;
    // The mode is set on what was opened, never through a link put in the item's place since.
    const int fd = ::open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // An item the owner may not read: changed by its name, links still not followed.
        return errno == EACCES && ::fchmodat(AT_FDCWD, item.c_str(), st.st_mode & 07700, AT_SYMLINK_NOFOLLOW) == 0;
    }
    struct stat opened {};
    const bool ok = ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
                    ::fchmod(fd, opened.st_mode & 07700) == 0;
    ::close(fd);
    return ok;
}

bool Sandbox::createPrivateFolders(const fs::path& folder) {
    std::error_code ec;
    const auto status = fs::status(folder, ec);
    if (fs::exists(status)) return fs::is_directory(status);
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !createPrivateFolders(parent)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(folder, ec));
}

bool Sandbox::createOwnFolder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        log("sandbox: " + folder.filename().string() + " was a link; a folder of the app's own takes its place");
        if (::unlink(folder.c_str()) != 0) return false;
    }
    return createPrivateFolders(folder);
}

fs::path Sandbox::documents() { return home() / "Documents"; }
fs::path Sandbox::library() { return home() / "Library"; }
fs::path Sandbox::tmp() { return home() / "tmp"; }
fs::path Sandbox::caches() { return library() / "Caches"; }

void Sandbox::clearTmp() {
    const fs::path dir = tmp();
    makePrivateFolder(dir);  // a link in its place is replaced first, never followed
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(dir, ec))) return;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code rec;
        fs::remove_all(entry.path(), rec);  // a link inside is removed, not what it points to
    }
}

// The mark is an extended attribute where the file system has them, else a marker file beside
// the item ("<name>.backup-exclusions" is never used for app data).
// A link is marked itself, never what it points to.
bool Sandbox::setExcludedFromBackup(const fs::path& item, bool excluded) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(item, ec))) return false;
    const std::string value = excluded ? "1" : "0";
    if (::lsetxattr(item.c_str(), kBackupAttr, value.data(), value.size(), 0) == 0) return true;
    const fs::path marker = item.parent_path() / ("." + item.filename().string() + "." + kBackupListName);
    if (excluded) {
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
    } else {
        fs::remove(marker, ec);
    }
    return true;
}

bool Sandbox::isExcludedFromBackup(const fs::path& item) {
    char value[4] = {0};
    const ssize_t n = ::lgetxattr(item.c_str(), kBackupAttr, value, sizeof value);
    if (n > 0) return value[0] == '1';
    std::error_code ec;
    const fs::path marker = item.parent_path() / ("." + item.filename().string() + "." + kBackupListName);
    return fs::exists(marker, ec);
}

// --- Sizes and clearing ---

bool Sandbox::isInsideHome(const fs::path& item) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(home(), ec);
    if (ec) return false;
    const fs::path path = fs::weakly_canonical(fs::absolute(item, ec), ec);
    if (ec) return false;
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

std::uint64_t Sandbox::freeSpace() {
    {
        std::lock_guard<std::mutex> lock(gSandboxMutex);
        if (gFreeSpace) return *gFreeSpace;
    }
    struct statvfs info {};
    if (::statvfs(documents().c_str(), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

void Sandbox::setFreeSpaceOverride(std::optional<std::uint64_t> bytes) {
    std::lock_guard<std::mutex> lock(gSandboxMutex);
    gFreeSpace = bytes;
}

std::uint64_t Sandbox::fileSize(const fs::path& item) {
    if (!isInsideHome(item)) return 0;
    std::error_code ec;
    const auto status = fs::symlink_status(item, ec);
    if (ec || !fs::is_regular_file(status)) return 0;
    const auto size = fs::file_size(item, ec);
    return ec ? 0 : size;
}

std::uint64_t Sandbox::treeSize(const fs::path& folder) {
    if (!isInsideHome(folder)) return 0;
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (ec) return 0;
    if (fs::is_regular_file(status)) return fileSize(folder);
    if (!fs::is_directory(status)) return 0;
    std::uint64_t total = 0;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
        const auto size = it->file_size(fec);
        if (!fec) total += size;
    }
    return total;
}

bool Sandbox::emptyFolder(const fs::path& folder) {
    if (!isInsideHome(folder)) return false;
    std::error_code ec;
    if (fs::equivalent(folder, home(), ec)) return false;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return false;
    bool all = true;
    std::vector<fs::path> items;
    for (const auto& entry : fs::directory_iterator(folder, ec)) items.push_back(entry.path());
    if (ec) return false;
    for (const auto& item : items) {
        std::error_code rec;
        fs::remove_all(item, rec);  // a link is removed, not what it points to
        if (rec) all = false;
    }
    return all;
}

}  // namespace foundation
