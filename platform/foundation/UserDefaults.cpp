#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/JsonDepth.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StoredFile.h"

namespace foundation {
namespace fs = std::filesystem;

namespace {
std::atomic<std::uint64_t> lastStamp{0};
std::uint64_t newStamp() { return ++lastStamp; }
}  // namespace

// One key's own value, never changed once set (a change puts a new one in its place), so that a
// snapshot of the store for the writer is one pointer a key, whatever the values hold.
struct OwnValue {
    OwnValue(Json value, std::function<Json()> make, std::string text)
        : value(std::move(value)), make(std::move(make)), text(std::move(text)) {}

    // The value's text for the file: the file's, else made on the writer's thread at the value's
    // first write and kept for the next ones.
    const std::string& textToWrite() const {
        if (!text.empty()) return text;
        std::call_once(written_, [this] {
            const auto dump = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
            madeText_ = make ? dump(make()) : dump(value);
        });
        return madeText_;
    }
    bool unparsed() const { return value.is_discarded(); }

    const Json value;
    // Set for a value made on demand: made when read (then replaced by its plain value) and when
    // the store is written, on the writer's thread.
    const std::function<Json()> make;
    // Set for a value read from the file: its text there, parsed at the first read (then replaced
    // by the parsed value with the same text) and written as it is.
    const std::string text;

private:
    mutable std::once_flag written_;
    mutable std::string madeText_;
};
using OwnValues = std::map<std::string, std::shared_ptr<const OwnValue>>;

struct UserDefaults::Impl {
    OwnValues own;
    // The change stamp of each key changed in this store; the others have the store's.
    std::map<std::string, std::uint64_t> stamps;
    std::uint64_t created = newStamp();
    Json registered = Json::object();
    bool dirty = false;
    bool unreadable = false;  // the file exists but could not be read: never written over
    bool refusalLogged = false;
    // A save is posted to the main loop for the end of this turn (in the loop's epoch: a reset of
    // the loop drops it).
    bool savePosted = false;
    std::uint64_t savePostedEpoch = 0;
    // A write handed to the writer since the last synced one was not synced.
    bool unsynced = false;
    // After a failed write: the timer of the next try.
    std::uint64_t retryTask = 0;
    // Set by the writer's thread when the last write failed.
    std::shared_ptr<std::atomic<bool>> writeFailed = std::make_shared<std::atomic<bool>>(false);
    // Why it failed (the system's text) and what was logged of it, under its lock.
    struct Failure {
        std::mutex lock;
        std::string why;
        std::string logged;  // the failure logged last; "" after a write went through
    };
    std::shared_ptr<Failure> failure = std::make_shared<Failure>();
};

namespace {
std::unique_ptr<UserDefaults>& standardSlot() {
    // The writer is made first, so that it outlives the store's last flush at exit.
    static BackgroundFileWriter& writer = BackgroundFileWriter::shared();
    (void)writer;
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}

enum class ReadResult { Read, Missing, Unreadable, TooLarge };

// Reads the whole store. Only a missing file counts as an empty store; anything else that stops
// the read (permissions, an I/O error, something other than a file) is logged.
ReadResult readStore(const fs::path& file, std::uint64_t maxBytes, std::string& text) {
    auto read = StoredFile::read(file, {.tightenPermissions = true, .maxBytes = maxBytes});
    switch (read.status) {
    case StoredFile::Status::Read: text = std::move(read.text); return ReadResult::Read;
    case StoredFile::Status::Missing: return ReadResult::Missing;
    case StoredFile::Status::TooLarge: return ReadResult::TooLarge;
    case StoredFile::Status::NotAFile:
        log("UserDefaults: the store is not a regular file, left untouched");
        return ReadResult::Unreadable;
    case StoredFile::Status::Unreadable: break;
    }
    log("UserDefaults: cannot read the store, left untouched: " + std::string(std::strerror(read.error)));
    return ReadResult::Unreadable;
}

std::shared_ptr<const OwnValue> plain(Json value, std::string text = {}) {
    return std::make_shared<const OwnValue>(std::move(value), nullptr, std::move(text));
}

// A value as the file holds it, parsed when it is first read.
std::shared_ptr<const OwnValue> stored(std::string text) {
    return plain(Json(Json::value_t::discarded), std::move(text));
}

// The store as the file's text (a JSON object, keys in order), within `maxBytes`: while it is
// larger, its largest value is left out (logged). Invalid UTF-8 in a text set by code is replaced
// rather than failing the whole save. A value's text is made at its first write (a value made on
// demand is made then) and kept; a value read from the file keeps the file's.
std::string storeText(const OwnValues& store, std::uint64_t maxBytes) {
    struct Entry {
        const std::string* name;
        std::string key;  // quoted
        const std::string* value;
        bool kept = true;
    };
    std::vector<Entry> entries;
    entries.reserve(store.size());
    std::size_t length = 2;  // the braces
    for (const auto& [key, own] : store) {
        const Entry& entry = entries.emplace_back(
            Entry{&key, Json(key).dump(-1, ' ', false, Json::error_handler_t::replace), &own->textToWrite()});
        length += entry.key.size() + 1 + entry.value->size() + (entries.size() == 1 ? 0 : 1);
    }
    if (length > maxBytes) {
        std::vector<std::pair<std::size_t, std::size_t>> sizes;  // value size, entry
        for (std::size_t i = 0; i < entries.size(); ++i) sizes.emplace_back(entries[i].value->size(), i);
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        std::size_t kept = entries.size();
        for (const auto& [size, i] : sizes) {
            if (length <= maxBytes) break;
            entries[i].kept = false;
            // The value, its quoted key and the colon go, and a comma unless it was the last one.
            length -= size + entries[i].key.size() + 1 + (--kept > 0 ? 1 : 0);
            log("UserDefaults: " + *entries[i].name + " (" + std::to_string(size) +
                " bytes) is too large to store, kept until exit");
        }
    }
    std::string text;
    text.reserve(length);
    text += '{';
    bool first = true;
    for (const Entry& entry : entries) {
        if (!entry.kept) continue;
        if (!first) text += ',';
        first = false;
        text += entry.key;
        text += ':';
        text += *entry.value;
    }
    text += '}';
    return text;
}

// The writer's report of a write or sync of the store: whether it failed, and why. A failure is
// logged once, not at each try, and so is the first write that goes through after it; each one
// runs `retry` (on the writer's thread).
template <class Failure>
BackgroundFileWriter::Done noteFailure(std::shared_ptr<std::atomic<bool>> failed, std::shared_ptr<Failure> failure,
                                       std::function<void()> retry) {
    return [failed = std::move(failed), failure = std::move(failure), retry = std::move(retry)](bool ok) {
        const std::string why = ok ? std::string() : std::strerror(errno);
        bool logIt = false;
        {
            std::lock_guard<std::mutex> hold(failure->lock);
            if (!ok) failure->why = why;
            logIt = failure->logged != why;
            failure->logged = why;
        }
        if (!ok) failed->store(true);
        if (logIt) log(ok ? "UserDefaults: the store is written again" : "UserDefaults: cannot write store: " + why);
        if (!ok) retry();
    };
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static const StateReset reset("UserDefaults", &UserDefaults::resetStandard, ProcessState::Stage::Foundation);
    auto& slot = standardSlot();
    if (!slot) slot = std::make_unique<UserDefaults>(Sandbox::library() / "Preferences" / "defaults.json");
    return *slot;
}

void UserDefaults::resetStandard() { standardSlot().reset(); }

void UserDefaults::saveStandard() {
    // A failed write is logged by the writer and tried again by the flush at exit.
    if (auto& slot = standardSlot()) slot->makeDurable();
}

bool UserDefaults::flushStandard() {
    auto& slot = standardSlot();
    return !slot || slot->flush();
}

UserDefaults::UserDefaults(fs::path file, std::uint64_t maxStoreBytes)
    : impl_(std::make_shared<Impl>()), file_(std::move(file)), maxStoreBytes_(maxStoreBytes) {
    // A write of this file still under way (an earlier store of it) ends before the file is read.
    BackgroundFileWriter::shared().waitIdle();
    if (Sandbox::isReadOnly()) {
        // Read as it is; changes stay in memory.
        std::string text;
        if (readStore(file_, maxStoreBytes_, text) == ReadResult::Read)
            if (auto members = splitJsonObjectWithinDepth(text)) takeOwn(std::move(*members));
        impl_->unreadable = true;
        log("UserDefaults: the home is read-only; changes stay in memory");
        return;
    }
    removeAtomicWriteLeftovers(file_);
    std::string text;
    switch (readStore(file_, maxStoreBytes_, text)) {
    case ReadResult::Missing: return;
    case ReadResult::Unreadable:
        // Left as it is: the app runs on the registered values and never writes over it.
        impl_->unreadable = true;
        return;
    case ReadResult::TooLarge: break;
    case ReadResult::Read:
        // Nested deeper than any record: damaged, as a later write of it would recurse as deep.
        if (auto members = splitJsonObjectWithinDepth(text)) {
            takeOwn(std::move(*members));
            return;
        }
        break;
    }
    // Kept aside under a name of its own, so that an earlier damaged copy survives too.
    const fs::path aside = setAsideDamagedFile(file_);
    if (aside.empty()) {
        impl_->unreadable = true;
        log("UserDefaults: damaged store cannot be set aside, left untouched");
        return;
    }
    log("UserDefaults: damaged store set aside as " + aside.filename().string());
}

// A failed write is logged by the writer; nothing is left to report it to.
UserDefaults::~UserDefaults() { (void)flush(); }

void UserDefaults::changed() {
    impl_->dirty = true;
    if (impl_->unreadable) return;
    if (impl_->writeFailed->load()) return scheduleRetry();
    auto& loop = RunLoop::main();
    if (impl_->savePosted && impl_->savePostedEpoch == loop.epoch()) return;
    impl_->savePosted = true;
    impl_->savePostedEpoch = loop.epoch();
    loop.post([weak = std::weak_ptr<Impl>(impl_), this] {
        auto impl = weak.lock();
        if (!impl) return;  // the store is gone (it flushed itself)
        impl->savePosted = false;
        if (!impl->dirty) return;
        if (impl->writeFailed->load()) return scheduleRetry();
        (void)synchronize();
    });
}

void UserDefaults::scheduleRetry() {
    auto& loop = RunLoop::main();
    if (impl_->retryTask && loop.isScheduled(impl_->retryTask)) return;
    impl_->retryTask = loop.schedule(kWriteRetryWait, [weak = std::weak_ptr<Impl>(impl_), this] {
        auto impl = weak.lock();
        if (!impl) return;
        impl->retryTask = 0;
        if (!impl->dirty && !impl->writeFailed->load()) return;  // written meanwhile
        (void)synchronize();
        scheduleRetry();  // to look whether it went through
    });
}

std::function<void()> UserDefaults::retryFromWriter() {
    // A failed write is tried again even when nothing changes after it (a change acknowledged with
    // writeNow is the last one): the main loop schedules the retry.
    return [weak = std::weak_ptr<Impl>(impl_), this] {
        RunLoop::main().post([weak, this] {
            if (weak.lock()) scheduleRetry();
        });
    };
}

void UserDefaults::registerDefaults(const Json& dict) {
    VELLORA_CHECK(dict.is_object());
    if (!dict.is_object()) return;
    for (auto it = dict.begin(); it != dict.end(); ++it) impl_->registered[it.key()] = it.value();
}

void UserDefaults::takeOwn(JsonMemberTexts&& members) {
    // A key the file holds twice has its last value, as a parse of the whole file gives.
    for (auto& [key, text] : members) impl_->own[key] = stored(std::move(text));
}

void UserDefaults::readObjectForKey(const std::string& key, const std::function<void(const Json&)>& read) const {
    if (auto own = impl_->own.find(key); own != impl_->own.end()) {
        // A value made on demand is made once, at its first read, and one read from the file parsed
        // once; the writer may still hold the maker or the text.
        if (own->second->make) {
            own->second = plain(own->second->make());
        } else if (own->second->unparsed()) {
            Json parsed = Json::parse(own->second->text, nullptr, false);
            VELLORA_CHECK(!parsed.is_discarded());  // the whole file was parsed when it was opened
            own->second = plain(std::move(parsed), own->second->text);
        }
        read(own->second->value);
    } else if (auto registered = impl_->registered.find(key); registered != impl_->registered.end()) {
        read(*registered);
    }
}

std::shared_ptr<const std::string> UserDefaults::storedTextOfKey(const std::string& key) const {
    const auto own = impl_->own.find(key);
    if (own == impl_->own.end() || own->second->make || own->second->text.empty()) return nullptr;
    return std::shared_ptr<const std::string>(own->second, &own->second->text);
}

std::optional<Json> UserDefaults::objectForKey(const std::string& key) const {
    std::optional<Json> value;
    readObjectForKey(key, [&value](const Json& found) { value = found; });
    return value;
}

Json UserDefaults::dictionaryForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return (v && v->is_object()) ? *v : Json();
}

Json UserDefaults::arrayForKey(const std::string& key) const {
    auto v = objectForKey(key);
    return (v && v->is_array()) ? *v : Json();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number_integer()) return std::to_string(v->get<std::int64_t>());
    if (v->is_number()) return v->dump();
    if (v->is_boolean()) return v->get<bool>() ? "1" : "0";
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) {
        const auto s = v->get<std::string>();
        if (s.empty()) return false;
        const char c = s[0];
        if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
        return std::strtoll(s.c_str(), nullptr, 10) != 0;
    }
    return false;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    auto v = objectForKey(key);
    if (!v) return 0;
    if (v->is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(v->get<std::uint64_t>(), kMost));
    if (v->is_number_integer()) return v->get<std::int64_t>();
    if (v->is_number_float()) {
        // Beyond the type's range the nearest end; 2^63 itself is one past the largest.
        const double d = std::trunc(v->get<double>());
        if (std::isnan(d)) return 0;
        if (d >= 0x1p63) return kMost;
        if (d < -0x1p63) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d);
    }
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) return std::strtoll(v->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto v = objectForKey(key);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) return std::strtod(v->get<std::string>().c_str(), nullptr);
    return 0;
}

