// The data-access classes against the bare sqlite3 API running the same statements on one
// connection, each statement prepared once, with the same indexes: what SQLite itself needs for
// the work, so that the ratio is the classes' own cost. Both sides run in turns within one
// iteration on the same (or a fresh) file and report dao_to_bare, their time ratio; the walk also
// reports the median and range of its per-pair ratios.
//
// The file lives in a fresh folder under /dev/shm when there is one (VELLORA_BENCH_DIR overrides),
// so that the layer's own cost is measured rather than the disk's flushes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchHome.h"
#include "core/db/DownloadedVideoDao.h"
#include "core/db/SearchRecordsDao.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSearches = 10000;
constexpr int kVideos = 5000;

std::string dbPath() {
    static BenchHome bench;
    return (foundation::Sandbox::documents() / "VlrLocalDB.db").string();
}

void freshFile() {
    std::error_code ec;
    fs::remove(dbPath(), ec);
}

// ---- The bare side: one connection for the file's life, each statement prepared once and reset
// after each use, the same statements and bindings as the data-access classes, the same indexes.

class Bare {
public:
    Bare() {
        if (sqlite3_open_v2(dbPath().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Bare() {
        for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    // The statement of `sql`, prepared on first use; null when it does not prepare.
    sqlite3_stmt* statement(const char* sql) {
        for (auto& [text, stmt] : kept_)
            if (text == sql) return stmt;
        sqlite3_stmt* stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return nullptr;
        kept_.emplace_back(sql, stmt);
        return stmt;
    }
    // Steps `sql` to its end with no values.
    bool run(const char* sql) {
        sqlite3_stmt* stmt = statement(sql);
        if (!stmt) return false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> kept_;
};

std::string columnText(sqlite3_stmt* stmt, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
}

std::optional<std::string> optionalText(sqlite3_stmt* stmt, int i) {
    if (sqlite3_column_type(stmt, i) == SQLITE_NULL) return std::nullopt;
    return columnText(stmt, i);
}

const char* const kSearchTable =
    "create table if not exists searchRecord (search_id integer primary key autoincrement,"
    "search_text nvarchar(150)) ";
const char* const kSearchInsert = "insert into searchRecord (search_text) values (?)";
const char* const kSearchHistory =
    "select search_text from searchRecord group by search_text order by max(search_id) desc limit ?";

// As the data-access class: the table statement, then the insert.
bool bareSearchInsert(Bare& bare, const std::string& text) {
    if (!bare.run(kSearchTable)) return false;
    sqlite3_stmt* stmt = bare.statement(kSearchInsert);
    if (!stmt) return false;
    const bool ok =
        sqlite3_bind_text64(stmt, 1, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    return ok;
}

std::vector<LSearchRecordsModel> bareSearchHistory(Bare& bare) {
    std::vector<LSearchRecordsModel> out;
    if (!bare.run(kSearchTable)) return out;
    sqlite3_stmt* stmt = bare.statement(kSearchHistory);
    if (stmt && sqlite3_bind_int64(stmt, 1, 10) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            LSearchRecordsModel m;
            m.search_text = optionalText(stmt, 0);
            out.push_back(std::move(m));
        }
    }
    if (stmt) sqlite3_reset(stmt);
    return out;
}

const char* const kVideoTable =
    "create table if not exists downloadVideo (videoId nvarchar(150) primary key, subject_id nvarchar(50),"
    "subject_name nvarchar(50),unit_id nvarchar(50),unit_name nvarchar(50),grade_name nvarchar(50),"
    "videoTitle nvarchar(150),videoUrl nvarchar(150),videoImage nvarchar(150),videoSize nvarchar(50),"
    "orderby integer,hasDownLoaded integer,DStatus integer,downloadSize float) ";
const char* const kVideoIndexes[] = {
    "create index if not exists downloadVideo_unit_id on downloadVideo (unit_id)",
    "create index if not exists downloadVideo_subject_id on downloadVideo (subject_id)",
};
const char* const kVideoInsert =
    "insert into downloadVideo (videoId, subject_id ,subject_name,unit_id,unit_name ,grade_name,videoTitle,"
    "videoUrl,videoImage,videoSize,orderby,hasDownLoaded,DStatus,downloadSize) values (:videoId,:subject_id,"
    ":subject_name,:unit_id,:unit_name,:grade_name,:videoTitle,:videoUrl,:videoImage,:videoSize,:orderby,"
    ":hasDownLoaded,:DStatus,:downloadSize)";

// The table and its indexes, once for the connection as the data-access class makes them.
bool bareVideoTable(Bare& bare) {
    bool ok = bare.run(kVideoTable);
    for (const char* index : kVideoIndexes) ok = bare.run(index) && ok;
    return ok;
}

void bindOptional(sqlite3_stmt* stmt, int i, const std::optional<std::string>& text) {
    if (text) {
        sqlite3_bind_text64(stmt, i, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        sqlite3_bind_null(stmt, i);
    }
}

bool bareVideoInsert(Bare& bare, const DownVideoModel& m) {
    sqlite3_stmt* stmt = bare.statement(kVideoInsert);
    if (!stmt) return false;
    bindOptional(stmt, 1, m.videoId);
    bindOptional(stmt, 2, m.subject_id);
    bindOptional(stmt, 3, m.subject_name);
    bindOptional(stmt, 4, m.unit_id);
    bindOptional(stmt, 5, m.unit_name);
    bindOptional(stmt, 6, m.grade_name);
    bindOptional(stmt, 7, m.videoTitle);
    bindOptional(stmt, 8, m.videoUrl);
    bindOptional(stmt, 9, m.videoImage);
    bindOptional(stmt, 10, m.videoSize);
    sqlite3_bind_int64(stmt, 11, m.orderby);
    sqlite3_bind_int(stmt, 12, m.hasDownLoaded ? 1 : 0);
    sqlite3_bind_int(stmt, 13, m.DStatus);
    sqlite3_bind_double(stmt, 14, m.downloadSize);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    return ok;
}

// Runs a query with one text value and makes one record per row with `read`.
template <class Read>
std::vector<DownVideoModel> bareVideoQuery(Bare& bare, const char* sql, const std::string* value, Read read) {
    std::vector<DownVideoModel> out;
    sqlite3_stmt* stmt = bare.statement(sql);
    if (!stmt) return out;
    if (!value ||
        sqlite3_bind_text64(stmt, 1, value->data(), value->size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            DownVideoModel m;
            read(stmt, m);
            out.push_back(std::move(m));
        }
    }
    sqlite3_reset(stmt);
    return out;
}

void readWholeRow(sqlite3_stmt* s, DownVideoModel& m) {
    m.videoId = optionalText(s, 0);
    m.subject_id = optionalText(s, 1);
    m.subject_name = optionalText(s, 2);
    m.unit_id = optionalText(s, 3);
    m.unit_name = optionalText(s, 4);
    m.grade_name = optionalText(s, 5);
    m.videoTitle = optionalText(s, 6);
    m.videoUrl = optionalText(s, 7);
    m.videoImage = optionalText(s, 8);
    m.videoSize = optionalText(s, 9);
    m.orderby = sqlite3_column_int64(s, 10);
    m.hasDownLoaded = sqlite3_column_int64(s, 11) != 0;
    m.DStatus = sqlite3_column_int(s, 12);
    m.downloadSize = static_cast<float>(sqlite3_column_double(s, 13));
}

// Subjects, the units of each subject, the videos of each unit: the offline screens' walk.
std::size_t bareWalk(Bare& bare) {
    std::size_t videos = 0;
    const auto subjects = bareVideoQuery(
        bare, "select subject_id,subject_name from downloadVideo group by subject_id,subject_name order by subject_id ",
        nullptr, [](sqlite3_stmt* s, DownVideoModel& m) {
            m.subject_id = optionalText(s, 0);
            m.subject_name = optionalText(s, 1);
        });
    for (const auto& subject : subjects) {
        const std::string subjectId = subject.subject_id.value_or("");
        const auto units = bareVideoQuery(bare,
                                          "select unit_id,unit_name,grade_name from downloadVideo where subject_id = ? "
                                          "group by unit_id,unit_name,grade_name order by unit_id",
                                          &subjectId, [](sqlite3_stmt* s, DownVideoModel& m) {
                                              m.unit_id = optionalText(s, 0);
                                              m.unit_name = optionalText(s, 1);
                                              m.grade_name = optionalText(s, 2);
                                          });
        for (const auto& unit : units) {
            const std::string unitId = unit.unit_id.value_or("");
            videos += bareVideoQuery(bare, "select * from downloadVideo where unit_id = ? order by orderby, rowid",
                                     &unitId, readWholeRow)
                          .size();
        }
    }
    return videos;
}

// The same walk through the data-access class, as a screen makes it: in one turn of the main loop.
std::size_t daoWalk(DownloadedVideoDao& dao) {
    std::size_t videos = 0;
    auto& loop = foundation::RunLoop::main();
    loop.post([&] {
        for (const auto& subject : dao.getDownloadedVideoSubjects().value_or(DownloadedVideoDao::Videos{}))
            for (const auto& unit : dao.getDownloadedVideoUnitWithSubjectid(subject.subject_id.value_or(""))
                                        .value_or(DownloadedVideoDao::Videos{}))
                videos += dao.getDownloadedVideoWithUnitid(unit.unit_id.value_or(""))
                              .value_or(DownloadedVideoDao::Videos{})
                              .size();
    });
    loop.runUntilIdle();
    return videos;
}

DownVideoModel nthVideo(int n) {
    const std::string tag = std::to_string(n);
    DownVideoModel m;
    m.videoId = "video-" + tag;
    m.videoTitle = "第" + std::to_string(n % 12) + "课 分子和原子 " + tag;
    m.videoUrl = "http://cdn.example.com/videos/" + tag + ".mp4";
    m.videoImage = "http://img.example.com/videos/" + tag + ".jpg";
    m.videoSize = "12.5M";
    m.DStatus = 0;
    m.downloadSize = 13107200.0f;
    m.subject_id = std::to_string(n % 5);
    m.subject_name = "化学 " + std::to_string(n % 5);
    m.grade_name = "九年级上册";
    m.unit_id = "unit-" + std::to_string(n % 100);
    m.unit_name = "第" + std::to_string(n % 100) + "单元";
    m.orderby = n / 100;
    return m;
}

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void report(benchmark::State& state, const char* what, Clock::duration dao, Clock::duration bare) {
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(what) + "_dao_ms"] = millis(dao) / n;
    state.counters[std::string(what) + "_bare_ms"] = millis(bare) / n;
    state.counters[std::string(what) + "_dao_to_bare"] = millis(dao) / millis(bare);
}

std::string searchText(int i) { return "搜索 " + std::to_string(i % 1000); }

void BM_SearchHistory(benchmark::State& state) {
    Clock::duration dao{}, bare{};
    const auto runDao = [&] {
        freshFile();
        const auto t0 = Clock::now();
        SearchRecordsDao records;
        for (int i = 0; i < kSearches; ++i)
            if (!records.insertDataForSearchRecordsTable(searchText(i))) state.SkipWithError("dao insert failed");
        if (records.getSearchRecords().value_or(std::vector<LSearchRecordsModel>{}).size() != 10)
            state.SkipWithError("dao history");
        dao += Clock::now() - t0;
    };
    const auto runBare = [&] {
        freshFile();
        const auto t0 = Clock::now();
        Bare connection;
        for (int i = 0; i < kSearches; ++i)
            if (!bareSearchInsert(connection, searchText(i))) state.SkipWithError("bare insert failed");
        if (bareSearchHistory(connection).size() != 10) state.SkipWithError("bare history");
        bare += Clock::now() - t0;
    };
    // Each side goes first in turn, so neither always meets the warmer cache.
    bool daoFirst = true;
    for (auto _ : state) {
        if (daoFirst) {
            runDao();
            runBare();
        } else {
            runBare();
            runDao();
        }
        daoFirst = !daoFirst;
    }
    report(state, "search", dao, bare);
}

// 5,000 videos stored one call each.
void BM_DownloadedInsert(benchmark::State& state) {
    Clock::duration dao{}, bare{};
    const auto runDao = [&] {
        freshFile();
        DownloadedVideoDao videos;
        const auto t0 = Clock::now();
        for (int i = 0; i < kVideos; ++i)
            if (!videos.insertDataForDownloadedTable(nthVideo(i))) state.SkipWithError("dao insert failed");
        dao += Clock::now() - t0;
    };
    const auto runBare = [&] {
        freshFile();
        const auto t0 = Clock::now();
        Bare connection;
        if (!bareVideoTable(connection)) state.SkipWithError("bare table failed");
        for (int i = 0; i < kVideos; ++i)
            if (!bareVideoInsert(connection, nthVideo(i))) state.SkipWithError("bare insert failed");
        bare += Clock::now() - t0;
    };
    bool daoFirst = true;
    for (auto _ : state) {
        if (daoFirst) {
            runDao();
            runBare();
        } else {
            runBare();
            runDao();
        }
        daoFirst = !daoFirst;
    }
    report(state, "insert", dao, bare);
}

// The stored videos (1,000 or 5,000, in 5 subjects of 20 units each) grouped by subject and unit:
// the offline screens' walk over subjects, the units of each subject and the videos of each unit
// (106 queries), both sides on the same file.
void BM_DownloadedGroups(benchmark::State& state) {
    const auto stored = static_cast<std::size_t>(state.range(0));
    foundation::RunLoop::main().resetVirtual();
    freshFile();
    {
        DownloadedVideoDao videos;
        for (int i = 0; i < static_cast<int>(stored); ++i)
            if (!videos.insertDataForDownloadedTable(nthVideo(i))) state.SkipWithError("fill failed");
    }
    Clock::duration dao{}, bare{};
    DownloadedVideoDao videos;
    Bare connection;
    // Each side's connection opened and its statements prepared before the first round.
    if (daoWalk(videos) != stored || bareWalk(connection) != stored) state.SkipWithError("first walk");
    std::vector<double> ratios;
    bool daoFirst = true;
    for (auto _ : state) {
        Clock::duration pair[2]{};
        for (int side = 0; side < 2; ++side) {
            const auto t0 = Clock::now();
            if ((side == 0) == daoFirst) {
                if (daoWalk(videos) != stored) state.SkipWithError("dao walk");
                pair[0] = Clock::now() - t0;
            } else {
                if (bareWalk(connection) != stored) state.SkipWithError("bare walk");
                pair[1] = Clock::now() - t0;
            }
        }
        dao += pair[0];
        bare += pair[1];
        ratios.push_back(millis(pair[0]) / millis(pair[1]));
        daoFirst = !daoFirst;
    }
    report(state, "group", dao, bare);
    std::sort(ratios.begin(), ratios.end());
    state.counters["group_ratio_median"] = ratios[ratios.size() / 2];
    state.counters["group_ratio_min"] = ratios.front();
    state.counters["group_ratio_max"] = ratios.back();
}

}  // namespace

BENCHMARK(BM_SearchHistory)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_DownloadedInsert)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_DownloadedGroups)->Arg(1000)->Arg(kVideos)->Unit(benchmark::kMillisecond)->Iterations(40);
