#include "download/DownloadQueue.h"

#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

DownloadQueue DownloadQueue::load() {
    DownloadQueue queue;
    // Read in place: the stored array is not copied on its way to the records.
    foundation::UserDefaults::standard().readObjectForKey(
        kStorageKey, [&queue](const foundation::Json& stored) { queue = fromJson(stored); });
    return queue;
}

DownloadQueue DownloadQueue::fromJson(const foundation::Json& array) {
    DownloadQueue queue;
    if (!array.is_array()) return queue;
    queue.records_.reserve(array.size());
    std::unordered_set<std::string> seen;
    for (const auto& entry : array) {
        DownVideoModel record = DownVideoModel::fromJson(entry);
        const std::string id = record.videoId.value_or("");
        if (!id.empty() && !seen.insert(id).second) {
            foundation::log("download queue: a second record of the video " + id + " dropped");
            continue;
        }
        queue.records_.push_back(std::make_shared<const DownVideoModel>(std::move(record)));
    }
    return queue;
}

foundation::Json DownloadQueue::storedJson() {
    foundation::Json value = foundation::UserDefaults::standard().arrayForKey(kStorageKey);
    return value.is_array() ? value : foundation::Json::array();
}

foundation::Json DownloadQueue::toJson() const {
    foundation::Json array = foundation::Json::array();
    for (const auto& record : records_) array.push_back(record->toDictionary());
    return array;
}

void DownloadQueue::save() const {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.removeObjectForKey(kStorageKey);
    if (records_.empty()) return;
    // The records' JSON is made by the store's writer, off this thread, from a copy of the queue.
    defaults.setObjectMadeBy(kStorageKey, [copy = *this] { return copy.toJson(); });
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}

void DownloadQueue::removeStored() { foundation::UserDefaults::standard().removeObjectForKey(kStorageKey); }

DownVideoModel DownloadQueue::whole(const DownVideoModel& record) {
    return DownVideoModel::fromJson(record.toFullDictionary());
}

std::ptrdiff_t DownloadQueue::indexOf(const std::string& videoId) const {
    if (videoId.empty()) return -1;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i]->videoId == videoId) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

std::optional<DownVideoModel> DownloadQueue::find(const std::string& videoId) const {
    const std::ptrdiff_t at = indexOf(videoId);
    if (at < 0) return std::nullopt;
    return *records_[static_cast<std::size_t>(at)];
}

std::optional<DownVideoModel> DownloadQueue::firstIn(DownloadState state) const {
    for (const auto& record : records_) {
        if (record->state() == state) return *record;
    }
    return std::nullopt;
}

bool DownloadQueue::update(const DownVideoModel& record, std::ptrdiff_t row) {
    const std::string id = record.videoId.value_or("");
    const std::ptrdiff_t at =
        holds(row) && !id.empty() && records_[static_cast<std::size_t>(row)]->videoId == id ? row : indexOf(id);
    if (at < 0) return false;
    put(at, record);
    return true;
}

bool DownloadQueue::setState(const std::string& videoId, DownloadState state) {
    const std::ptrdiff_t at = indexOf(videoId);
    if (at < 0) return false;
    DownVideoModel changed = *records_[static_cast<std::size_t>(at)];
    changed.setState(state);
    put(at, changed);
    return true;
}

bool DownloadQueue::setDownloadSize(const std::string& videoId, float bytes) {
    const std::ptrdiff_t at = indexOf(videoId);
    if (at < 0) return false;
    DownVideoModel changed = *records_[static_cast<std::size_t>(at)];
    changed.downloadSize = bytes;
    put(at, changed);
    return true;
}

bool DownloadQueue::remove(const std::string& videoId) {
    const std::ptrdiff_t at = indexOf(videoId);
    if (at < 0) return false;
    removeAt(at);
    return true;
}

void DownloadQueue::replaceAt(std::ptrdiff_t row, const DownVideoModel& record) {
    if (holds(row)) put(row, record);
}

void DownloadQueue::removeAt(std::ptrdiff_t row) {
    if (holds(row)) records_.erase(records_.begin() + row);
}

bool DownloadQueue::operator==(const DownloadQueue& other) const {
    if (records_.size() != other.records_.size()) return false;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (records_[i] != other.records_[i] && *records_[i] != *other.records_[i]) return false;
    }
    return true;
}

std::optional<DownVideoModel> DownloadQueue::findByRowElseStored(const DownloadQueue& rows, std::ptrdiff_t row,
                                                                 const std::string& videoId) {
    if (rows.holds(row) && !videoId.empty() && rows[static_cast<std::size_t>(row)].videoId == videoId) {
        return rows[static_cast<std::size_t>(row)];
    }
    return load().find(videoId);
}
