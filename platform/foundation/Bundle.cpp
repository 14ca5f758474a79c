/*
 * Finds the resources folder once, keeps it in a path guarded by a mutex, and reads single files
 * from it. Lookups go through resourcesPath(), so a path set by setResourcesPath() holds for later
 * ones.
 */
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#ifndef VELLORA_RESOURCES_DIR
#define VELLORA_RESOURCES_DIR "resources"
#endif
#ifndef VELLORA_APP_VERSION
#define VELLORA_APP_VERSION "1.5.0"
#endif

namespace foundation {
namespace fs = std::filesystem;

namespace {
std::mutex gBundleMutex;
// Made on first use: test tables built during static initialisation ask for resources before
// this file's globals would be constructed.
fs::path& storedPath() {
    static fs::path path;
    return path;
}
}  // namespace

fs::path Bundle::resourcesPath() {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    fs::path& stored = storedPath();
    if (stored.empty()) {
        const char* env = std::getenv("VELLORA_RESOURCES");
        std::error_code ec;
        const fs::path program = fs::read_symlink("/proc/self/exe", ec);
        if (env && *env)
            stored = env;
        else if (!ec && !fs::is_directory(installedResourcesPath(program), ec) && inBuildFolder(program))
            stored = VELLORA_RESOURCES_DIR;
        else
            stored = installedResourcesPath(program);
    }
    return stored;
}

bool Bundle::inBuildFolder(const fs::path& program) {
#ifdef VELLORA_BUILD_DIR
    std::error_code ec;
    const fs::path build = fs::weakly_canonical(VELLORA_BUILD_DIR, ec);
    if (ec || build.empty()) return false;
    const fs::path folder = fs::weakly_canonical(program, ec).parent_path();
    if (ec) return false;
    // Compared by path component, not by character: with the build folder /w/build, a program in
    // /w/build/bin matches and one in /w/build2 does not.
    const auto [end, at] = std::mismatch(build.begin(), build.end(), folder.begin(), folder.end());
    return end == build.end();
#else
    (void)program;
    return false;
#endif
}

fs::path Bundle::installedResourcesPath(const fs::path& program) {
    // The first parent_path drops the program's name, the second its folder: /usr/bin/vellora
    // gives /usr/share/vellora/resources.
    return program.parent_path().parent_path() / "share" / "vellora" / "resources";
}

void Bundle::setResourcesPath(const fs::path& path) {
    std::lock_guard<std::mutex> lock(gBundleMutex);
    // An empty path makes the next resourcesPath() search again.
    storedPath() = path;
}

std::optional<fs::path> Bundle::pathForResource(const std::string& name, const std::string& type) {
    // The ".." test looks anywhere in the name, so "a..b" counts as missing too.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    fs::path p = resourcesPath() / (type.empty() ? name : name + "." + type);
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return p;
}

std::optional<std::string> Bundle::readResource(const std::string& name, const std::string& type) {
    auto p = pathForResource(name, type);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string, which callers can tell from the nullopt of a missing
    // one.
    ss << in.rdbuf();
    return ss.str();
}

std::string Bundle::shortVersion() { return VELLORA_APP_VERSION; }

}  // namespace foundation
