/*
 * Reads back what outlives a run of the application and puts it to two uses: a text summary with a
 * line for each store, and a list of disagreements between the records and the files on disk. Both
 * begin with recordedVideos(), which joins the database rows with the older finished list, so a
 * video counts as downloaded when either store names it. Both take the queue from the installed
 * engine and treat it as empty when there is none. A database read that fails also counts as an
 * empty list, so it shows as nothing stored and not as an error.
 */
#include "app/ConsoleStored.h"

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/UserSession.h"
#include "core/db/DownloadedVideoDao.h"
#include "core/db/SearchRecordsDao.h"
#include "core/records/DownVideoModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/DownloadOperation.h"
#include "platform/ui/ViewDump.h"
#include "shell/ZRKeys.h"
#include "video/LocalStudyHistory.h"

namespace console_stored {
namespace {

namespace fs = std::filesystem;

// A downloaded video as recorded: in the database, or in the list an earlier version kept.
struct Recorded {
    std::string videoId;
    // A float, as in the records, so a file's size has to be rounded to float before the two are
    // compared.
    float bytes = 0;
};

// Database rows come first, then the older list's entries. Nothing removes repeats: a video in
// both stores appears twice, and so can a fault found on it.
std::vector<Recorded> recordedVideos() {
    std::vector<Recorded> out;
    for (const auto& row : DownloadedVideoDao().getDownloadedVideos().value_or(DownloadedVideoDao::Videos()))
        out.push_back({row.videoId.value_or(""), row.downloadSize});
    for (const foundation::Json& entry : ZRDownloadView::storedFinishedList()) {
        // The object test has to come first, since value() of the JSON library throws on anything
        // that is not an object.
        if (!entry.is_object() || !entry.value("hasDownLoaded", false)) continue;
        const auto id = entry.find("videoId");
        const auto size = entry.find("downloadSize");
        if (id == entry.end() || !id->is_string()) continue;
        // A size that is missing or not a number becomes 0, which agrees only with an empty file.
        out.push_back({id->get<std::string>(), size != entry.end() && size->is_number() ? size->get<float>() : 0});
    }
    return out;
}

// Each word brings its own leading space, so the result goes straight after a colon: "a" and "b"
// give " a b", and an empty list adds nothing.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& word : words) out += " " + word;
    return out;
}

// The settings a student changes or the app notes once, as stored (absent: not stored).
std::string settings() {
    auto& defaults = foundation::UserDefaults::standard();
    std::string out;
    for (const char* key :
         {PlayWith3GKey, IsFirstLaunchKey, IsHideTipKey, IsTipUpdateKey, userEmailKey, feedbackIdsKey}) {
        // A key without a stored value is left out, which keeps "never set" apart from a stored
        // false, printed as KEY=false.
        if (!defaults.hasOwnValue(key)) continue;
        // dump() writes JSON, so a stored string keeps its quotes in the output.
        out += std::string(" ") + key + "=" + defaults.objectForKey(key).value_or(foundation::Json()).dump();
    }
    return out;
}

// Every heading is written even when nothing follows it, so two outputs can be compared line by
// line.
std::string describeStored() {
    std::ostringstream out;
    const std::string user = UserSession::storedUserId();
    out << "stored user: " << (user.empty() ? "none" : user) << "\n";
    const auto held = foundation::UserDefaults::standard().objectForKey(DownloadEngine::kHeldForKey);
    out << "stored queue held for: " << (held && held->is_string() ? held->get<std::string>() : "") << "\n";
    std::vector<std::string> queued, finished;
    if (const auto engine = DownloadEngine::installed()) {
        for (const DownVideoModel& record : engine->queue()) {
            const std::string id = record.videoId.value_or("");
            queued.push_back(id + (record.state() == DownloadState::Paused ? "(paused)" : ""));
        }
    }
    for (const auto& video : recordedVideos()) finished.push_back(video.videoId);
    out << "stored queue:" << joined(queued) << "\n";
    out << "stored downloaded:" << joined(finished) << "\n";
    out << "stored history:" << joined(LocalStudyHistory::videoIds()) << "\n";
    std::vector<std::string> searches;
    // Search texts are quoted because they may hold spaces, which would otherwise run into the
    // spaces between entries.
    for (const auto& record : SearchRecordsDao().getSearchRecords().value_or(std::vector<LSearchRecordsModel>()))
        searches.push_back(ui::dump::quoted(record.search_text.value_or("")));
    out << "stored searches:" << joined(searches) << "\n";
    out << "stored settings:" << settings() << "\n";
    return out.str();
}

}  // namespace

