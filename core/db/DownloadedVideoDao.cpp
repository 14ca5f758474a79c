/*
 * Keeps one row per downloaded video in an SQLite table and lists them by subject, by unit or as a
 * whole. Inserts, lists, deletes and lookups first go through createDownloadedVideoTable, which
 * creates or completes the table and remembers the connection it did this for, so later calls on
 * that connection return early. The lists share videos(), which gives nullopt when the table
 * cannot be prepared. Rows without a subject have their own pair of queries, one that groups them
 * and one that opens a group.
 */
#include "core/db/DownloadedVideoDao.h"

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Log.h"

namespace {

constexpr const char* kDownloadTable = "downloadVideo";

// A column added here also needs an entry in kLaterColumns, or tables that already exist would
// never get it.
constexpr const char* kCreateTable =
    "downloadVideo (videoId nvarchar(150) primary key, subject_id nvarchar(50),"
    "subject_name nvarchar(50),unit_id nvarchar(50),unit_name nvarchar(50),"
    "grade_name nvarchar(50),videoTitle nvarchar(150),videoUrl nvarchar(150),"
    "videoImage nvarchar(150),videoSize nvarchar(50),orderby integer,"
    "hasDownLoaded integer,DStatus integer,downloadSize float)";

// The columns after the key, as a table made by an earlier version (the last three) or a damaged
// one may lack them.
struct LaterColumn {
    const char* name;
    const char* alter;
};
// videoId is left out on purpose: SQLite cannot add a primary key column with "alter table add",
// so a table without it is handled separately.
constexpr LaterColumn kLaterColumns[] = {
    {"subject_id", "alter table downloadVideo add subject_id nvarchar(50)"},
    {"subject_name", "alter table downloadVideo add subject_name nvarchar(50)"},
    {"unit_id", "alter table downloadVideo add unit_id nvarchar(50)"},
    {"unit_name", "alter table downloadVideo add unit_name nvarchar(50)"},
    {"grade_name", "alter table downloadVideo add grade_name nvarchar(50)"},
    {"videoTitle", "alter table downloadVideo add videoTitle nvarchar(150)"},
    {"videoUrl", "alter table downloadVideo add videoUrl nvarchar(150)"},
    {"videoImage", "alter table downloadVideo add videoImage nvarchar(150)"},
    {"videoSize", "alter table downloadVideo add videoSize nvarchar(50)"},
    {"orderby", "alter table downloadVideo add orderby integer"},
    {"hasDownLoaded", "alter table downloadVideo add hasDownLoaded integer"},
    {"DStatus", "alter table downloadVideo add DStatus integer"},
    {"downloadSize", "alter table downloadVideo add downloadSize float"},
};

// The columns the lists filter on. An index changes nothing an earlier reader of the file sees.
constexpr const char* kIndexes[] = {
    "create index if not exists downloadVideo_unit_id on downloadVideo (unit_id)",
    "create index if not exists downloadVideo_subject_id on downloadVideo (subject_id)",
};

}  // namespace

bool DownloadedVideoDao::isSafeVideoId(std::string_view videoId) {
    constexpr std::string_view kSuffix = ".mov";
    if (videoId.empty() || videoId == "." || videoId == "..") return false;
    // The suffix counts towards the file name limit, so the id itself may have at most
    // kMaxFileName - 4 bytes.
    if (videoId.size() + kSuffix.size() > kMaxFileName) return false;
    return std::none_of(videoId.begin(), videoId.end(), [](char c) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative (0xE4 is -28) and
        // would pass for control characters below 0x20. The cast keeps such ids acceptable.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7f;
    });
}

bool DownloadedVideoDao::createDownloadedVideoTable() {
    createDB();
    if (!dbQueue.isOpen()) return false;
    // Checked once per connection: the file is only changed through this class.
    if (checkedGeneration_ == connectionGeneration()) return true;
    // Three outcomes: no value means the question itself failed, false means there is no table,
    // true means its columns must be checked. A failed question must not be taken for a missing
    // table.
    const auto exists = dbQueue.tableExists(kDownloadTable);
    if (!exists) return false;
    bool make = !*exists;
    if (*exists) {
        const auto columns = dbQueue.columnNames(kDownloadTable);
        if (!columns) return false;
        const auto has = [&](std::string_view name) {
            return std::find(columns->begin(), columns->end(), name) != columns->end();
        };
        if (!has("videoId")) {
            // Rows without the key name no file: the table is set aside whole and made anew.
            const std::string aside = "downloadVideo_damaged_" + std::to_string(std::time(nullptr));
            if (!dbQueue.execute("alter table downloadVideo rename to \"" + aside + "\"")) return false;
            foundation::log("database: the download table lacks its key; set aside as " + aside);
            make = true;
        } else {
            // Existing rows stay and hold null in an added column, which is one reason the queries
            // use ifnull. If a statement fails midway, the next call reads the columns again and
            // adds only those still missing.
            for (const auto& later : kLaterColumns) {
                if (!has(later.name) && !dbQueue.execute(later.alter)) return false;
            }
        }
    }
    if (make && !createTable(kCreateTable)) return false;
    // Without an index the lists are slower, not wrong: a failure is logged and tried again on
    // the next call.
    bool indexed = true;
    // execute stands left of && so that the second index is still tried after the first one
    // failed.
    for (const char* index : kIndexes) indexed = dbQueue.execute(index) && indexed;
    // The generation is remembered only when both indexes are there; otherwise the next call goes
    // through the checks again.
    if (indexed) checkedGeneration_ = connectionGeneration();
    return true;
}

