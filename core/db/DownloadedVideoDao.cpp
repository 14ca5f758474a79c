#include "core/db/DownloadedVideoDao.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kDownloadTable = "downloadVideo";

struct LaterColumn {
    const char* name;
    const char* alter;
};
constexpr LaterColumn kLaterColumns[] = {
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
    if (videoId.size() + kSuffix.size() > kMaxFileName) return false;
    return std::none_of(videoId.begin(), videoId.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7f;
    });
}

bool DownloadedVideoDao::createDownloadedVideoTable() {
    createDB();
    if (!dbQueue.isOpen()) return false;
    // Checked once per connection: the file is only changed through this class.
    if (checkedGeneration_ == connectionGeneration()) return true;
    const auto exists = dbQueue.tableExists(kDownloadTable);
    if (!exists) return false;
    if (*exists) {
        const auto columns = dbQueue.columnNames(kDownloadTable);
        if (!columns) return false;
        for (const auto& later : kLaterColumns) {
            if (std::find(columns->begin(), columns->end(), later.name) != columns->end()) continue;
            if (!dbQueue.execute(later.alter)) return false;
        }
    } else if (!createTable("downloadVideo (videoId nvarchar(150) primary key, subject_id nvarchar(50),"
                            "subject_name nvarchar(50),unit_id nvarchar(50),unit_name nvarchar(50),"
                            "grade_name nvarchar(50),videoTitle nvarchar(150),videoUrl nvarchar(150),"
                            "videoImage nvarchar(150),videoSize nvarchar(50),orderby integer,"
                            "hasDownLoaded integer,DStatus integer,downloadSize float)")) {
        return false;
    }
    // Without an index the lists are slower, not wrong: a failure is logged and tried again on
    // the next call.
    bool indexed = true;
    for (const char* index : kIndexes) indexed = dbQueue.execute(index) && indexed;
    if (indexed) checkedGeneration_ = connectionGeneration();
    return true;
}

bool DownloadedVideoDao::insertDataForDownloadedTable(const DownVideoModel& model) {
    if (!model.videoId || !isSafeVideoId(*model.videoId)) return false;
    if (!createDownloadedVideoTable()) return false;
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
    return videos(
        "select subject_id,subject_name from downloadVideo where subject_id <> '' "
        "group by subject_id,subject_name order by subject_id ",
        {});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoUnitsWithoutSubject() {
    return videos(
        "select ifnull(unit_id,'') as unit_id,max(unit_name) as unit_name,max(grade_name) as grade_name "
        "from downloadVideo where ifnull(subject_id,'') = '' group by ifnull(unit_id,'') order by 1",
        {});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoWithoutSubjectWithUnitid(
    const std::string& unitId) {
    return videos(
        "select * from downloadVideo where ifnull(subject_id,'') = '' and ifnull(unit_id,'') = ? "
        "order by orderby, rowid",
        {unitId});
}

std::optional<DownloadedVideoDao::Videos> DownloadedVideoDao::getDownloadedVideoUnitWithSubjectid(
    const std::string& subjectId) {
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
    return videos("select * from downloadVideo where unit_id = ? order by orderby, rowid", {unitId});
}

bool DownloadedVideoDao::delDataDownloadedVideoWithSubjectid(const std::string& subjectId) {
    if (!createDownloadedVideoTable()) return false;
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
    if (!createDownloadedVideoTable()) return false;
    return selectSingleData("select * from downloadVideo where videoId = ?", {videoId}).has_value();
}