void UserDefaults::setObject(const std::string& key, const Json& value) {
    if (value.is_null()) {
        removeObjectForKey(key);
        return;
    }
    // Inside the store's object, the value may nest one level less than a stored file.
    if (!jsonWithinDepth(value, kMaxStoredJsonDepth - 1)) {
        log("UserDefaults: a value nested too deeply is not stored: " + key);
        return;
    }
    impl_->own[key] = plain(value);
    impl_->stamps[key] = newStamp();
    changed();
}

void UserDefaults::setObjectMadeBy(const std::string& key, std::function<Json()> make) {
    impl_->own[key] = std::make_shared<const OwnValue>(Json(), std::move(make), std::string());
    impl_->stamps[key] = newStamp();
    changed();
}

std::uint64_t UserDefaults::changeStampOfKey(const std::string& key) const {
    const auto it = impl_->stamps.find(key);
    return it == impl_->stamps.end() ? impl_->created : it->second;
}

void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, Json(value)); }
void UserDefaults::setInteger(const std::string& key, std::int64_t value) { setObject(key, Json(value)); }
void UserDefaults::setDouble(const std::string& key, double value) { setObject(key, Json(value)); }
void UserDefaults::setString(const std::string& key, const std::string& value) { setObject(key, Json(value)); }

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (!impl_->own.erase(key)) return;
    impl_->stamps[key] = newStamp();
    changed();
}

