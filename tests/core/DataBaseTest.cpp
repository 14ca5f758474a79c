// The sqlite3 wrapper and the generic operations of ZRDataBase, on a real file in the sandbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/db/DownloadedVideoDao.h"
#include "core/db/SearchRecordsDao.h"
#include "core/db/UnitDetailDao.h"
#include "core/db/VideoDetailDao.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/db/ZRDataBase.h"
#include "core/records/DownVideoModel.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/harness/TestEnv.h"

namespace data_base_test {

namespace fs = std::filesystem;

using foundation::Json;

class DataBaseTest : public testsupport::VelloraTest {
protected:
    void SetUp() override {
        VelloraTest::SetUp();
        ASSERT_TRUE(base.createTable("probe (id integer primary key, name text, size real, n integer)"));
    }

    std::vector<Json> rows() { return base.selectAllData("select name, size, n from probe order by id"); }
    // Ends the run loop's turn: an object looks at the file at its path once per turn.
    static void nextTurn() {
        auto& loop = foundation::RunLoop::main();
        loop.post([] {});
        loop.runUntilIdle();
    }

    ZRDataBase base;
};

TEST_F(DataBaseTest, FileLivesInDocumentsAndNoJournalStaysBetweenOperations) {
    const fs::path path = foundation::Sandbox::documents() / "VlrLocalDB.db";
    EXPECT_EQ(base.getdbPath(), path.string());
    EXPECT_TRUE(fs::exists(path));
    // No journal left behind: the statement's transaction ended with the statement.
    EXPECT_FALSE(fs::exists(path.string() + "-journal"));
    db::Connection plain = base.getVlrDB();
    EXPECT_FALSE(plain.isOpen());
    EXPECT_EQ(plain.path(), path);
}

// The kept connection holds no lock between operations, whichever way the last one ended: a
// second connection can take the file for writing at once.
TEST_F(DataBaseTest, AKeptConnectionLeavesTheFileFreeBetweenOperations) {
    VisitorUserInfoDao guests;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"rows read to the end", [&] { base.selectAllData("select * from probe"); }},
        {"one row of several", [&] { base.selectSingleData("select 1 union all select 2"); }},
        {"a failed step", [&] { (void)base.insertSingleData("insert into probe (id) values (1), (1)"); }},
        {"a table check", [&] { guests.getVisitorUserInfo(); }},
        {"a transaction",
         [&] {
             (void)guests.visitorRegister(UserInfoEntity::fromJson(Json{{"user_id", "u1"}}));
         }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        operation();
        db::Connection other = base.getVlrDB();
        ASSERT_TRUE(other.open());
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(other.execute("begin exclusive"));
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(db::Connection::kBusyTimeoutMs / 2));
        ASSERT_TRUE(other.execute("rollback"));
    }
}

// Between two turns of the run loop the file may be removed or replaced, and between two
// operations damaged: each operation uses the file then at the path, and a damaged one fails
// clearly, then is set aside.
TEST_F(DataBaseTest, TheFileAtThePathIsUsedAfterItWasRemovedReplacedOrDamaged) {
    const fs::path path = base.getdbPath();
    const auto names = [](ZRDataBase& from) {
        std::vector<std::string> out;
        for (const auto& row : from.selectAllData("select name from probe order by id"))
            out.push_back(row["name"].get<std::string>());
        return out;
    };
    ASSERT_TRUE(base.insertSingleData("insert into probe (name) values ('first')"));

    fs::remove(path);
    nextTurn();
    EXPECT_FALSE(base.insertSingleData("insert into probe (name) values ('no table')"));
    ASSERT_TRUE(base.createTable("probe (id integer primary key, name text, size real, n integer)"));
    ASSERT_TRUE(base.insertSingleData("insert into probe (name) values ('second')"));
    ZRDataBase reader;
    EXPECT_EQ(names(reader), std::vector<std::string>{"second"});

    {
        db::Connection other(path.string() + ".new");
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(other.execute("create table probe (id integer primary key, name text)"));
        ASSERT_TRUE(other.execute("insert into probe (name) values ('third')"));
    }
    fs::rename(path.string() + ".new", path);
    nextTurn();
    EXPECT_EQ(names(base), std::vector<std::string>{"third"});
    ASSERT_TRUE(base.insertSingleData("insert into probe (name) values ('fourth')"));
    EXPECT_EQ(names(reader), (std::vector<std::string>{"third", "fourth"}));

    // Damaged in place, the same file: the statement that meets the damage fails and says so; the
    // next operation sets the file aside and works on a fresh one.
    const std::string garbage(8192, 'x');
    {
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    EXPECT_FALSE(base.insertSingleData("insert into probe (name) values ('fifth')"));
    const auto lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("not a database") != std::string::npos; }));
    EXPECT_TRUE(base.selectAllData("select name from probe").empty());
    EXPECT_TRUE(SearchRecordsDao().getSearchRecords().has_value());
    ASSERT_TRUE(base.createTable("probe (id integer primary key, name text, size real, n integer)"));
    ASSERT_TRUE(base.insertSingleData("insert into probe (name) values ('sixth')"));
    EXPECT_EQ(names(reader), std::vector<std::string>{"sixth"});
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().starts_with(path.filename().string() + ".corrupt-"))
            aside.push_back(testsupport::contentsOf(entry.path()).substr(0, garbage.size()));
    EXPECT_EQ(aside, std::vector<std::string>{garbage});
}

