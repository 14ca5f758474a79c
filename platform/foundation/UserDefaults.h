#pragma once
// The user-defaults store: JSON values by key, a registration domain that applies while the
// store has no value of its own, and an atomic JSON file (mode 0600) in Library/Preferences.
// Changes persist by themselves: those of one turn of the main run loop are written together at
// its end, by the background file writer (the calling thread never waits on the disk, nor makes the
// file's text: the writer makes it from a snapshot of the values that costs one pointer a key), as an
// atomic replace that a killed process cannot tear, at most one a tenth of a second (the writer's
// pace: a burst of changes is one write). A value read from the file is parsed at its first read
// (opening the store checks the whole file but builds no value) and written as the file held it
// until it is changed. After a write fails (a full disk), changes are not
// written at each turn: the store tries again every kWriteRetryWait seconds until a write goes
// through, logging the failure once. The file is synced to the disk (fsync) when the
// application enters the background and before it exits (flush), not for each change. Temporary
// files of writes cut short (a killed process) are removed when the store is opened.
// The file never grows past the bound the reader accepts: a write that would is made without the
// largest values, one by one until it fits (each logged, and kept in memory for this run), so an
// oversized value costs only itself.
// A missing file starts an empty store; a damaged one (not a JSON object, larger than any store
// can be, or nested deeper than a record may) is renamed aside (each under a name of its own,
// unread when too large) and the store starts empty; one that cannot be read is left untouched: the store runs on
// its registered values in memory and never writes over it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonDepth.h"

namespace foundation {

class UserDefaults {
public:
    // The store of the current sandbox (loaded on first use).
    static UserDefaults& standard();
    // Drops the loaded store so that the next standard() reads the current sandbox's file (tests).
    static void resetStandard();

    // The largest file the store reads or writes.
    static constexpr std::uint64_t kMaxStoreBytes = 32u * 1024 * 1024;
    // Seconds between tries after a failed write.
    static constexpr double kWriteRetryWait = 5.0;

    explicit UserDefaults(std::filesystem::path file, std::uint64_t maxStoreBytes = kMaxStoreBytes);
    // Flushes (waits for the disk).
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // `dict` must be an object; its entries apply while the store has no value of their key.
    void registerDefaults(const Json& dict);

    // The value (own, else registered), or none.
    std::optional<Json> objectForKey(const std::string& key) const;
    // Hands the value (own, else registered) to `read` in place, without a copy (a large value
    // read once); the reference lasts for the call. Nothing is called when there is none.
    void readObjectForKey(const std::string& key, const std::function<void(const Json&)>& read) const;
    // The value's text as the file holds it, while the store's own value of `key` is the one read
    // from the file (a large value turned into another form without building it, on any thread:
    // the answer keeps the text); null otherwise.
    std::shared_ptr<const std::string> storedTextOfKey(const std::string& key) const;
    // Typed reads; a missing or mistyped value gives the empty answer of the type.
    Json dictionaryForKey(const std::string& key) const;                    // an object or null
    Json arrayForKey(const std::string& key) const;                         // an array or null
    std::optional<std::string> stringForKey(const std::string& key) const;  // numbers as text
    bool boolForKey(const std::string& key) const;             // numbers non-zero; texts "YES"/"true"/non-zero numbers
    std::int64_t integerForKey(const std::string& key) const;  // doubles cut toward zero, beyond range the end
    double doubleForKey(const std::string& key) const;

    // Null removes; a value nested deeper than a stored file may be is refused (logged).
    void setObject(const std::string& key, const Json& value);
    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void removeObjectForKey(const std::string& key);
    bool hasOwnValue(const std::string& key) const;
    // Sets `key` to the value `make` answers, made only when the key is read (then kept) and when
    // the store is written (on the writer's thread), so that the calling thread never builds nor
    // writes a large value that changes often. `make` holds what it needs, answers the same value
    // each time and may run on any thread.
    void setObjectMadeBy(const std::string& key, std::function<Json()> make);
    // A number that changes whenever `key` is set or removed in this store and differs from every
    // other store's: an owner holding a key's value in memory sees whether another wrote it since.
    std::uint64_t changeStampOfKey(const std::string& key) const;

    // Writes the store now: its current values go to the background writer at once (temporary
    // file renamed over the store, off the calling thread, within the writer's pace; not synced).
    // Answers false, writing nothing, while the file found at start could not be read, and after
    // a write that failed.
    [[nodiscard]] bool synchronize();
    // Writes the store now and waits until its file holds it (replaced, not synced: a killed
    // process keeps it), for a change acknowledged to the user. Answers whether the file holds it.
    [[nodiscard]] bool writeNow();
    // Writes any unsaved change, syncs the file and waits until the disk holds the store (at exit).
    // Answers whether it does.
    [[nodiscard]] bool flush();
    // Writes what is unsaved, or all again after a failed write, waits until the writes have
    // ended (unsynced), and answers why the store as it stands is not in its file: none when the
    // last write went through.
    std::optional<std::string> writeProblem();

    // The standard store, if it is loaded: `saveStandard` hands unsaved changes to the writer and
    // has the file synced (entering the background), `flushStandard` also waits for the disk
    // (before the process exits).
    static void saveStandard();
    [[nodiscard]] static bool flushStandard();
    const std::filesystem::path& file() const { return file_; }

private:
    struct Impl;
    void changed();
    // After a failed write: a timer that writes the store again (and again, until it goes through).
    void scheduleRetry();
    // What the writer runs when a write fails: has the main loop schedule the retry.
    std::function<void()> retryFromWriter();
    // The members of a store read from its file, as own values (each parsed at its first read).
    void takeOwn(JsonMemberTexts&& members);
    // Hands the store to the writer, to be synced or not.
    bool save(bool synced);
    // Hands unsaved changes to the writer synced, or has the last unsynced write synced.
    void makeDurable();
    std::shared_ptr<Impl> impl_;
    std::filesystem::path file_;
    std::uint64_t maxStoreBytes_;
};

}  // namespace foundation
