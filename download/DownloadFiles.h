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
    // Creates the folder (and the folders above it) when missing; a symbolic link in its place is
    // removed, never followed, and a folder made there. False when it cannot.
    [[nodiscard]] static bool ensureDownloadFolder();
    // The video's file, or none when there is no id or it names no file.
    static std::optional<std::filesystem::path> videoFilePath(const std::optional<std::string>& videoId);
    // Whether videoFilePath gives a file, without making the path.
    static bool namesFile(const std::optional<std::string>& videoId);
    // Removes the video's file when there is one; true when nothing is left at its path (also
    // for an id that names no file), false when the removal failed.
    static bool removeVideoFile(const std::optional<std::string>& videoId);
};
