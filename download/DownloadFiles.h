#pragma once
// Where downloaded videos live: Documents/DownloadFolder, one "<videoId>.mov" per video. Every
// reader, writer and deleter of video files takes its path from here: an id that could leave the
// folder ("/", "..", anything DownloadedVideoDao::isSafeVideoId refuses) names no file.
#include <filesystem>
#include <optional>
#include <string>

class DownloadFiles {
public:
    static std::filesystem::path downloadFolder();
    // Creates the folder (and the folders above it) when missing; false when it cannot.
    static bool ensureDownloadFolder();
    // The video's file, or none when there is no id or it names no file.
    static std::optional<std::filesystem::path> videoFilePath(const std::optional<std::string>& videoId);
};
