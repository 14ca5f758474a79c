/*
 * Keeps the credentials as one JSON document that is read from disk afresh for each set, get or
 * delete with a usable key; no item is cached between calls. A change loads the whole store,
 * alters it in memory and writes it back whole, so two changes must not interleave; the
 * main-thread checks keep them in sequence within the process. Each operation checks the key
 * first, then works on the file, and at the end records the call with its outcome, failures
 * included.
 */
#include "platform/services/Keychain.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JsonDepth.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StoredFile.h"
#include "platform/services/RecordWindow.h"

namespace services {
namespace fs = std::filesystem;
using foundation::Error;
using nlohmann::json;

namespace {

// Larger than any credential store: damaged, and never read.
constexpr std::uint64_t kMaxStoreBytes = 1024 * 1024;

// The callback needs no capture because the instance is static. It only empties the slot; the next
// shared() builds a new store object with an empty call record.
std::unique_ptr<Keychain>& keychainSlot() {
    static std::unique_ptr<Keychain> instance;
    static const foundation::StateReset reset("services::Keychain", [] { instance.reset(); });
    return instance;
}

Error makeError(Keychain::ErrorCode code, const std::string& message) {
    return Error{Keychain::kErrorDomain, code, message};
}

struct Item {
    std::string service;
    std::string account;
    std::string password;
};

struct Store {
    std::vector<Item> items;
};

// Reads the store; a missing file is an empty store. Loosened permissions are tightened.
foundation::Result<Store> readStore(const fs::path& file) {
    Store store;
    const auto read = foundation::StoredFile::read(
        file, {.followLinks = false, .tightenPermissions = true, .maxBytes = kMaxStoreBytes});
    // An absent file counts as an empty store: the first setPassword() can then create it, and
    // password() answers kItemNotFound instead of kStoreUnreadable.
    if (read.status == foundation::StoredFile::Status::Missing) return store;
    if (read.status != foundation::StoredFile::Status::Read) {
        using Status = foundation::StoredFile::Status;
        return makeError(Keychain::kStoreUnreadable,
                         read.status == Status::NotAFile   ? "the credential store is not a regular file"
                         : read.status == Status::TooLarge ? "the credential store is damaged"
                                                           : "the credential store cannot be read");
    }
    if (read.tightened) foundation::log("keychain: credential store permissions tightened");
    const std::string& text = read.text;

    // Text that does not parse within the depth limit becomes a null value here, fails the object
    // test below and so gives the same error as a wrong layout.
    const json doc = foundation::parseJsonWithinDepth(text).value_or(json());
    const auto items = doc.is_object() ? doc.find("items") : doc.end();
    if (!doc.is_object() || items == doc.end() || !items->is_array())
        return makeError(Keychain::kStoreUnreadable, "the credential store is damaged");
    // One malformed entry condemns the whole store. Were it skipped, the next write would drop it
    // without a trace; as it is, setPassword() tries to move the complete file aside first.
    for (const auto& entry : *items) {
        const auto s = entry.is_object() ? entry.find("service") : entry.end();
        // contains() goes before each lookup because operator[] on a const json must not be given
        // a missing key.
        if (!entry.is_object() || s == entry.end() || !s->is_string() || !entry.contains("account") ||
            !entry["account"].is_string() || !entry.contains("password") || !entry["password"].is_string())
            return makeError(Keychain::kStoreUnreadable, "the credential store is damaged");
        store.items.push_back(
            {s->get<std::string>(), entry["account"].get<std::string>(), entry["password"].get<std::string>()});
    }
    return store;
}

foundation::Status writeStore(const fs::path& file, const Store& store) {
    json doc = {{"version", 1}, {"items", json::array()}};
    for (const auto& item : store.items) {
        doc["items"].push_back({{"service", item.service}, {"account", item.account}, {"password", item.password}});
    }
    std::string text;
    // dump() throws on strings that are not valid UTF-8. The text is built before any writing, so
    // a rejected item does not reach the file.
    try {
        text = doc.dump();
    } catch (const json::exception&) {
        return makeError(Keychain::kInvalidArgument, "the item is not valid UTF-8 text");
    }

    if (!foundation::writeFileAtomically(file, text, 0600))
        return makeError(Keychain::kWriteFailed, "the credential store cannot be written");
    return {};
}

// Moves an unreadable store out of the way, under a name of its own, so that a new one can be
// written; nothing is deleted.
void setAside(const fs::path& file) {
    const bool moved = !foundation::setAsideDamagedFile(file).empty();
    foundation::log(moved ? "keychain: unreadable credential store set aside"
                          : "keychain: unreadable credential store could not be set aside");
}

// Runs before the file is touched, so a call with an empty service or account neither reads the
// store nor sets it aside.
foundation::Status checkKey(const std::string& service, const std::string& account) {
    if (service.empty() || account.empty()) return makeError(Keychain::kInvalidArgument, "no service or account");
    return {};
}

}  // namespace

Keychain& Keychain::shared() {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = keychainSlot();
    if (!s) s = std::make_unique<Keychain>(foundation::Sandbox::library() / kFileName);
    return *s;
}

// Destroys the instance, so a reference obtained from shared() earlier must not be used
// afterwards. The file itself stays.
void Keychain::reset() {
    VELLORA_CHECK_MAIN_THREAD();
    keychainSlot().reset();
}

Keychain::Keychain(fs::path file) : file_(std::move(file)) { VELLORA_CHECK_MAIN_THREAD(); }

foundation::Status Keychain::setPassword(const std::string& password, const std::string& service,
                                         const std::string& account) {
    VELLORA_CHECK_MAIN_THREAD();
    foundation::Status stored = checkKey(service, account);
    if (stored.ok()) {
        auto read = readStore(file_);
        Store store;
        // After any read error the store starts out empty, and the file written below holds just
        // the new item.
        if (read.ok())
            store = std::move(read).value();
        else
            setAside(file_);
        bool replaced = false;
        // There is no break on a match: if the file holds the same key twice, with passwords "1"
        // and "2", both become "3", and password(), which takes the last one, cannot return an old
        // value.
        for (auto& item : store.items) {
            if (item.service == service && item.account == account) {
                item.password = password;
                replaced = true;
            }
        }
        if (!replaced) store.items.push_back({service, account, password});
        stored = writeStore(file_, store);
    }
    keepRecent(calls_, {KeychainCall::Kind::Set, service, account, stored.ok()});
    foundation::log(stored.ok() ? "keychain: item stored" : "keychain: item not stored: " + stored.error().message);
    return stored;
}

foundation::Result<std::string> Keychain::password(const std::string& service, const std::string& account) {
    VELLORA_CHECK_MAIN_THREAD();
    // The lambda gives the early returns a single exit, so that each lookup, whatever its result,
    // is recorded once below.
    auto found = [&]() -> foundation::Result<std::string> {
        if (auto key = checkKey(service, account); !key.ok()) return key.error();
        const auto store = readStore(file_);
        if (!store.ok()) return store.error();
        const std::string* password = nullptr;  // the last item of the key
        for (const auto& item : store.value().items) {
            if (item.service == service && item.account == account) password = &item.password;
        }
        if (!password) return makeError(kItemNotFound, "no such item");
        return *password;
    }();
    keepRecent(calls_, {KeychainCall::Kind::Get, service, account, found.ok()});
    // A missing item is an ordinary answer and stays out of the log; only the other errors are
    // logged.
    if (!found.ok() && found.error().code != kItemNotFound)
        foundation::log("keychain: item not read: " + found.error().message);
    return found;
}

foundation::Status Keychain::deletePassword(const std::string& service, const std::string& account) {
    VELLORA_CHECK_MAIN_THREAD();
    foundation::Status deleted = checkKey(service, account);
    if (deleted.ok()) {
        // Unlike setPassword(), a delete leaves an unreadable store where it is and passes the
        // error on.
        if (auto store = readStore(file_); !store.ok()) {
            deleted = store.error();
        } else {
            auto& items = store.value().items;
            const auto before = items.size();
            // Removes every item of the key; a duplicate left behind would still be found by
            // password().
            std::erase_if(items, [&](const Item& item) { return item.service == service && item.account == account; });
            // An unchanged count means that nothing matched, and then the file is not rewritten.
            // The explicit Status gives both branches of the conditional one type.
            deleted = items.size() == before ? foundation::Status(makeError(kItemNotFound, "no such item"))
                                             : writeStore(file_, store.value());
        }
    }
    keepRecent(calls_, {KeychainCall::Kind::Delete, service, account, deleted.ok()});
    foundation::log(deleted.ok() ? "keychain: item deleted" : "keychain: item not deleted: " + deleted.error().message);
    return deleted;
}

}  // namespace services
