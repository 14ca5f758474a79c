#pragma once
// The application package: its resources folder and version.
#include <filesystem>
#include <optional>
#include <string>

namespace foundation {

class Bundle {
public:
    // $VELLORA_RESOURCES; else share/vellora/resources beside the program's own folder, where an
    // installed program finds them (PREFIX/bin/vellora, PREFIX/share/vellora/resources); else, for
    // a program in the folder it was built in, the resources/ folder of the tree it was built from.
    // Anywhere else the installed folder is the answer, there or not: an installed program never
    // reads the tree it was built from.
    static std::filesystem::path resourcesPath();
    // The installed resources folder of a program at `program`, whether or not it exists.
    static std::filesystem::path installedResourcesPath(const std::filesystem::path& program);
    // Whether `program` lies in the build folder this code was compiled for.
    static bool inBuildFolder(const std::filesystem::path& program);
    static void setResourcesPath(const std::filesystem::path& path);
    // Path of a resource "name.type", or none when missing.
    static std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type);
    // Whole file text, or none.
    static std::optional<std::string> readResource(const std::string& name, const std::string& type);
    // The short version string of the application.
    static std::string shortVersion();
};

}  // namespace foundation
