/*
 * Keeps an ordered list of shared, constant records beside a hash index from video id to row, and
 * moves the list to and from JSON in the user defaults. Loading passes each entry through
 * appendEntry, which refuses an id already held, while add accepts a repeat and leaves the index
 * on the earlier row. Edits by id or by row end in put or removeAt, which keep the index in step
 * with the rows. Changes stay in memory until save is called.
 */
#include "download/DownloadQueue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonDepth.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

DownloadQueue DownloadQueue::load() {
    DownloadQueue queue;
    auto& defaults = foundation::UserDefaults::standard();
    // When the store can give the value as text, the records are parsed straight from it and the
    // object path below is not taken.
    if (const auto text = defaults.storedTextOfKey(kStorageKey)) return fromStoredText(*text);
    // Read in place: the stored array is not copied on its way to the records.
    defaults.readObjectForKey(kStorageKey, [&queue](const foundation::Json& stored) { queue = fromJson(stored); });
    return queue;
}

DownloadQueue DownloadQueue::fromStoredText(std::string_view text) {
    // A record at a time: the whole array is never built (its memory, taken and given back at once,
    // costs more than the records).
    DownloadQueue queue;
    const auto entries = foundation::jsonArrayElementTexts(text);
    if (!entries) return queue;
    queue.reserve(entries->size());
    // With exceptions off, a malformed entry parses to a discarded value instead of throwing, so
    // one bad entry does not end the loop.
    for (const std::string_view entry : *entries) queue.appendEntry(foundation::Json::parse(entry, nullptr, false));
    return queue;
}

DownloadQueue DownloadQueue::fromJson(const foundation::Json& array) {
    DownloadQueue queue;
    if (!array.is_array()) return queue;
    queue.reserve(array.size());
    for (const auto& entry : array) queue.appendEntry(entry);
    return queue;
}

void DownloadQueue::appendEntry(const foundation::Json& entry) {
    auto record = std::make_shared<const DownVideoModel>(DownVideoModel::fromJson(entry));
    // The pointer is passed by copy, so record can still be read for the log. False comes back
    // only for a non-empty id, so videoId has a value there.
    if (!appendUnlessHeld(record))
        foundation::log("download queue: a second record of the video " + *record->videoId + " dropped");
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
    // The records' JSON is made by the store's writer, off this thread, from a copy of the rows.
    defaults.setObjectMadeBy(kStorageKey, [records = records_] {
        // The captured vector has its own row list, so a later put or removeAt on the queue does
        // not alter what is written here.
        foundation::Json array = foundation::Json::array();
        for (const auto& record : records) array.push_back(record->toDictionary());
        return array;
    });
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}

void DownloadQueue::removeStored() { foundation::UserDefaults::standard().removeObjectForKey(kStorageKey); }

DownVideoModel DownloadQueue::whole(const DownVideoModel& record) {
    return DownVideoModel::fromJson(record.toFullDictionary());
}

void DownloadQueue::add(const DownVideoModel& record) { append(std::make_shared<const DownVideoModel>(record)); }

void DownloadQueue::reserve(std::size_t count) {
    records_.reserve(count);
    // Starting from the present size means the table never shrinks here. For 20 records in an
    // empty queue it goes 16, 32, 64, the first power of two not below 40.
    std::size_t slots = slots_.empty() ? 16 : slots_.size();
    while (slots < 2 * count) slots *= 2;
    if (slots != slots_.size()) rebuildIndex(slots);
}

void DownloadQueue::append(std::shared_ptr<const DownVideoModel> record) {
    records_.push_back(std::move(record));
    // Read back from the row, because record was moved from. The text lives in the shared record,
    // so the view stays valid when the vector grows.
    const std::string_view id = idAt(records_.size() - 1);
    if (!id.empty() && rowOf(id) < 0) index(id, records_.size() - 1);
}

