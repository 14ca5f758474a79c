#pragma once
// The secure credential store: generic passwords by service and account, kept in one file in the
// sandbox's Library folder ("credentials.json"), mode 0600, written atomically (a private
// temporary file, fsync, rename). Nothing of a password, service or account reaches the log.
//
// Failures are errors of domain kErrorDomain: a missing item (kItemNotFound), a store file that
// cannot be read or parsed (kStoreUnreadable: reads fail with it; the next write sets the unreadable
// file aside as "credentials.json.corrupt-<seconds since 1970>[-N]", never over an earlier copy,
// and starts a new store; a file larger than any store is damaged unread), a failed write
// (kWriteFailed: the previous store stays as it was), an empty service or account or text that is
// not UTF-8 (kInvalidArgument). Main thread only.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Result.h"

namespace services {

struct KeychainCall {
    enum class Kind { Set, Get, Delete };
    Kind kind = Kind::Get;
    std::string service;
    std::string account;
    bool ok = false;
    bool operator==(const KeychainCall&) const = default;
};

class Keychain {
public:
    static constexpr const char* kErrorDomain = "Keychain";
    enum ErrorCode : int { kItemNotFound = 1, kStoreUnreadable = 2, kWriteFailed = 3, kInvalidArgument = 4 };
    // The service name of the application's own items.
    static constexpr const char* kDefaultService = "vellora";
    static constexpr const char* kFileName = "credentials.json";

    // The store of the current sandbox; reset() drops it so that the next shared() uses the
    // current sandbox (tests).
    static Keychain& shared();
    static void reset();

    explicit Keychain(std::filesystem::path file);

    // Adds or replaces the item.
    foundation::Status setPassword(const std::string& password, const std::string& service, const std::string& account);
    // The password, or the reason there is none.
    foundation::Result<std::string> password(const std::string& service, const std::string& account);
    foundation::Status deletePassword(const std::string& service, const std::string& account);

    const std::filesystem::path& file() const { return file_; }
    // Every call, in order, without the passwords.
    const std::vector<KeychainCall>& calls() const { return calls_; }

private:
    std::filesystem::path file_;
    std::vector<KeychainCall> calls_;
};

}  // namespace services