bool UserDefaults::hasOwnValue(const std::string& key) const { return impl_->own.contains(key); }

bool UserDefaults::synchronize() { return save(false); }

bool UserDefaults::save(bool synced) {
    if (impl_->unreadable) {
        if (!impl_->refusalLogged) log("UserDefaults: the store could not be read at start; changes stay in memory");
        impl_->refusalLogged = true;
        return false;
    }
    const bool failedBefore = impl_->writeFailed->exchange(false);
    const Durability durability = synced ? Durability::Synced : Durability::Replaced;
    // The writer makes the text from a snapshot of the values: one pointer a key on this thread.
    auto text = [own = impl_->own, maxBytes = maxStoreBytes_] { return storeText(own, maxBytes); };
    BackgroundFileWriter::shared().write(file_, std::function<std::string()>(std::move(text)), 0600, durability,
                                         noteFailure(impl_->writeFailed, impl_->failure, retryFromWriter()));
    impl_->dirty = false;
    impl_->unsynced = !synced;
    return !failedBefore;
}

void UserDefaults::makeDurable() {
    if (impl_->unreadable) return;
    if (impl_->dirty || impl_->writeFailed->load()) {
        save(true);
    } else if (impl_->unsynced) {
        BackgroundFileWriter::shared().sync(file_, noteFailure(impl_->writeFailed, impl_->failure, retryFromWriter()));
        impl_->unsynced = false;
    }
}

std::optional<std::string> UserDefaults::writeProblem() {
    if (impl_->unreadable) return "the store could not be read at start; changes stay in memory";
    if (impl_->dirty || impl_->writeFailed->load()) (void)synchronize();  // a failed write is tried again
    BackgroundFileWriter::shared().waitIdle();
    if (!impl_->writeFailed->load()) return std::nullopt;
    scheduleRetry();
    std::lock_guard<std::mutex> hold(impl_->failure->lock);
    return impl_->failure->why;
}

bool UserDefaults::writeNow() {
    if (impl_->unreadable) return false;
    if (impl_->dirty || impl_->writeFailed->load()) save(false);
    BackgroundFileWriter::shared().waitIdle();
    if (!impl_->writeFailed->load()) return true;
    scheduleRetry();  // at once: the writer's word of the failure may wait for the loop's turn
    return false;
}

bool UserDefaults::flush() {
    if (impl_->unreadable) return false;
    makeDurable();
    BackgroundFileWriter::shared().waitIdle();
    return !impl_->writeFailed->load();
}

}  // namespace foundation