bool DownloadQueue::appendUnlessHeld(std::shared_ptr<const DownVideoModel> record) {
    const std::string_view id = record->videoId ? std::string_view(*record->videoId) : std::string_view();
    // With no id there is nothing to compare, so such records are kept however many there are, and
    // none enters the index.
    if (id.empty()) {
        records_.push_back(std::move(record));
        return true;
    }
    // One look in the index finds a record of the id or the slot for this one.
    if (2 * (indexed_ + 1) > slots_.size()) rebuildIndex(slots_.empty() ? 16 : 2 * slots_.size());
    // The slot is looked up after any rebuild, because a rebuild moves entries and would make an
    // earlier position stale.
    const std::size_t at = slotOf(id);
    if (slots_[at] != 0) return false;
    records_.push_back(std::move(record));
    // After the push the size equals the new row plus one, which is the form a slot stores.
    slots_[at] = static_cast<std::uint32_t>(records_.size());
    ++indexed_;
    return true;
}

std::string_view DownloadQueue::idAt(std::size_t row) const {
    const auto& id = records_[row]->videoId;
    return id ? std::string_view(*id) : std::string_view();
}

std::size_t DownloadQueue::home(std::string_view videoId) const {
    // The mask stands in for a modulo and works only for a power-of-two size: with 16 slots, a
    // hash of 35 gives slot 3.
    return std::hash<std::string_view>{}(videoId) & (slots_.size() - 1);
}

// Probes onward from the home slot, wrapping at the end. Ids are compared through records_, so an
// occupied slot must name a row that still has its indexed id. The loop ends because the table is
// never full.
std::size_t DownloadQueue::slotOf(std::string_view videoId) const {
    std::size_t at = home(videoId);
    while (slots_[at] != 0 && idAt(slots_[at] - 1) != videoId) at = (at + 1) & (slots_.size() - 1);
    return at;
}

void DownloadQueue::index(std::string_view videoId, std::size_t row) {
    // With 16 slots, eight ids fit; the ninth makes 18 > 16 and doubles the table to 32.
    if (2 * (indexed_ + 1) > slots_.size()) rebuildIndex(slots_.empty() ? 16 : 2 * slots_.size());
    const std::size_t at = slotOf(videoId);
    // The rebuild above reads records_, which may already contain this row, so the id can be in
    // the table by now. Counting only an empty slot avoids counting it twice.
    if (slots_[at] == 0) ++indexed_;
    slots_[at] = static_cast<std::uint32_t>(row + 1);
}

// Call this while the indexed record is still in its row: both the probe and the shift read ids
// from records_.
void DownloadQueue::unindex(std::string_view videoId) {
    if (slots_.empty()) return;
    std::size_t hole = slotOf(videoId);
    if (slots_[hole] == 0) return;
    --indexed_;
    // Backward shift: each later entry of the run that may sit in the hole moves into it.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
        const std::size_t want = home(idAt(slots_[next] - 1));
        // An entry stays when its home lies after the hole and up to its own slot, counted around
        // the table. With hole 3 and next 5, home 4 stays but home 2 moves, or a probe from 2
        // would stop at the emptied slot. Wrapped in 16 slots, with hole 14 and next 1, home 15
        // stays and home 13 moves.
        const bool staysPut = hole < next ? (hole < want && want <= next) : (hole < want || want <= next);
        if (staysPut) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole] = 0;
}

void DownloadQueue::indexNextFrom(std::size_t from, std::string_view videoId) {
    for (std::size_t row = from; row < records_.size(); ++row) {
        if (idAt(row) == videoId) return index(videoId, row);
    }
}

// Rows are taken in ascending order, so the lowest row of an id wins. slotCount must be a power of
// two above the number of distinct ids, since slotOf masks with it and needs an empty slot to
// stop.
void DownloadQueue::rebuildIndex(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    indexed_ = 0;
    for (std::size_t row = 0; row < records_.size(); ++row) {
        const std::string_view id = idAt(row);
        if (id.empty()) continue;
        const std::size_t at = slotOf(id);
        if (slots_[at] != 0) continue;  // a later record of the id
        slots_[at] = static_cast<std::uint32_t>(row + 1);
        ++indexed_;
    }
}

