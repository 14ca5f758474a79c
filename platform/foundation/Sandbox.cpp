#include "platform/foundation/Sandbox.h"

#include <sys/xattr.h>

#include <cstdlib>
#include <mutex>

namespace foundation {
namespace fs = std::filesystem;

namespace {
std::mutex gMutex;
fs::path gHome;

fs::path defaultHome() {
    if (const char* h = std::getenv("VELLORA_HOME"); h && *h) return h;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "vellora";
    if (const char* u = std::getenv("HOME"); u && *u) return fs::path(u) / ".local/share/vellora";
    return fs::current_path() / ".vellora";
}

void makeFolders(const fs::path& home) {
    std::error_code ec;
    for (const char* sub : {"Documents", "Library", "Library/Preferences", "tmp"}) {
        fs::create_directories(home / sub, ec);
    }
}

constexpr const char* kBackupAttr = "user.vellora.exclude-from-backup";
constexpr const char* kBackupListName = "backup-exclusions";
}  // namespace

fs::path Sandbox::home() {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gHome.empty()) {
        gHome = defaultHome();
        makeFolders(gHome);
    }
    return gHome;
}

void Sandbox::setHome(const fs::path& home) {
    std::lock_guard<std::mutex> lock(gMutex);
    gHome = home;
    makeFolders(gHome);
}

fs::path Sandbox::documents() { return home() / "Documents"; }
fs::path Sandbox::library() { return home() / "Library"; }
fs::path Sandbox::tmp() { return home() / "tmp"; }

void Sandbox::clearTmp() {
    const fs::path dir = tmp();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::error_code rec;
        fs::remove_all(entry.path(), rec);
    }
    fs::create_directories(dir, ec);
}

// The mark is an extended attribute where the file system has them, else a marker file beside
// the item ("<name>.backup-exclusions" is never used for app data).
bool Sandbox::setExcludedFromBackup(const fs::path& item, bool excluded) {
    std::error_code ec;
    if (!fs::exists(item, ec)) return false;
    const std::string value = excluded ? "1" : "0";
    if (::setxattr(item.c_str(), kBackupAttr, value.data(), value.size(), 0) == 0) return true;
    const fs::path marker = item.parent_path() / ("." + item.filename().string() + "." + kBackupListName);
    if (excluded) {
        FILE* f = std::fopen(marker.c_str(), "w");
        if (!f) return false;
        std::fclose(f);
    } else {
        fs::remove(marker, ec);
    }
    return true;
}

bool Sandbox::isExcludedFromBackup(const fs::path& item) {
    char value[4] = {0};
    const ssize_t n = ::getxattr(item.c_str(), kBackupAttr, value, sizeof value);
    if (n > 0) return value[0] == '1';
    std::error_code ec;
    const fs::path marker = item.parent_path() / ("." + item.filename().string() + "." + kBackupListName);
    return fs::exists(marker, ec);
}

}  // namespace foundation
