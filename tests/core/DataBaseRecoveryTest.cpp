// A damaged database file is set aside and a fresh one made, so that later downloads are recorded
// again; a download table that lost columns gets them back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/DownVideoModel.h"
#include "platform/foundation/Sandbox.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/harness/TestEnv.h"

namespace data_base_recovery_test {

namespace fs = std::filesystem;

// The title follows from the id, so a test can tell from the title alone which record was stored.
DownVideoModel video(const std::string& id) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = "标题 " + id;
    m.unit_id = "7";
    m.hasDownLoaded = true;
    return m;
}

// A failed read gives an empty list, just as an empty table does, and a row without an id shows as
// "-", so neither can pass for an expected id.
std::vector<std::string> ids(DownloadedVideoDao& dao) {
    std::vector<std::string> out;
    for (const auto& v : dao.getDownloadedVideos().value_or(DownloadedVideoDao::Videos{}))
        out.push_back(v.videoId.value_or("-"));
    return out;
}

// The items that were set aside beside the file, by name.
std::vector<fs::path> asideItems(const fs::path& file) {
    std::vector<fs::path> found;
    // Looks only at the file's own folder and compares just the start of the name; whatever
    // follows "corrupt-" does not matter.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
            found.push_back(entry.path());
    return found;
}

class DataBaseRecoveryTest : public testsupport::VelloraTest {
protected:
    DataBaseRecoveryTest() { deferLoopback_ = true; }
    // Worked out anew at each call, so it follows the home that every case sets for itself.
    fs::path file() const { return foundation::Sandbox::documents() / ZRDataBase::kFileName; }
};

// Plants five kinds of unusable item at the database path. The very first insert must then succeed
// without a retry, with the old item kept under another name.
TEST_F(DataBaseRecoveryTest, ADamagedFileIsSetAsideAndAFreshOneRecordsLaterDownloads) {
    std::string sound;  // a real database with a hundred rows, pages enough to cut short
    {
        DownloadedVideoDao dao;
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(dao.insertDataForDownloadedTable(video(std::to_string(1000 + i))));
    }
    sound = testsupport::contentsOf(file());
    // Makes sure that cutting the file to 5000 bytes really loses data.
    ASSERT_GT(sound.size(), 8192u);
    // The fixed seed gives the same noise on every run.
    std::mt19937 random(77);
    std::string noise(20000, '\0');
    for (auto& c : noise) c = static_cast<char>(random());

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    // The cut file keeps its valid SQLite header and ends in the middle of a page, so its start
    // alone does not give the damage away. The folder and the FIFO are no regular files at all;
    // opening a FIFO for reading can block until a writer comes.
    const Case cases[] = {
        {"random bytes", [&](const fs::path& at) { std::ofstream(at, std::ios::binary) << noise; }},
        {"cut short", [&](const fs::path& at) { std::ofstream(at, std::ios::binary) << sound.substr(0, 5000); }},
        {"zero-filled", [&](const fs::path& at) { std::ofstream(at, std::ios::binary) << std::string(8192, '\0'); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    int launch = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, home/1, home/2 and so on, keeps the items set aside by earlier
        // cases out of the count.
        foundation::Sandbox::setHome(home() / std::to_string(++launch));
        c.plant(file());

        DownloadedVideoDao dao;  // a launch
        EXPECT_TRUE(dao.insertDataForDownloadedTable(video("2001")));
        // Only the new row is listed: the rows that the cut file held are not carried over.
        EXPECT_EQ(ids(dao), std::vector<std::string>{"2001"});
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        EXPECT_EQ(asideItems(file()).size(), 1u) << "the damaged item is kept aside";
        // A second object must accept the fresh file as sound; replacing it once more would lose
        // the row.
        DownloadedVideoDao again;  // a later screen's
        EXPECT_EQ(ids(again), std::vector<std::string>{"2001"});
    }
}

// A table that still has its key is extended and keeps its old row, so "1" and "2001" are listed.
// One without videoId is made anew, and its old row is gone.
TEST_F(DataBaseRecoveryTest, ADownloadTableThatLostColumnsGetsThemBackAndOneThatLostItsKeyIsMadeAnew) {
    struct Case {
        const char* name;
        const char* table;
        std::vector<std::string> kept;  // the ids listed afterwards
    };
    const Case cases[] = {
        {"without the catalogue's columns",
         "create table downloadVideo (videoId nvarchar(150) primary key)",
         {"1", "2001"}},
        {"without its key", "create table downloadVideo (videoTitle nvarchar(150), unit_id nvarchar(50))", {"2001"}},
    };
    int launch = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foundation::Sandbox::setHome(home() / std::to_string(++launch));
        {
            // The old table is made and filled through the generic class, before any download
            // object can create the table in its full form.
            ZRDataBase base;
            ASSERT_TRUE(base.updateTableColumn(c.table));
            // The row can only use a column the old table has: an id where there is a videoId,
            // otherwise a title.
            ASSERT_TRUE(base.insertSingleData(std::string(c.table).find("videoId") != std::string::npos
                                                  ? "insert into downloadVideo (videoId) values ('1')"
                                                  : "insert into downloadVideo (videoTitle) values ('x')"));
        }
        DownloadedVideoDao dao;
        EXPECT_TRUE(dao.insertDataForDownloadedTable(video("2001")));
        EXPECT_EQ(ids(dao), c.kept);
        const auto stored = dao.getDownloadedVideos().value_or(DownloadedVideoDao::Videos{});
        ASSERT_FALSE(stored.empty());
        // In the first case the old table had no videoTitle, so reading the title back proves that
        // the column was added and filled. The new row is expected last in the list.
        EXPECT_EQ(stored.back().videoTitle, "标题 2001");
    }
}

}  // namespace data_base_recovery_test