void DownloadQueue::put(std::ptrdiff_t row, const DownVideoModel& record) {
    const auto at = static_cast<std::size_t>(row);
    // Copied rather than viewed, because replacing the row may free the record that owns this
    // text.
    const std::string before(idAt(at));
    const std::string after = record.videoId.value_or("");
    // False for a later duplicate: the index names another row for that id, and that entry must
    // stay.
    const bool first = !before.empty() && rowOf(before) == row;
    // The index reads the ids of the rows: a changed id leaves it before its record does.
    if (first && after != before) unindex(before);
    records_[at] = std::make_shared<const DownVideoModel>(record);
    if (after == before) return;
    if (first) indexNextFrom(at + 1, before);
    if (!after.empty()) {
        const std::ptrdiff_t held = rowOf(after);
        // The lowest row keeps the id. With rows A, B, C, changing row 1 to C moves C's entry from
        // row 2 to row 1; changing it to A leaves A at row 0.
        if (held < 0 || held > row) index(after, at);
    }
}

std::ptrdiff_t DownloadQueue::indexOf(const std::string& videoId) const { return rowOf(videoId); }

std::ptrdiff_t DownloadQueue::rowOf(std::string_view videoId) const {
    // An empty table must not reach slotOf, whose mask needs at least one slot.
    if (videoId.empty() || slots_.empty()) return -1;
    const std::uint32_t slot = slots_[slotOf(videoId)];
    return slot == 0 ? -1 : static_cast<std::ptrdiff_t>(slot) - 1;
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
    // The row is only a hint: if it no longer has this id, the index decides. A matching hint can
    // also reach a later duplicate, which the index does not name.
    const std::ptrdiff_t at =
        holds(row) && !id.empty() && records_[static_cast<std::size_t>(row)]->videoId == id ? row : indexOf(id);
    if (at < 0) return false;
    put(at, record);
    return true;
}

bool DownloadQueue::setState(const std::string& videoId, DownloadState state) {
    const std::ptrdiff_t at = indexOf(videoId);
    if (at < 0) return false;
    // Records are constant and may be shared with copies of the queue, so the change is made on a
    // copy that put then installs.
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
    if (!holds(row)) return;
    const auto at = static_cast<std::size_t>(row);
    const std::string videoId(idAt(at));
    const bool first = !videoId.empty() && rowOf(videoId) == row;
    if (first) unindex(videoId);
    records_.erase(records_.begin() + row);
    // The rows after it move up one; their slots stay where their ids put them.
    for (std::uint32_t& slot : slots_) {
        // Removing row 2 turns slot value 4 (row 3) into 3. Empty slots hold 0 and are left alone,
        // and no slot holds 3 beforehand, because the removed row was unindexed or never indexed.
        if (slot > at + 1) --slot;
    }
    // The search starts at the removed row's own number, since the next record has already moved
    // into it.
    if (first) indexNextFrom(at, videoId);
}

bool DownloadQueue::operator==(const DownloadQueue& other) const {
    if (records_.size() != other.records_.size()) return false;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // Copies of a queue share records, so equal pointers settle a row without comparing
        // fields.
        if (records_[i] != other.records_[i] && *records_[i] != *other.records_[i]) return false;
    }
    return true;
}

std::optional<DownVideoModel> DownloadQueue::findByRowElseStored(const DownloadQueue& rows, std::ptrdiff_t row,
                                                                 const std::string& videoId) {
    if (rows.holds(row) && !videoId.empty() && rows[static_cast<std::size_t>(row)].videoId == videoId) {
        return rows[static_cast<std::size_t>(row)];
    }
    // This reads the defaults, not rows, so a change that was never saved is not seen here.
    return load().find(videoId);
}
