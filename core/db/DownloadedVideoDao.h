#pragma once
// Finished downloads: table downloadVideo, one row per video, written once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/ZRDataBase.h"
#include "core/records/DownVideoModel.h"

class DownloadedVideoDao : public ZRDataBase {
public:
    using Videos = std::vector<DownVideoModel>;

    // Stores the video's row; false when `videoId` is absent or not a safe file name, when the
    // id is already stored (the stored row stays), or on failure. Absent texts are stored as NULL.
    [[nodiscard]] bool insertDataForDownloadedTable(const DownVideoModel& model);
    // One entry per subject (`subject_id`, `subject_name` only), by `subject_id` as text; videos
    // without a subject id are left out (see the next two).
    std::optional<Videos> getDownloadedVideoSubjects();
    // The videos without a subject id, one entry per unit id (`unit_id`, "" for none, with a
    // `unit_name` and a `grade_name` of its videos), by `unit_id`; those without a unit id one
    // entry per grade name ("" for none), by `grade_name`.
    std::optional<Videos> getDownloadedVideoUnitsWithoutSubject();
    // Every video without a subject id whose unit id is `unitId`, by `orderby`; for "" (no unit),
    // those whose grade name is `gradeName` ("" for none).
    std::optional<Videos> getDownloadedVideoWithoutSubjectWithUnitid(const std::string& unitId,
                                                                     const std::string& gradeName = "");
    // One entry per unit of the subject (`unit_id`, `unit_name`, `grade_name` only), by `unit_id`.
    std::optional<Videos> getDownloadedVideoUnitWithSubjectid(const std::string& subjectId);
    // Every video of the subject, in stored order.
    std::optional<Videos> getDownloadedVideoWithSubjectid(const std::string& subjectId);
    // Every stored video, by `videoId`.
    std::optional<Videos> getDownloadedVideos();
    // Every video of the unit, by `orderby`.
    std::optional<Videos> getDownloadedVideoWithUnitid(const std::string& unitId);
    // Rows only; the screens remove the files.
    [[nodiscard]] bool delDataDownloadedVideoWithSubjectid(const std::string& subjectId);
    [[nodiscard]] bool delDataDownloadedVideoWithUnitid(const std::string& unitId);
    [[nodiscard]] bool delDataDownloadedVideoWithVideoid(const std::string& videoId);
    bool hasDownloadedVideoWithVideoId(const std::string& videoId);
    // Creates the table, or adds the later columns hasDownLoaded, DStatus and downloadSize to an
    // older one (rows kept), and indexes the columns the lists filter on; false when the table
    // cannot be made or completed.
    [[nodiscard]] bool createDownloadedVideoTable();

    // The download folder names files "<id>.mov": an id is safe when that is one file name of the
    // folder itself: not empty, not "." or "..", without "/", NUL or control characters, and at
    // most kMaxFileName bytes with ".mov".
    static bool isSafeVideoId(std::string_view videoId);
    static constexpr std::size_t kMaxFileName = 255;

private:
    std::optional<Videos> videos(std::string_view sql, const Values& values);

    unsigned checkedGeneration_ = 0;  // the connection whose table was checked; 0 for none
};
