// The database file and its journals never lead a write outside the home: a link in their place is
// removed, and a file with a second name is copied, never written through.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/db/ZRDataBase.h"
#include "platform/foundation/Sandbox.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/harness/TestEnv.h"

namespace data_base_links_test {

namespace fs = std::filesystem;
using foundation::Sandbox;

class DataBaseLinksTest : public testsupport::VelloraTest {
protected:
    DataBaseLinksTest() { deferLoopback_ = true; }
};

// Each case plants a link to an outside file where the database or its journal belongs, then
// creates a table and stores a row. The database has to work, and the outside folder has to stay
// unchanged.
TEST_F(DataBaseLinksTest, ALinkOrASecondNameInPlaceOfTheFileOrItsJournalLeavesTheOutsideFileAsItWas) {
    const fs::path outside = home() / "outside";
    fs::create_directory(outside);
    // The home moves one level down, so the neighbouring folder lies outside it yet still within
    // the test's own directory.
    Sandbox::setHome(home() / "app");
    const fs::path db = Sandbox::documents() / "VlrLocalDB.db";
    using Plant = std::function<void(const fs::path& to, const fs::path& at)>;
    const Plant symlink = [](const fs::path& to, const fs::path& at) { fs::create_symlink(to, at); };
    const Plant hardLink = [](const fs::path& to, const fs::path& at) { fs::create_hard_link(to, at); };
    struct Case {
        const char* name;
        fs::path at;
        Plant plant;
    };
    // SQLite keeps its rollback journal beside the database, under the same name with "-journal"
    // added.
    const Case cases[] = {
        {"the file as a symbolic link", db, symlink},
        {"the file as a hard link", db, hardLink},
        {"the journal as a symbolic link", db.string() + "-journal", symlink},
        {"the journal as a hard link", db.string() + "-journal", hardLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal cases end with a database still at this path, and a link cannot be created
        // over an existing file.
        fs::remove(db);
        std::ofstream(outside / "theirs").flush();  // empty: SQLite takes it for an empty database
        ::chmod((outside / "theirs").c_str(), 0644);
        const auto before = testsupport::folderSnapshot(outside);
        c.plant(outside / "theirs", c.at);

        ZRDataBase base;
        ASSERT_TRUE(base.createTable("probe (id integer primary key, name text)"));
        ASSERT_TRUE(base.insertSingleData("insert into probe (name) values (?)", {std::string("红")}));
        // Refusing the link is not enough: the stored row must be readable.
        EXPECT_EQ(base.selectAllData("select name from probe").size(), 1u);
        EXPECT_EQ(testsupport::folderSnapshot(outside), before);
        // symlink_status does not follow links, so a symbolic link left in place would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(db)));
        // A count of one shows that the database no longer shares its contents with the outside
        // file.
        EXPECT_EQ(fs::hard_link_count(db), 1u);
        fs::remove(c.at);
        fs::remove(outside / "theirs");
    }
}

}  // namespace data_base_links_test
