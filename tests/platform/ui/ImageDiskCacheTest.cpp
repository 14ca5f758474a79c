// The picture cache's folder: only what the cache wrote is ever removed, a link in the folder's
// place is never followed, entries dated after now expire, and an entry larger than it can be is
// removed unread.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageDiskCache.h"
#include "tests/harness/TestEnv.h"

namespace image_disk_cache_test {

namespace fs = std::filesystem;
using ui::ImageDiskCache;

constexpr std::chrono::hours kWeek{24 * 7};
const std::string kDigest(64, 'a');  // a name of the kind the cache writes

unsigned modeOf(const fs::path& item) {
    struct stat st {};
    EXPECT_EQ(::lstat(item.c_str(), &st), 0) << item;
    return st.st_mode & 07777;
}

// Every item under a folder (the folder itself as ""), with its mode and a file's contents.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> items{{"", std::to_string(modeOf(folder))}};
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string text = std::to_string(modeOf(entry.path()));
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream out;
            out << in.rdbuf();
            text += " " + out.str();
        }
        items[entry.path().lexically_relative(folder).string()] = text;
    }
    return items;
}

// The name of `url`'s entry.
std::string nameOf(const std::string& url) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += "0123456789abcdef"[digest[i] >> 4], hex += "0123456789abcdef"[digest[i] & 15];
    return hex;
}

// What a folder holds that the cache never wrote: a file, a folder with a file, and a folder and a
// link at the names of two addresses' entries.
const std::vector<std::string> kForeign = {"notes.txt", "sub", "sub/inner.txt", nameOf("http://img.test/folder"),
                                           nameOf("http://img.test/link")};
void plantForeignItems(const fs::path& folder) {
    fs::create_directories(folder / "sub");
    fs::create_directory(folder / nameOf("http://img.test/folder"));
    std::ofstream(folder / "notes.txt") << "someone's";
    std::ofstream(folder / "sub" / "inner.txt") << "someone's too";
    fs::create_symlink(folder / "notes.txt", folder / nameOf("http://img.test/link"));
}

class ImageDiskCacheTest : public testsupport::VelloraTest {
protected:
    ImageDiskCacheTest() { deferLoopback_ = true; }
    // The bytes the cache answers for `url`, or none.
    std::optional<std::string> read(ImageDiskCache& cache, const std::string& url) {
        std::optional<std::string> answer;
        bool done = false;
        cache.read(url, [&](std::optional<std::string> bytes) {
            answer = std::move(bytes);
            done = true;
        });
        cache.waitIdle();
        EXPECT_TRUE(runUntil([&] { return done; }));
        return answer;
    }
    fs::path folder() const { return home() / "pictures"; }
};

TEST_F(ImageDiskCacheTest, ALinkInPlaceOfItsFolderIsReplacedAndWhatItPointsToLeftAsItWas) {
    const fs::path target = home() / "elsewhere";
    fs::create_directory(target);
    plantForeignItems(target);
    std::ofstream(target / kDigest) << "a file named like a picture";
    const auto before = snapshot(target);
    fs::create_directory_symlink(target, folder());

    ImageDiskCache cache(folder(), 2500, kWeek);
    cache.store("http://img.test/a", "picture");
    cache.waitIdle();
    EXPECT_EQ(snapshot(target), before);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder())));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(read(cache, "http://img.test/a"), "picture");
}

TEST_F(ImageDiskCacheTest, OnlyWhatTheCacheWroteIsEverRemoved) {
    fs::create_directory(folder());
    plantForeignItems(folder());
    const std::string leftover = kDigest + ".Xy12Ab";
    std::ofstream(folder() / leftover) << "a write cut short";
    const auto foreign = [&] {
        const auto all = snapshot(folder());
        std::map<std::string, std::string> items;
        for (const auto& name : kForeign)
            if (all.contains(name)) items[name] = all.at(name);
        return items;
    };
    const auto before = foreign();
    ASSERT_EQ(before.size(), kForeign.size());
    {
        ImageDiskCache cache(folder(), 2500, kWeek);
        cache.waitIdle();
        EXPECT_FALSE(fs::exists(folder() / leftover));
        EXPECT_EQ(foreign(), before);
        // A read finds no entry where something else holds its name, and leaves it.
        EXPECT_EQ(read(cache, "http://img.test/folder"), std::nullopt);
        EXPECT_EQ(read(cache, "http://img.test/link"), std::nullopt);
        EXPECT_EQ(foreign(), before) << "read";
        for (const char* name : {"a", "b", "c"})
            cache.store(std::string("http://img.test/") + name, std::string(1000, 'p'));
        cache.waitIdle();
        EXPECT_EQ(foreign(), before) << "trimmed to its size";
        cache.clear();
        cache.waitIdle();
        EXPECT_EQ(foreign(), before) << "cleared";
    }
}

TEST_F(ImageDiskCacheTest, EntriesDatedAfterNowCountAsExpired) {
    const auto future = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 20);
    const auto url = [](int i) { return "http://img.test/" + std::to_string(i); };
    {
        ImageDiskCache cache(folder(), 100000, kWeek);
        for (int i = 0; i < 20; ++i) cache.store(url(i), "picture");
        cache.store("http://img.test/now", "picture");
        cache.waitIdle();
        for (int i = 0; i < 20; ++i) fs::last_write_time(cache.fileOf(url(i)), future);
    }
    ImageDiskCache cache(folder(), 100000, kWeek);  // the next start trims
    cache.waitIdle();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(fs::exists(cache.fileOf(url(i)))) << i;
    EXPECT_EQ(read(cache, "http://img.test/now"), "picture");

    cache.store(url(0), "picture");
    cache.waitIdle();
    fs::last_write_time(cache.fileOf(url(0)), future);
    EXPECT_EQ(read(cache, url(0)), std::nullopt) << "a read finds it expired";
    EXPECT_FALSE(fs::exists(cache.fileOf(url(0))));
}

TEST_F(ImageDiskCacheTest, AnEntryLargerThanItCanBeIsRemovedUnread) {
    const auto sparse = [](const fs::path& file, const std::string& head, off_t size) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    };
    const off_t gigabyte = off_t{1} << 30;
    {
        // Larger than the whole cache, though its check holds: put there after the start.
        ImageDiskCache cache(folder(), 2500, kWeek);
        ImageDiskCache roomy(home() / "other", 10000, kWeek);
        roomy.store("http://img.test/big", std::string(3000, 'p'));
        roomy.waitIdle();
        cache.waitIdle();
        fs::copy_file(roomy.fileOf("http://img.test/big"), cache.fileOf("http://img.test/big"));
        EXPECT_EQ(read(cache, "http://img.test/big"), std::nullopt);
        EXPECT_FALSE(fs::exists(cache.fileOf("http://img.test/big")));

        sparse(cache.fileOf("http://img.test/huge"), "vellora-image 5 " + kDigest + "\n", gigabyte);
        EXPECT_EQ(read(cache, "http://img.test/huge"), std::nullopt);
        EXPECT_FALSE(fs::exists(cache.fileOf("http://img.test/huge")));
    }
    // Longer than its check line announces, in a cache that could hold it.
    ImageDiskCache cache(folder(), std::uint64_t{4} << 30, kWeek);
    cache.waitIdle();
    sparse(cache.fileOf("http://img.test/long"), "vellora-image 5 " + kDigest + "\n", gigabyte);
    EXPECT_EQ(read(cache, "http://img.test/long"), std::nullopt);
    EXPECT_FALSE(fs::exists(cache.fileOf("http://img.test/long")));
}

}  // namespace image_disk_cache_test
