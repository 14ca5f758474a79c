#include "platform/services/Keychain.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JsonDepth.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StoredFile.h"
#include "platform/services/RecordWindow.h"

namespace services {
namespace fs = std::filesystem;
using foundation::Error;
using foundation::OptionalError;
using nlohmann::json;

namespace {

// Larger than any credential store: damaged, and never read.
constexpr std::uint64_t kMaxStoreBytes = 1024 * 1024;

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
std::optional<Store> readStore(const fs::path& file, OptionalError& error) {
    Store store;
    const auto read = foundation::StoredFile::read(
        file, {.followLinks = false, .tightenPermissions = true, .maxBytes = kMaxStoreBytes});
    if (read.status == foundation::StoredFile::Status::Missing) return store;
    if (read.status != foundation::StoredFile::Status::Read) {
        using Status = foundation::StoredFile::Status;
        error = makeError(Keychain::kStoreUnreadable,
                          read.status == Status::NotAFile   ? "the credential store is not a regular file"
                          : read.status == Status::TooLarge ? "the credential store is damaged"
                                                            : "the credential store cannot be read");
        return std::nullopt;
    }
    if (read.tightened) foundation::log("keychain: credential store permissions tightened");
    const std::string& text = read.text;

    const json doc = foundation::parseJsonWithinDepth(text).value_or(json());
    const auto items = doc.is_object() ? doc.find("items") : doc.end();
    if (!doc.is_object() || items == doc.end() || !items->is_array()) {
        error = makeError(Keychain::kStoreUnreadable, "the credential store is damaged");
        return std::nullopt;
    }
    for (const auto& entry : *items) {
        const auto s = entry.is_object() ? entry.find("service") : entry.end();
        if (!entry.is_object() || s == entry.end() || !s->is_string() || !entry.contains("account") ||
            !entry["account"].is_string() || !entry.contains("password") || !entry["password"].is_string()) {
            error = makeError(Keychain::kStoreUnreadable, "the credential store is damaged");
            return std::nullopt;
        }
        store.items.push_back(
            {s->get<std::string>(), entry["account"].get<std::string>(), entry["password"].get<std::string>()});
    }
    return store;
}

OptionalError writeStore(const fs::path& file, const Store& store) {
    json doc = {{"version", 1}, {"items", json::array()}};
    for (const auto& item : store.items) {
        doc["items"].push_back({{"service", item.service}, {"account", item.account}, {"password", item.password}});
    }
    std::string text;
    try {
        text = doc.dump();
    } catch (const json::exception&) {
        return makeError(Keychain::kInvalidArgument, "the item is not valid UTF-8 text");
    }

    if (!foundation::writeFileAtomically(file, text, 0600))
        return makeError(Keychain::kWriteFailed, "the credential store cannot be written");
    return std::nullopt;
}

// Moves an unreadable store out of the way, under a name of its own, so that a new one can be
// written; nothing is deleted.
void setAside(const fs::path& file) {
    const bool moved = !foundation::setAsideDamagedFile(file).empty();
    foundation::log(moved ? "keychain: unreadable credential store set aside"
                          : "keychain: unreadable credential store could not be set aside");
}

foundation::Status outcome(OptionalError error) {
    if (error) return std::move(*error);
    return {};
}

OptionalError checkKey(const std::string& service, const std::string& account) {
    if (service.empty() || account.empty()) return makeError(Keychain::kInvalidArgument, "no service or account");
    return std::nullopt;
}

}  // namespace

Keychain& Keychain::shared() {
    VELLORA_CHECK_MAIN_THREAD();
    auto& s = keychainSlot();
    if (!s) s = std::make_unique<Keychain>(foundation::Sandbox::library() / kFileName);
    return *s;
}

void Keychain::reset() {
    VELLORA_CHECK_MAIN_THREAD();
    keychainSlot().reset();
}

Keychain::Keychain(fs::path file) : file_(std::move(file)) { VELLORA_CHECK_MAIN_THREAD(); }

foundation::Status Keychain::setPassword(const std::string& password, const std::string& service,
                                         const std::string& account) {
    VELLORA_CHECK_MAIN_THREAD();
    OptionalError error = checkKey(service, account);
    if (!error) {
        auto store = readStore(file_, error);
        if (!store) {
            setAside(file_);
            error.reset();
            store = Store{};
        }
        bool replaced = false;
        for (auto& item : store->items) {
            if (item.service == service && item.account == account) {
                item.password = password;
                replaced = true;
            }
        }
        if (!replaced) store->items.push_back({service, account, password});
        error = writeStore(file_, *store);
    }
    keepRecent(calls_, {KeychainCall::Kind::Set, service, account, !error});
    foundation::log(error ? "keychain: item not stored: " + error->message : "keychain: item stored");
    return outcome(std::move(error));
}

foundation::Result<std::string> Keychain::password(const std::string& service, const std::string& account) {
    VELLORA_CHECK_MAIN_THREAD();
    OptionalError error = checkKey(service, account);
    std::optional<std::string> found;
    if (!error) {
        if (const auto store = readStore(file_, error)) {
            for (const auto& item : store->items) {
                if (item.service == service && item.account == account) found = item.password;
            }
            if (!found) error = makeError(kItemNotFound, "no such item");
        }
    }
    keepRecent(calls_, {KeychainCall::Kind::Get, service, account, found.has_value()});
    if (!found) {
        if (error->code != kItemNotFound) foundation::log("keychain: item not read: " + error->message);
        return std::move(*error);
    }
    return std::move(*found);
}

foundation::Status Keychain::deletePassword(const std::string& service, const std::string& account) {
    VELLORA_CHECK_MAIN_THREAD();
    OptionalError error = checkKey(service, account);
    if (!error) {
        if (auto store = readStore(file_, error)) {
            const auto before = store->items.size();
            std::erase_if(store->items,
                          [&](const Item& item) { return item.service == service && item.account == account; });
            error = store->items.size() == before ? OptionalError(makeError(kItemNotFound, "no such item"))
                                                  : writeStore(file_, *store);
        }
    }
    keepRecent(calls_, {KeychainCall::Kind::Delete, service, account, !error});
    foundation::log(error ? "keychain: item not deleted: " + error->message : "keychain: item deleted");
    return outcome(std::move(error));
}

}  // namespace services
