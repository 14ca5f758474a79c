#pragma once
// Stored videos for the downloaded-list screens: a downloadVideo row with or without its file,
// and a file that cannot be removed (a non-empty folder at its path).
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/db/DownloadedVideoDao.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadFiles.h"

namespace testsupport {

enum class StoredFile { Present, Missing, Unremovable };

struct StoredVideo {
    std::string id;
    std::string subject = "2";
    std::string unit = "u1";
    std::string unitName = "走进化学实验室";
    std::string grade = "九年级";
    std::int64_t orderby = 1;
    StoredFile file = StoredFile::Present;
    std::string subjectName = "化学";
};

inline void storeVideo(const StoredVideo& v) {
    DownVideoModel m;
    m.videoId = v.id;
    m.videoTitle = "第" + v.id + "讲";
    m.videoSize = "1.5M";
    m.subject_id = v.subject;
    m.subject_name = v.subjectName;
    m.unit_id = v.unit;
    m.unit_name = v.unitName;
    m.grade_name = v.grade;
    m.orderby = v.orderby;
    m.hasDownLoaded = true;
    ASSERT_TRUE(DownloadedVideoDao().insertDataForDownloadedTable(m));
    ASSERT_TRUE(DownloadFiles::ensureDownloadFolder());
    const auto path = *DownloadFiles::videoFilePath(v.id);
    if (v.file == StoredFile::Present) std::ofstream(path, std::ios::binary) << "movie";
    if (v.file == StoredFile::Unremovable) {
        std::filesystem::create_directories(path);
        std::ofstream(path / "inside", std::ios::binary) << "x";
    }
}

inline bool fileLeft(const std::string& id) {
    std::error_code ec;
    return std::filesystem::exists(*DownloadFiles::videoFilePath(id), ec);
}

inline bool rowLeft(const std::string& id) { return DownloadedVideoDao().hasDownloadedVideoWithVideoId(id); }

}  // namespace testsupport
