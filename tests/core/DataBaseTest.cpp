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
#include "platform/foundation/Sandbox.h"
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

// Between two operations of one object the file may be removed, replaced or damaged: each
// operation uses the file then at the path, and a damaged one fails clearly and stays as it is.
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
    EXPECT_EQ(names(base), std::vector<std::string>{"third"});
    ASSERT_TRUE(base.insertSingleData("insert into probe (name) values ('fourth')"));
    EXPECT_EQ(names(reader), (std::vector<std::string>{"third", "fourth"}));

    // Damaged in place, the same file.
    const std::string garbage(8192, 'x');
    {
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const auto sizeBefore = fs::file_size(path);
    EXPECT_FALSE(base.insertSingleData("insert into probe (name) values ('fifth')"));
    EXPECT_TRUE(base.selectAllData("select name from probe").empty());
    EXPECT_FALSE(SearchRecordsDao().getSearchRecords().has_value());
    EXPECT_EQ(fs::file_size(path), sizeBefore);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::equal(garbage.begin(), garbage.end(), std::istreambuf_iterator<char>(in)));
    const auto lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("not a database") != std::string::npos; }));
}

TEST_F(DataBaseTest, EveryDaoCreatesTheFileAndItsTableOnFirstCall) {
    struct Case {
        const char* table;
        std::function<void()> firstCall;
    };
    const std::vector<Case> cases = {
        {"searchRecord", [] { SearchRecordsDao().getSearchRecords(); }},
        {"visitorUserInfo", [] { VisitorUserInfoDao().getVisitorUserInfo(); }},
        {"unitDetail", [] { UnitDetailDao().UnitHasPraiseWithUnitId("u1"); }},
        {"videoDetail", [] { VideoDetailDao().VideoHasPraiseWithVideoId("v1"); }},
        {"downloadVideo", [] { DownloadedVideoDao().hasDownloadedVideoWithVideoId("v1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        fs::remove(base.getdbPath());
        c.firstCall();
        ASSERT_TRUE(fs::exists(base.getdbPath()));
        db::Connection plain = base.getVlrDB();
        ASSERT_TRUE(plain.open());
        EXPECT_EQ(plain.tableExists(c.table), std::optional<bool>(true));
    }
}

TEST_F(DataBaseTest, NamedParametersAreBoundFromTheDictionaryOrTheStatementIsNotRun) {
    const char* insert = "insert into probe (name, size, n) values (:name, :size, :n)";
    // A parameter without a key: nothing runs.
    EXPECT_FALSE(base.insertObjectData(insert, Json{{"name", "a"}, {"size", 1.5}}));
    // Objects and arrays have no column form.
    EXPECT_FALSE(base.insertObjectData(insert, Json{{"name", Json::array()}, {"size", 1}, {"n", 1}}));
    EXPECT_TRUE(rows().empty());

    // Extra keys are ignored, booleans bind as 1 or 0, an explicit null binds NULL.
    EXPECT_TRUE(base.insertObjectData(insert, Json{{"name", "a"}, {"size", 1.5}, {"n", true}, {"extra", 9}}));
    EXPECT_TRUE(base.insertObjectData(insert, Json{{"name", nullptr}, {"size", 2}, {"n", false}}));
    const auto all = rows();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (Json{{"name", "a"}, {"size", 1.5}, {"n", 1}}));
    EXPECT_TRUE(all[1]["name"].is_null());
    EXPECT_EQ(all[1]["size"], 2.0);
    EXPECT_TRUE(all[1]["size"].is_number_float());  // real affinity
    EXPECT_EQ(all[1]["n"], 0);

    EXPECT_TRUE(base.updataObjectData("update probe set n = :n where name = :name", Json{{"n", 7}, {"name", "a"}}));
    EXPECT_EQ(rows()[0]["n"], 7);
}

TEST_F(DataBaseTest, PositionalValuesMustMatchTheParameters) {
    EXPECT_FALSE(base.insertSingleData("insert into probe (name, n) values (?, ?)", {std::string("a")}));
    EXPECT_FALSE(base.insertSingleData("insert into probe (name) values (?)", {std::string("a"), std::int64_t{1}}));
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(
        base.insertSingleData("insert into probe (name, n) values (?, ?)", {std::string("a"), std::int64_t{1}}));
    EXPECT_TRUE(base.updataSingleData("update probe set size = ? where name = ?", {0.25, std::string("a")}));
    EXPECT_EQ(rows(), (std::vector<Json>{Json{{"name", "a"}, {"size", 0.25}, {"n", 1}}}));
    EXPECT_TRUE(base.deleteData("delete from probe where name = ?", {std::string("a")}));
    EXPECT_TRUE(rows().empty());
}

TEST_F(DataBaseTest, SelectSingleAnswersTheLastRowAndSelectAllAnEmptyList) {
    EXPECT_TRUE(base.selectAllData("select * from probe").empty());
    EXPECT_FALSE(base.selectSingleData("select * from probe where n = ?", {std::int64_t{1}}).has_value());
    for (const char* name : {"first", "second", "third", "other"}) {
        const std::int64_t n = std::string(name) == "other" ? 2 : 1;
        ASSERT_TRUE(base.insertSingleData("insert into probe (name, n) values (?, ?)", {std::string(name), n}));
    }
    const auto last = base.selectSingleData("select name from probe where n = ? order by id", {std::int64_t{1}});
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ((*last)["name"], "third");
}

// Records filled from the columns directly are those filled from the row's JSON object.
TEST_F(DataBaseTest, RecordsFromColumnsEqualRecordsFromTheRowObject) {
    const char* const selects[] = {
        "select 'v1' as videoId, null as videoTitle, 'u' as unit_id, 3 as orderby, 1 as hasDownLoaded",
        "select 12 as videoId, 2.5 as videoTitle, 3.0 as videoUrl, -0.0 as videoSize",
        "select '7abc' as DStatus, 'yes' as hasDownLoaded, '1.5e3' as downloadSize, ' 42' as orderby",
        "select 2.9 as DStatus, 1e20 as orderby, 0.0 as hasDownLoaded, 1e300 as downloadSize",
        "select 99999999999 as DStatus, '' as videoId, 'no' as hasDownLoaded",
        "select 'a' as videoId, 'b' as videoId",
        "select 'a' as videoId, null as videoId",
        "select 5 as id, 'x' as unknown",
        "select 'text-id' as id, null as id",
        "select 2.5 as id, x'6869' as videoTitle, x'01' as DStatus",
        "select '中文' as subject_name, 'x' || char(0) || 'y' as unit_name",
    };
    for (const char* sql : selects) {
        SCOPED_TRACE(sql);
        std::vector<DownVideoModel> fromObjects;
        for (const auto& row : base.selectAllData(sql)) fromObjects.push_back(DownVideoModel::fromJson(row));
        EXPECT_EQ(base.selectAllRecords<DownVideoModel>(sql), fromObjects);
    }
    ASSERT_TRUE(base.insertSingleData("insert into probe (name, size, n) values ('a', 1.5, 2), (null, null, null)"));
    EXPECT_EQ(base.selectAllRecords<DownVideoModel>("select name as videoId, n as DStatus from probe order by id"),
              (std::vector<DownVideoModel>{DownVideoModel::fromJson({{"videoId", "a"}, {"DStatus", 2}}), {}}));
    EXPECT_TRUE(base.selectAllRecords<DownVideoModel>("select * from nowhere").empty());
}

TEST_F(DataBaseTest, ValuesWithQuotesAreStoredAndMatchedUnchanged) {
    const std::string tricky = "O'Neil's \"test\"'); drop table probe; --";
    ASSERT_TRUE(base.insertSingleData("insert into probe (name) values (?)", {tricky}));
    const auto found = base.selectSingleData("select name from probe where name = ?", {tricky});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ((*found)["name"], tricky);
    EXPECT_EQ(base.selectAllData("select * from probe").size(), 1u);
}

TEST_F(DataBaseTest, FailedStatementsAnswerNoAndLogWithoutValues) {
    ASSERT_TRUE(base.createTable("uniq (k text primary key)"));
    ASSERT_TRUE(base.insertSingleData("insert into uniq (k) values (?)", {std::string("secret-value")}));
    EXPECT_FALSE(base.insertSingleData("insert into uniq (k) values (?)", {std::string("secret-value")}));
    EXPECT_FALSE(base.insertSingleData("insert into nowhere (k) values (?)", {std::string("x")}));
    EXPECT_FALSE(base.updateTableColumn("alter table nowhere add c integer"));
    EXPECT_TRUE(base.selectAllData("select * from nowhere").empty());
    const auto lines = logLines();
    EXPECT_GE(lines.size(), 3u);
    for (const auto& line : lines) EXPECT_EQ(line.find("secret-value"), std::string::npos) << line;
}

TEST_F(DataBaseTest, AFileThatCannotBeOpenedGivesNoEmptyOrNone) {
    fs::remove(base.getdbPath());
    fs::create_directory(base.getdbPath());  // a folder where the file should be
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
    EXPECT_EQ(row["d"].get_binary(), (std::vector<std::uint8_t>{0x00, 0xff}));
    EXPECT_TRUE(row["e"].is_null());
    EXPECT_EQ(stmt.step(), db::Statement::Step::Done);
    // A nameless parameter cannot be bound from a dictionary.
    EXPECT_TRUE(stmt.reset());
    EXPECT_FALSE(stmt.bindDictionary(Json{{"a", 1}, {"c", 2}}));
    EXPECT_FALSE(connection.prepare("select from where").valid());
}

}  // namespace data_base_test
