/*
 * Checks the sandbox on disk: setting the home creates its folders with private modes and tightens
 * looser ones, clearing tmp leaves the documents alone, and the backup mark is refused for a
 * missing item. The tests work under the fixture's home_, and the one that moves the home puts it
 * back at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/Sandbox.h"
#include "tests/platform/foundation/FoundationFixture.h"

namespace sandbox_test {

namespace fs = std::filesystem;
using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, SandboxFoldersAreCreatedPrivateAndLooserModesTightened) {
    const auto modeOf = [](const fs::path& item) {
        struct stat st {};
        EXPECT_EQ(::stat(item.c_str(), &st), 0) << item;
        // The mask drops the file type and the special bits, leaving the nine permission bits to
        // compare with 0700 or 0600.
        return st.st_mode & 0777;
    };
    // Neither "parent" nor "home" exists yet, so setHome has to create the missing levels as well.
    const auto fresh = home_ / "parent" / "home";
    const std::vector<fs::path> folders = {
        fresh,        fresh / "Documents", fresh / "Library", fresh / "Library/Preferences", fresh / "Library/Caches",
        fresh / "tmp"};
    // Equals 0755: others may list and enter the folder but not write to it.
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec;
    foundation::Sandbox::setHome(fresh);
    for (const auto& folder : folders) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    const auto id = foundation::Device::identifierForVendor();
    const auto idFile = fresh / "Library" / "device-identifier";
    EXPECT_EQ(modeOf(idFile), 0600u);

    for (const auto& folder : folders) fs::permissions(folder, open);
    // Gives 0604, one bit looser than the 0600 expected after the next use.
    fs::permissions(idFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    foundation::Sandbox::setHome(fresh);
    for (const auto& folder : folders) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    // The identifier is read before its file's mode is checked. A loose mode must be tightened
    // without replacing the identifier.
    EXPECT_EQ(foundation::Device::identifierForVendor(), id);
    EXPECT_EQ(modeOf(idFile), 0600u);
    foundation::Sandbox::setHome(home_);
}

TEST_F(FoundationTest, ClearTmpTouchesOnlyTheAppsOwnFolder) {
    const auto tmp = foundation::Sandbox::tmp();
    // Stops the test before anything is cleared if tmp does not lie under the test's home; an
    // EXPECT would carry on and delete elsewhere.
    ASSERT_TRUE(fs::path(tmp).string().rfind(home_.string(), 0) == 0);
    fs::create_directories(tmp / "partial");
    { std::ofstream(tmp / "partial" / "v1.mov") << "x"; }
    { std::ofstream(foundation::Sandbox::documents() / "keep") << "x"; }
    foundation::Sandbox::clearTmp();
    EXPECT_TRUE(fs::exists(tmp));
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(fs::exists(foundation::Sandbox::documents() / "keep"));
}

TEST_F(FoundationTest, BackupMarkNeedsAnExistingItem) {
    const auto folder = foundation::Sandbox::documents() / "DownloadFolder";
    // The folder has not been created yet: marking it reports false, and the same call succeeds
    // once it exists.
    EXPECT_FALSE(foundation::Sandbox::setExcludedFromBackup(folder));
    fs::create_directories(folder);
    EXPECT_TRUE(foundation::Sandbox::setExcludedFromBackup(folder));
    EXPECT_TRUE(foundation::Sandbox::isExcludedFromBackup(folder));
}

}  // namespace sandbox_test
