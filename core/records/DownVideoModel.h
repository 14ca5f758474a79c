#pragma once
// One queued or downloaded video; also a row of the downloaded-videos table.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

// A queued video's state, stored in DStatus as these numbers. Finished is only shown (a record
// whose file is complete), never stored.
enum class DownloadState : std::int32_t { Finished = -1, Downloading = 0, Waiting = 1, Paused = 2 };

// The state's name as the console prints it; none for a number that names no state.
constexpr const char* downloadStateName(DownloadState state) {
    switch (state) {
    case DownloadState::Finished: return "finished";
    case DownloadState::Downloading: return "downloading";
    case DownloadState::Waiting: return "waiting";
    case DownloadState::Paused: return "paused";
    }
    return nullptr;
}

struct DownVideoModel : ZRRecord<DownVideoModel> {
    std::optional<std::string> videoTitle;
    std::optional<std::string> videoId;  // the file in the download folder is this id with ".mov"
    std::optional<std::string> videoUrl;
    std::optional<std::string> videoImage;
    std::optional<std::string> videoSize;  // "%.1fM" megabytes
    std::int32_t DStatus = 0;              // a DownloadState as its number
    bool hasDownLoaded = false;
    float downloadSize = 0;  // bytes downloaded so far
    std::optional<std::string> subject_id;
    std::optional<std::string> subject_name;
    std::optional<std::string> grade_name;
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_name;
    std::int64_t orderby = 0;

    DownloadState state() const { return static_cast<DownloadState>(DStatus); }
    // The catalogue fields (subject, grade, unit, place in the unit) of a record that names them
    // alike: a video of a list, an address reply, a downloaded video's info.
    template <class Source>
    void takeCatalogue(const Source& from) {
        subject_id = from.subject_id;
        subject_name = from.subject_name;
        grade_name = from.grade_name;
        unit_id = from.unit_id;
        unit_name = from.unit_name;
        orderby = from.orderby;
    }
    // The catalogue fields this record lacks (absent or empty), from `from`; the fields it has are
    // kept. A subject's name is taken only with its id or for the same id, and the unit's name,
    // the grade and the place in the unit (an orderby of 0 lacks one) only for the same unit.
    template <class Source>
    void fillMissingCatalogue(const Source& from) {
        const auto lacks = [](const std::optional<std::string>& field) { return !field || field->empty(); };
        const auto fill = [&](std::optional<std::string>& field, const std::optional<std::string>& value) {
            if (lacks(field) && !lacks(value)) field = value;
        };
        fill(subject_id, from.subject_id);
        if (subject_id == from.subject_id) fill(subject_name, from.subject_name);
        fill(unit_id, from.unit_id);
        if (unit_id != from.unit_id) return;
        fill(unit_name, from.unit_name);
        fill(grade_name, from.grade_name);
        if (orderby == 0) orderby = from.orderby;
    }
    void setState(DownloadState state) { DStatus = static_cast<std::int32_t>(state); }

    static const records::RecordClass& recordClass();
    bool operator==(const DownVideoModel&) const = default;
};