bool DownloadedVideoDao::insertDataForDownloadedTable(const DownVideoModel& model) {
    // The id is checked before the database is touched, so a refused id never creates the table or
    // a row.
    if (!model.videoId || !isSafeVideoId(*model.videoId)) return false;
    if (!createDownloadedVideoTable()) return false;
    // A plain insert: a videoId that is already stored violates the primary key and does not
    // overwrite the row. The :names are bound from the model's dictionary and have to match its
    // keys.
    return insertObjectData(
        "insert into downloadVideo (videoId, subject_id ,subject_name,unit_id,unit_name ,grade_name,videoTitle,"
        "videoUrl,videoImage,videoSize,orderby,hasDownLoaded,DStatus,downloadSize) values (:videoId,:subject_id,"
        ":subject_name,:unit_id,:unit_name,:grade_name,:videoTitle,:videoUrl,:videoImage,:videoSize,:orderby,"
        ":hasDownLoaded,:DStatus,:downloadSize)",
        withNulls(model.toDictionary(), {"subject_id", "subject_name", "unit_id", "unit_name", "grade_name",
                                         "videoTitle", "videoUrl", "videoImage", "videoSize"}));
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::videos(std::string_view sql, const Values& values) {
    if (!createDownloadedVideoTable()) return std::nullopt;
    return selectAllRecords<DownVideoModel>(sql, values);
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoSubjects() {
    // The comparison with '' also drops rows whose subject_id is null, since a comparison with
    // null is not true in SQL. A subject stored under two names appears twice.
    return videos(
        "select subject_id,subject_name from downloadVideo where subject_id <> '' "
        "group by subject_id,subject_name order by subject_id ",
        {});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoUnitsWithoutSubject() {
    // Rows with a unit form one group per unit_id; rows without one are split by grade instead.
    // Two rows of unit "7" with grades "A" and "B" give one entry, while two rows without a unit
    // and with these grades give two. max() picks one name per group and skips nulls; "order by
    // 1,3" means unit_id, then grade_name.
    return videos(
        "select ifnull(unit_id,'') as unit_id,max(unit_name) as unit_name,max(grade_name) as grade_name "
        "from downloadVideo where ifnull(subject_id,'') = '' group by ifnull(unit_id,''),"
        "case when ifnull(unit_id,'') = '' then ifnull(grade_name,'') else '' end order by 1,3",
        {});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoWithoutSubjectWithUnitid(
    const std::string& unitId, const std::string& gradeName) {
    // Mirrors the grouping above: the grade decides only when there is no unit and is otherwise
    // ignored. A row without a grade is found with an empty gradeName.
    if (unitId.empty()) {
        return videos(
            "select * from downloadVideo where ifnull(subject_id,'') = '' and ifnull(unit_id,'') = '' "
            "and ifnull(grade_name,'') = ? order by orderby, rowid",
            {gradeName});
    }
    return videos(
        "select * from downloadVideo where ifnull(subject_id,'') = '' and ifnull(unit_id,'') = ? "
        "order by orderby, rowid",
        {unitId});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoUnitWithSubjectid(
    const std::string& subjectId) {
    // Grouped by all three columns, so a unit stored with two different grade names is listed once
    // for each.
    return videos(
        "select unit_id,unit_name,grade_name from downloadVideo where subject_id = ? "
        "group by unit_id,unit_name,grade_name order by unit_id",
        {subjectId});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideos() {
    return videos("select * from downloadVideo order by videoId", {});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoWithSubjectid(
    const std::string& subjectId) {
    return videos("select * from downloadVideo where subject_id = ? order by rowid", {subjectId});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoWithUnitid(const std::string& unitId) {
    // The subject plays no part here. Rows with the same orderby are ordered by rowid, which keeps
    // the list stable.
    return videos("select * from downloadVideo where unit_id = ? order by orderby, rowid", {unitId});
}

bool DownloadedVideoDao::delDataDownloadedVideoWithSubjectid(const std::string& subjectId) {
    if (!createDownloadedVideoTable()) return false;
    // Removes rows only; no file is touched here. Rows whose subject_id is null are not matched,
    // even by an empty subjectId.
    return deleteData("delete from downloadVideo where subject_id = ?", {subjectId});
}

bool DownloadedVideoDao::delDataDownloadedVideoWithUnitid(const std::string& unitId) {
    if (!createDownloadedVideoTable()) return false;
    return deleteData("delete from downloadVideo where unit_id = ?", {unitId});
}

bool DownloadedVideoDao::delDataDownloadedVideoWithVideoid(const std::string& videoId) {
    if (!createDownloadedVideoTable()) return false;
    return deleteData("delete from downloadVideo where videoId = ?", {videoId});
}

bool DownloadedVideoDao::hasDownloadedVideoWithVideoId(const std::string& videoId) {
    // False also covers a table that could not be prepared, so it does not prove that the video
    // has no row.
    if (!createDownloadedVideoTable()) return false;
    return selectSingleData("select * from downloadVideo where videoId = ?", {videoId}).has_value();
}
