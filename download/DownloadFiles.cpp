#include "download/DownloadFiles.h"

#include "core/db/DownloadedVideoDao.h"
#include "platform/foundation/Sandbox.h"
#include "shell/ZRKeys.h"

namespace fs = std::filesystem;

fs::path DownloadFiles::downloadFolder() { return foundation::Sandbox::documents() / DownloadFolderName; }

bool DownloadFiles::ensureDownloadFolder() {
    std::error_code ec;
    fs::create_directories(downloadFolder(), ec);
    return fs::is_directory(downloadFolder(), ec);
}

std::optional<fs::path> DownloadFiles::videoFilePath(const std::optional<std::string>& videoId) {
    if (!videoId || !DownloadedVideoDao::isSafeVideoId(*videoId)) return std::nullopt;
    return downloadFolder() / (*videoId + ".mov");
}
