#pragma once
// The application package: its resources folder and version.
#include <filesystem>
#include <optional>
#include <string>

namespace foundation {

class Bundle {
public:
    // $VELLORA_RESOURCES, else the source tree's resources/ folder.
    static std::filesystem::path resourcesPath();
    static void setResourcesPath(const std::filesystem::path& path);
    // Path of a resource "name.type", or none when missing.
    static std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type);
    // Whole file text, or none.
    static std::optional<std::string> readResource(const std::string& name, const std::string& type);
    // The short version string of the application.
    static std::string shortVersion();
};

}  // namespace foundation
