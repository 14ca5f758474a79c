/*
 * Stores a watch list as two JSON arrays matched by index, one of whole entries and one of ids.
 * The functions keep nothing in memory between calls: each change loads both arrays, edits the
 * copies, sets both keys again and then synchronizes. Appending tests the id array for duplicates,
 * while removal filters each array by itself, so it also works when the two have drifted apart.
 * The readers skip elements of the wrong type instead of failing.
 */
#include "video/LocalStudyHistory.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"
#include "shell/ZRKeys.h"

namespace {

foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }

// A missing or non-array value reads as an empty array, so callers can loop over it and push to it
// without a check.
foundation::Json storedList(const char* key) {
    auto value = defaults().arrayForKey(key);
    return value.is_array() ? value : foundation::Json::array();
}

// The type test has to come first: get<std::string>() throws on a JSON value that is not a string.
bool sameId(const foundation::Json& value, const std::string& videoId) {
    return value.is_string() && value.get<std::string>() == videoId;
}

}  // namespace

std::vector<VideoEntity> LocalStudyHistory::entities() {
    std::vector<VideoEntity> list;
    for (const auto& item : storedList(LocalStudyHistoryEntityKey))
        if (auto entity = VideoEntity::fromJsonObject(item)) list.push_back(std::move(*entity));
    return list;
}

std::vector<std::string> LocalStudyHistory::videoIds() {
    std::vector<std::string> ids;
    // Skipped elements make the result shorter than the stored array, so an index here need not
    // match an index in the entries. The "" placeholders that append writes are strings and stay
    // in.
    for (const auto& item : storedList(LocalStudyHistoryVideoIdKey))
        if (item.is_string()) ids.push_back(item.get<std::string>());
    return ids;
}

bool LocalStudyHistory::hasStoredVideoIds() { return defaults().arrayForKey(LocalStudyHistoryVideoIdKey).is_array(); }

bool LocalStudyHistory::append(const VideoEntity& entity) {
    if (!entity.video_id || entity.video_id->empty()) return false;
    auto list = storedList(LocalStudyHistoryEntityKey);
    auto ids = storedList(LocalStudyHistoryVideoIdKey);
    // Lists of different lengths are no longer parallel: the ids are made again from the entries.
    const bool rebuilt = ids.size() != list.size();
    if (rebuilt) {
        ids = foundation::Json::array();
        for (const auto& item : list) {
            const bool hasId = item.is_object() && item.contains("video_id") && item["video_id"].is_string();
            // An entry without a text id gets "" to hold its place: entries A, none, C give "A",
            // "", "C", so index 2 still belongs to C. The placeholder cannot match the id being
            // appended, which is known not to be empty.
            ids.push_back(hasId ? item["video_id"] : foundation::Json(""));
        }
    }
    const auto& videoId = *entity.video_id;
    if (std::any_of(ids.begin(), ids.end(), [&](const foundation::Json& id) { return sameId(id, videoId); })) {
        // This path returns before the common write below, so rebuilt ids have to be stored here.
        if (rebuilt) {
            defaults().setObject(LocalStudyHistoryVideoIdKey, ids);
            (void)defaults().synchronize();  // the store logs a failed write and retries it
        }
        return false;
    }
    list.push_back(entity.toFullDictionary());
    ids.push_back(videoId);
    defaults().setObject(LocalStudyHistoryEntityKey, list);
    defaults().setObject(LocalStudyHistoryVideoIdKey, ids);
    (void)defaults().synchronize();  // the store logs a failed write and retries it
    return true;
}

bool LocalStudyHistory::contains(const std::string& videoId) {
    const auto list = entities();
    // Looks at the entries, not the id array. An entity whose video_id is unset compares unequal
    // to any string.
    return std::any_of(list.begin(), list.end(), [&](const VideoEntity& e) { return e.video_id == videoId; });
}

bool LocalStudyHistory::remove(const std::string& videoId) {
    auto list = storedList(LocalStudyHistoryEntityKey);
    auto ids = storedList(LocalStudyHistoryVideoIdKey);
    // Sizes from before the erase are the only record of whether anything matched.
    const auto listSize = list.size();
    const auto idsSize = ids.size();
    // remove_if keeps the remaining elements in their order, so the list stays oldest first.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const foundation::Json& item) {
                                  return item.is_object() && item.contains("video_id") &&
                                         sameId(item["video_id"], videoId);
                              }),
               list.end());
    ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const foundation::Json& id) { return sameId(id, videoId); }),
              ids.end());
    if (list.size() == listSize && ids.size() == idsSize) return false;
    defaults().setObject(LocalStudyHistoryEntityKey, list);
    defaults().setObject(LocalStudyHistoryVideoIdKey, ids);
    (void)defaults().synchronize();  // the store logs a failed write and retries it
    return true;
}

void LocalStudyHistory::clear() {
    defaults().removeObjectForKey(LocalStudyHistoryEntityKey);
    defaults().removeObjectForKey(LocalStudyHistoryVideoIdKey);
    (void)defaults().synchronize();  // the store logs a failed write and retries it
}