// Three passes in a fixed order: downloaded videos, queued videos, then the folder itself. The
// first two fill `owned`, which the last one needs complete, or it would report files that do have
// an owner.
std::vector<std::string> diskFaults() {
    std::vector<std::string> faults;
    std::set<std::string> owned;
    for (const auto& video : recordedVideos()) {
        // Noted before any check can skip ahead, so a video with a fault of its own is not
        // reported a second time as a file without an owner.
        owned.insert(video.videoId);
        const auto file = DownloadFiles::videoFilePath(video.videoId);
        if (!file) continue;
        std::error_code ec;
        // symlink_status does not follow links, so a link in the file's place counts as missing.
        if (!fs::is_regular_file(fs::symlink_status(*file, ec))) {
            faults.push_back("video " + video.videoId + " is downloaded, but its file is missing");
            continue;
        }
        const auto size = fs::file_size(*file, ec);
        // The file's size is rounded the way the record's was: a float holds whole numbers exactly
        // only up to 16777216, so a file of 16777217 bytes agrees with a record of 16777216. A
        // size that can't be read is passed over.
        if (!ec && static_cast<float>(size) != video.bytes)
            faults.push_back("video " + video.videoId + " is downloaded at " +
                             std::to_string(static_cast<long long>(video.bytes)) + " bytes, but its file holds " +
                             std::to_string(size));
    }
    const auto engine = DownloadEngine::installed();
    static const DownloadQueue none;
    for (const DownVideoModel& record : engine ? engine->queue() : none) {
        const std::string videoId = record.videoId.value_or("");
        owned.insert(videoId);
        // A paused video's record tells what its partial file holds (none: nothing) once no
        // transfer of it runs.
        const auto file = DownloadFiles::videoFilePath(videoId);
        if (!file || record.hasDownLoaded || record.state() != DownloadState::Paused ||
            engine->internalState().transferForVideoId(videoId))
            continue;
        std::error_code ec;
        const auto held = fs::file_size(net::DownloadOperation::temporaryPathFor(*file), ec);
        // A partial file that is missing or unreadable counts as 0 bytes: a video paused at 0
        // without a file agrees, one paused at 5000 without a file is reported.
        const float bytes = ec ? 0.0F : static_cast<float>(held);
        if (bytes != record.downloadSize)
            faults.push_back("video " + videoId + " is paused at " +
                             std::to_string(static_cast<long long>(record.downloadSize)) +
                             " bytes, but its partial file holds " + std::to_string(static_cast<long long>(bytes)));
    }
    std::error_code ec;
    // With the error code given, a folder that can't be opened yields an empty range, so a missing
    // folder adds no faults.
    for (const auto& entry : fs::directory_iterator(DownloadFiles::downloadFolder(), ec)) {
        const fs::path file = entry.path();
        const std::string videoId = file.stem().string();
        // The name must lead back to this very path: the stem is taken as a video id and its path
        // compared with the entry's. Other files in the folder are ignored.
        if (file.extension() != ".mov" || DownloadFiles::videoFilePath(videoId) != file || owned.count(videoId))
            continue;
        // Directory order is unspecified, so these faults may come in a different order from one
        // run to the next.
        faults.push_back("the file " + file.filename().string() + " belongs to no downloaded or queued video");
    }
    return faults;
}

// Built on the first call and kept for the life of the process, so callers may hold on to the
// reference.
const std::vector<ConsoleCommand>& commands() {
    static const std::vector<ConsoleCommand> table = {
        {"stored", "",
         "what the device keeps across a start, one line each: the signed-in user (`stored user: ID` or `none`), "
         "the account a signed-out queue is held for, the download queue's videos in order (a paused one marked "
         "`(paused)`), the downloaded videos, the study history kept signed out, the search history (newest first) "
         "and the settings stored (`KEY=VALUE`)",
         [](AppConsole& c, const std::string&) {
             c.print(describeStored());
             return true;
         }},
    };
    return table;
}

}  // namespace console_stored