TEST_F(DataBaseTest, AFileThatCannotBeOpenedGivesNoEmptyOrNone) {
    const fs::path documents = fs::path(base.getdbPath()).parent_path();
    fs::remove_all(documents);
    std::ofstream(documents).flush();  // a file where the folder should be
    nextTurn();
    EXPECT_FALSE(base.createTable("probe (id integer)"));
    EXPECT_FALSE(base.insertSingleData("insert into probe (id) values (1)"));
    EXPECT_TRUE(base.selectAllData("select 1").empty());
    EXPECT_FALSE(base.selectSingleData("select 1").has_value());

    EXPECT_FALSE(SearchRecordsDao().getSearchRecords().has_value());
    EXPECT_FALSE(SearchRecordsDao().insertDataForSearchRecordsTable("a"));
    EXPECT_FALSE(VisitorUserInfoDao().getVisitorUserInfo().has_value());
    EXPECT_FALSE(DownloadedVideoDao().getDownloadedVideoSubjects().has_value());
    EXPECT_FALSE(UnitDetailDao().UnitHasPraiseWithUnitId("u"));
}

// A kept statement keeps the map of its columns to a record's fields; after a change of the table
// SQLite prepares it again, and the records follow the columns the table has now.
TEST_F(DataBaseTest, RecordsFollowTheColumnsOfATableMadeAgain) {
    const auto read = [&] { return base.selectAllRecords<DownVideoModel>("select * from downloadVideo"); };
    ASSERT_TRUE(base.createTable("downloadVideo (videoTitle text, videoId text)"));
    ASSERT_TRUE(base.insertSingleData("insert into downloadVideo values ('title one', 'v1')"));
    auto videos = read();
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].videoId, "v1");
    EXPECT_EQ(videos[0].videoTitle, "title one");

    ASSERT_TRUE(base.updateTableColumn("drop table downloadVideo"));
    ASSERT_TRUE(base.createTable("downloadVideo (videoId text, orderby integer, videoTitle text)"));
    ASSERT_TRUE(base.insertSingleData("insert into downloadVideo values ('v2', 7, 'title two')"));
    videos = read();
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].videoId, "v2");
    EXPECT_EQ(videos[0].videoTitle, "title two");
    EXPECT_EQ(videos[0].orderby, 7);
}

TEST_F(DataBaseTest, TransactionRollsBackUnlessCommitted) {
    db::Connection connection = base.getVlrDB();
    ASSERT_TRUE(connection.open());
    {
        db::Transaction t(connection);
        ASSERT_TRUE(t.active());
        ASSERT_TRUE(connection.execute("insert into probe (name) values (?)", {std::string("dropped")}));
    }
    {
        db::Transaction t(connection);
        ASSERT_TRUE(connection.execute("insert into probe (name) values (?)", {std::string("kept")}));
        EXPECT_TRUE(t.commit());
    }
    connection.close();
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["name"], "kept");
}

TEST_F(DataBaseTest, StatementBindsByNameAndPositionAndReadsEveryColumnKind) {
    db::Connection connection = base.getVlrDB();
    ASSERT_TRUE(connection.open());
    db::Statement stmt = connection.prepare("select :a as a, ? as b, :c as c, x'00ff' as d, null as e");
    ASSERT_TRUE(stmt.valid());
    EXPECT_EQ(stmt.parameterCount(), 3);
    EXPECT_TRUE(stmt.bind(":a", std::int64_t{-5}));
    EXPECT_TRUE(stmt.bind(2, 2.5));
    EXPECT_TRUE(stmt.bind(":c", std::string("t")));
    EXPECT_FALSE(stmt.bind(":missing", std::int64_t{1}));
    ASSERT_EQ(stmt.step(), db::Statement::Step::Row);
    const Json row = stmt.row();
    EXPECT_EQ(row["a"], -5);
    EXPECT_EQ(row["b"], 2.5);
    EXPECT_EQ(row["c"], "t");
    ASSERT_TRUE(row["d"].is_binary());
    const std::vector<std::uint8_t>& bytes = row["d"].get_binary();
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xff}));
    EXPECT_TRUE(row["e"].is_null());
    EXPECT_EQ(stmt.step(), db::Statement::Step::Done);
    // A nameless parameter cannot be bound from a dictionary.
    EXPECT_TRUE(stmt.reset());
    EXPECT_FALSE(stmt.bindDictionary(Json{{"a", 1}, {"c", 2}}));
    EXPECT_FALSE(connection.prepare("select from where").valid());
}

}  // namespace data_base_test
