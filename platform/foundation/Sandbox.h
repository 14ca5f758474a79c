#pragma once
// The app's home folder ($VELLORA_HOME) with Documents/, Library/ and an app-private tmp/.
#include <filesystem>
#include <string>

namespace foundation {

class Sandbox {
public:
    // The home folder: $VELLORA_HOME, else $XDG_DATA_HOME/vellora, else ~/.local/share/vellora.
    static std::filesystem::path home();
    // Replaces the home (tests make a fresh one) and creates its folders.
    static void setHome(const std::filesystem::path& home);
    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path tmp();

    // Deletes everything inside the app's tmp/ (never the system's shared temporary folder).
    static void clearTmp();

    // The "exclude from backup" mark; fails (false) when the item is missing.
    static bool setExcludedFromBackup(const std::filesystem::path& item, bool excluded = true);
    static bool isExcludedFromBackup(const std::filesystem::path& item);
};

}  // namespace foundation
