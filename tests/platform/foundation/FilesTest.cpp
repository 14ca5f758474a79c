/*
 * Checks the sandbox's free-space figure, its size counts and its emptying of folders against real
 * files in a temporary tree. Each test gets a home and a sibling folder that symbolic links and
 * ".." paths try to reach. Sizes there must read as zero, and emptying must leave its file in
 * place. The home and the free-space override are shared by the process, so set-up and tear-down
 * put them in order around each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Sandbox.h"

namespace files_test {

namespace fs = std::filesystem;
using foundation::Sandbox;

// Makes the parent folders first, since opening a file stream does not create them.
void writeBytes(const fs::path& path, std::size_t count) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

// A fresh home, and beside it (outside the home) a folder that links point into.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/vellora-files-XXXXXX";
        root_ = mkdtemp(pattern);
        home_ = root_ / "home";
        outside_ = root_ / "outside";
        Sandbox::setHome(home_);
        writeBytes(outside_ / "keep.bin", 1000);
    }
    void TearDown() override {
        Sandbox::setFreeSpaceOverride(std::nullopt);
        std::error_code ec;
        // With an error code the removal reports trouble without throwing. It deletes links and
        // does not follow them.
        fs::remove_all(root_, ec);
    }
    fs::path root_, home_, outside_;
};

TEST_F(FilesTest, CachesFolderIsMadeWithTheHome) {
    EXPECT_EQ(Sandbox::caches(), home_ / "Library" / "Caches");
    EXPECT_TRUE(fs::is_directory(Sandbox::caches()));
}

TEST_F(FilesTest, FreeSpaceIsTheDocumentsFileSystemsUnlessOverridden) {
    const std::uint64_t real = Sandbox::freeSpace();
    EXPECT_GT(real, 0u);
    const std::uint64_t gib = 1024ull * 1024 * 1024;
    Sandbox::setFreeSpaceOverride(gib * 3 / 2);
    EXPECT_EQ(Sandbox::freeSpace(), gib * 3 / 2);
    // Zero must not be taken for the absence of an override.
    Sandbox::setFreeSpaceOverride(0);
    EXPECT_EQ(Sandbox::freeSpace(), 0u) << "a full disk is a value of its own";
    Sandbox::setHome(home_);
    EXPECT_NE(Sandbox::freeSpace(), 0u) << "a new home forgets the override";
}

TEST_F(FilesTest, SizesCountRegularFilesAtEveryDepthWithinTheHome) {
    const fs::path caches = Sandbox::caches();
    writeBytes(caches / "a.bin", 100);
    writeBytes(caches / "images" / "b.bin", 2000);
    writeBytes(caches / "images" / "deep" / "c.bin", 30000);
    fs::create_directories(caches / "empty");
    fs::create_symlink(outside_, caches / "link-to-outside");
    fs::create_symlink(outside_ / "keep.bin", caches / "images" / "file-link");

    // The file column is zero for folders, and the tree column adds up what lies below: 2000 +
    // 30000 = 32000 for the images, and 100 more for the whole cache folder. Links add nothing,
    // whether met on the way or asked about directly. The last path climbs from Caches through
    // Library and the home to the root, so it names the outside folder although it begins inside
    // the home.
    const struct {
        fs::path path;
        std::uint64_t file, tree;
    } cases[] = {
        {caches / "a.bin", 100, 100},
        {caches / "images", 0, 32000},
        {caches, 0, 32100},
        {caches / "empty", 0, 0},
        {caches / "missing", 0, 0},
        {caches / "images" / "file-link", 0, 0},
        {caches / "link-to-outside", 0, 0},
        {outside_, 0, 0},
        {outside_ / "keep.bin", 0, 0},
        {caches / ".." / ".." / ".." / "outside", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sandbox::fileSize(c.path), c.file) << c.path;
        EXPECT_EQ(Sandbox::treeSize(c.path), c.tree) << c.path;
    }
}

TEST_F(FilesTest, EmptyingAFolderKeepsItAndNeverReachesOutsideTheHome) {
    const fs::path caches = Sandbox::caches();
    writeBytes(caches / "a.bin", 10);
    writeBytes(caches / "images" / "deep" / "c.bin", 10);
    fs::create_symlink(outside_, caches / "link-to-outside");
    fs::create_symlink(outside_ / "keep.bin", caches / "file-link");

    EXPECT_TRUE(Sandbox::emptyFolder(caches));
    EXPECT_TRUE(fs::is_directory(caches));
    EXPECT_TRUE(fs::is_empty(caches));
    EXPECT_TRUE(fs::exists(outside_ / "keep.bin")) << "links go, not what they point to";
    EXPECT_TRUE(Sandbox::emptyFolder(caches)) << "an empty folder empties";

    // Refused: outside the home, the home itself, a link leading out, a file, a missing folder.
    fs::create_symlink(outside_, home_ / "Documents" / "out");
    writeBytes(home_ / "Documents" / "file.bin", 5);
    // Each call must return false and also leave things as they were, which the checks after the
    // loop confirm.
    for (const fs::path& refused : {outside_, home_, home_ / "Documents" / "out", home_ / "Documents" / "file.bin",
                                    caches / "missing", caches / ".." / ".." / ".." / "outside"}) {
        EXPECT_FALSE(Sandbox::emptyFolder(refused)) << refused;
    }
    EXPECT_TRUE(fs::exists(outside_ / "keep.bin"));
    EXPECT_TRUE(fs::exists(home_ / "Documents" / "file.bin"));
    EXPECT_TRUE(fs::is_directory(home_ / "Library"));
}

}  // namespace files_test
