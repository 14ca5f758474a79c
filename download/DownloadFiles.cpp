/*
 * Maps a video id to its file under the download folder and deletes that file; removal goes
 * through the same id check as lookup, so a refused id touches nothing on disk.
 */
#include "download/DownloadFiles.h"

#include "core/db/DownloadedVideoDao.h"
#include "platform/foundation/Sandbox.h"
#include "shell/ZRKeys.h"

namespace fs = std::filesystem;

fs::path DownloadFiles::downloadFolder() { return foundation::Sandbox::documents() / DownloadFolderName; }

bool DownloadFiles::ensureDownloadFolder() { return foundation::Sandbox::createOwnFolder(downloadFolder()); }

bool DownloadFiles::namesFile(const std::optional<std::string>& videoId) {
    return videoId && DownloadedVideoDao::isSafeVideoId(*videoId);
}

std::optional<fs::path> DownloadFiles::videoFilePath(const std::optional<std::string>& videoId) {
    if (!namesFile(videoId)) return std::nullopt;
    return downloadFolder() / (*videoId + ".mov");
}

bool DownloadFiles::removeVideoFile(const std::optional<std::string>& videoId) {
    const auto path = videoFilePath(videoId);
    if (!path) return true;
    std::error_code ec;
    // Looks at the entry itself, not through a link: a link whose target is gone still counts as
    // present and is removed.
    if (fs::exists(fs::symlink_status(*path, ec))) fs::remove(*path, ec);
    return !fs::exists(fs::symlink_status(*path, ec));
}
