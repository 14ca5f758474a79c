#pragma once
// The app's home folder ($VELLORA_HOME) with Documents/, Library/ (with Caches/) and an app-private
// tmp/, all readable by the user alone (0700; looser modes found are tightened), and the file
// operations the screens use on them. A symbolic link in place of one of those folders is never
// followed: it is removed and a real folder made in its place, so that nothing outside the home
// is changed. (The home itself may be a link.)
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace foundation {

class Sandbox {
public:
    // The home folder: $VELLORA_HOME, else $XDG_DATA_HOME/vellora, else ~/.local/share/vellora.
    static std::filesystem::path home();
    // The home the environment names (as home() finds it), without making anything.
    static std::filesystem::path configuredHome();
    // Replaces the home (tests make a fresh one) and creates its folders.
    static void setHome(const std::filesystem::path& home);
    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path tmp();
    // Library/Caches.
    static std::filesystem::path caches();

    // Takes group and other access away from a file or folder (files of the app: 0600). Answers
    // false when the item is missing, is something else (a link included, never followed) or its
    // mode cannot be changed.
    static bool makePrivate(const std::filesystem::path& item);
    // Creates `folder` and the missing folders above it, each 0700 (folders that exist keep their
    // mode). False when it is not a folder afterwards.
    static bool createPrivateFolders(const std::filesystem::path& folder);
    // As createPrivateFolders, for a folder of the app's own inside the home: a symbolic link in
    // its place is removed, never followed, and a folder made there.
    static bool createOwnFolder(const std::filesystem::path& folder);

    // A home this process may not write (the application found it so at start): the stores keep
    // their changes in memory and write nothing. A new home clears it.
    static void setReadOnly(bool readOnly);
    static bool isReadOnly();

    // Deletes everything inside the app's tmp/ (never the system's shared temporary folder).
    static void clearTmp();

    // The "exclude from backup" mark; fails (false) when the item is missing. A link is marked
    // itself, never what it points to.
    static bool setExcludedFromBackup(const std::filesystem::path& item, bool excluded = true);
    static bool isExcludedFromBackup(const std::filesystem::path& item);

    // --- Sizes and clearing, confined to the home folder ---
    // Whether `item` lies in the home folder (or is it) once symbolic links are resolved.
    static bool isInsideHome(const std::filesystem::path& item);
    // Bytes free to the app on the file system that holds Documents/ (0 when it cannot be read),
    // or the value a test has set.
    static std::uint64_t freeSpace();
    // None goes back to the file system's answer. A new home clears it.
    static void setFreeSpaceOverride(std::optional<std::uint64_t> bytes);
    // The size of a regular file; 0 for anything else, for a missing item and outside the home.
    static std::uint64_t fileSize(const std::filesystem::path& item);
    // The sizes of the regular files in a folder's tree at every depth (a file: its size); links
    // are not followed, folders themselves count 0; 0 when missing or outside the home.
    static std::uint64_t treeSize(const std::filesystem::path& folder);
    // Removes everything inside the folder and keeps the folder. False when it is not a folder
    // inside the home (the home itself included) or when something could not be removed (the
    // rest is removed all the same).
    static bool emptyFolder(const std::filesystem::path& folder);
};

}  // namespace foundation
