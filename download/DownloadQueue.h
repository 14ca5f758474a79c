#pragma once
// The download queue: one record per queued video, head first, kept in the user defaults under
// readyDownloadModelKey as a JSON array of record dictionaries. This class is the only reader and
// writer of that key. Records are found by their video id; an entry without one stays in its row
// but is never found.
//
// A queue read from JSON holds at most one record of a video id: the first; the later ones are
// dropped (and logged). The app never writes two, but an earlier version's or a damaged file may.
//
// A record is written in its dictionary form (a text field only when present), so a queue loaded
// and saved again is written byte for byte as it was; `whole` gives a record every text field.
//
// Records are held shared and never changed in place (a change puts a new record in the row), so
// a copy of a queue costs one pointer a record and may be read on another thread.
//
// The rows are indexed by video id in a flat table (copied with the queue as one block): a lookup
// by id costs the same on any length of queue, and so do an append and a change of a record that
// keeps its id; a removal costs a pass over the table, as over the rows.
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/records/DownVideoModel.h"

class DownloadQueue {
public:
    // The defaults key of the stored queue.
    static constexpr const char* kStorageKey = "readyDownloadModelKey";

    // The stored queue; a missing key, or a value that is not an array, reads as empty.
    static DownloadQueue load();
    // The queue of a JSON array of record dictionaries (the first record of each id); anything
    // else is an empty queue.
    static DownloadQueue fromJson(const foundation::Json& array);
    // The queue of a stored value's text (a JSON array of record dictionaries, the first record of
    // each id), read a record at a time; any other text is an empty queue. Runs on any thread.
    static DownloadQueue fromStoredText(std::string_view text);
    // The stored value as it stands: an empty array when missing or not an array.
    static foundation::Json storedJson();
    foundation::Json toJson() const;
    // Writes the queue: the key is removed, then set (and the store synchronised) only when the
    // queue holds a record.
    void save() const;
    // Removes the stored queue (the same as saving an empty one).
    static void removeStored();

    // `record` with every text field present (an absent one as the empty text) and no "id", as
    // the queue stores a record handed to it whole.
    static DownVideoModel whole(const DownVideoModel& record);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = DownVideoModel;
        using difference_type = std::ptrdiff_t;
        using pointer = const DownVideoModel*;
        using reference = const DownVideoModel&;
        const_iterator() = default;
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class DownloadQueue;
        using Base = std::vector<std::shared_ptr<const DownVideoModel>>::const_iterator;
        explicit const_iterator(Base at) : at_(at) {}
        Base at_;
    };

    bool empty() const { return records_.empty(); }
    std::size_t size() const { return records_.size(); }
    const DownVideoModel& operator[](std::size_t row) const { return *records_[row]; }
    const_iterator begin() const { return const_iterator(records_.begin()); }
    const_iterator end() const { return const_iterator(records_.end()); }

    // The row of the video's record; -1 when none, or when `videoId` is empty.
    std::ptrdiff_t indexOf(const std::string& videoId) const;
    bool contains(const std::string& videoId) const { return indexOf(videoId) >= 0; }
    std::optional<DownVideoModel> find(const std::string& videoId) const;
    // The first record in `state`.
    std::optional<DownVideoModel> firstIn(DownloadState state) const;

    void add(const DownVideoModel& record);
    // Room for `count` records in all.
    void reserve(std::size_t count);
    // Replaces the record with the same video id: the one at `row` when that row has the id, else
    // the first. False (nothing changed) when there is none.
    bool update(const DownVideoModel& record, std::ptrdiff_t row = -1);
    bool setState(const std::string& videoId, DownloadState state);
    // The bytes held of the video's file.
    bool setDownloadSize(const std::string& videoId, float bytes);
    bool remove(const std::string& videoId);
    // By row, for a screen showing the queue's rows; a row outside the queue changes nothing.
    void replaceAt(std::ptrdiff_t row, const DownVideoModel& record);
    void removeAt(std::ptrdiff_t row);
    void clear() {
        records_.clear();
        slots_.clear();
        indexed_ = 0;
    }

    // The video's record: the one at `row` of `rows` when that row has the video's id, else the
    // stored queue's.
    static std::optional<DownVideoModel> findByRowElseStored(const DownloadQueue& rows, std::ptrdiff_t row,
                                                             const std::string& videoId);

    bool operator==(const DownloadQueue& other) const;

private:
    bool holds(std::ptrdiff_t row) const { return row >= 0 && static_cast<std::size_t>(row) < records_.size(); }
    void put(std::ptrdiff_t row, const DownVideoModel& record);
    void append(std::shared_ptr<const DownVideoModel> record);
    // Appends the record of a stored entry unless the queue holds one of its id (logged).
    void appendEntry(const foundation::Json& entry);
    // Appends `record` unless the queue holds a record of its id; answers whether it did.
    bool appendUnlessHeld(std::shared_ptr<const DownVideoModel> record);

    // --- The index: open addressing with linear probing over slots_ ---
    std::string_view idAt(std::size_t row) const;
    std::ptrdiff_t rowOf(std::string_view videoId) const;
    std::size_t home(std::string_view videoId) const;
    // The slot holding `videoId`, or the empty slot where it would go. The table is not empty.
    std::size_t slotOf(std::string_view videoId) const;
    // Indexes `videoId` at `row`, in place of the row it had.
    void index(std::string_view videoId, std::size_t row);
    void unindex(std::string_view videoId);
    // Indexes the first row of `videoId` at or after `from`, when there is one (after its earlier
    // first row went).
    void indexNextFrom(std::size_t from, std::string_view videoId);
    void rebuildIndex(std::size_t slotCount);

    std::vector<std::shared_ptr<const DownVideoModel>> records_;
    // The first row of each video id, plus one; 0 is an empty slot. A power of two long, at most
    // half full.
    std::vector<std::uint32_t> slots_;
    std::size_t indexed_ = 0;
};
