#pragma once
// The videos watched while nobody is signed in, kept in the user defaults as two parallel arrays,
// oldest first, one entry per video_id: LocalStudyHistoryEntityKey holds each video's fields by
// name, LocalStudyHistoryVideoIdKey the same entries' video_ids. Every change is written out at
// once. This is the only reader and writer of those two keys.
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"

class LocalStudyHistory {
public:
    // The stored entries as records, oldest first (entries that are not dictionaries are skipped).
    static std::vector<VideoEntity> entities();
    // The stored id array (texts only); empty when nothing is stored.
    static std::vector<std::string> videoIds();
    // Whether an id array is stored at all (an empty stored array counts).
    static bool hasStoredVideoIds();

    // Appends the video unless its video_id is already listed; the first entry creates both arrays.
    // When the two arrays differ in length the id array is first made again from the entries (and
    // stored even when the video is listed). False when listed already or when the video has no
    // video_id.
    static bool append(const VideoEntity& entity);
    // Whether an entry has this video_id.
    static bool contains(const std::string& videoId);
    // Removes every entry of `videoId` from both arrays, each checked on its own, and stores both
    // back. False when neither array held it.
    static bool remove(const std::string& videoId);
    // Removes both keys.
    static void clear();
};
