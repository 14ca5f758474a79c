/*
 * Reads and writes the login form's two remembered values, each in its own store: the e-mail in
 * the user defaults, the password in the keychain. Reading the password first moves a value left
 * in the user defaults. Failures are logged and not reported to the caller, so the form works on
 * with an empty field.
 */
#include "account/LoginCredentials.h"

#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Keychain.h"
#include "shell/ZRKeys.h"

namespace LoginCredentials {

namespace {

services::Keychain& store() { return services::Keychain::shared(); }
constexpr const char* kService = services::Keychain::kDefaultService;

// The default is removed only after the keychain has accepted the password, so a failed move loses
// nothing. A value that does not read as a string has nothing to move and is just removed.
void moveLegacyPassword() {
    auto& defaults = foundation::UserDefaults::standard();
    if (!defaults.hasOwnValue(kLegacyPasswordKey)) return;
    const auto legacy = defaults.stringForKey(kLegacyPasswordKey);
    if (legacy) {
        if (const auto moved = store().setPassword(*legacy, kService, kPasswordAccount); !moved.ok()) {
            // Kept as it is, to be moved at the next fill.
            foundation::log("login form: the saved password could not be moved to the credential store (" +
                            moved.error().message + ")");
            return;
        }
    }
    defaults.removeObjectForKey(kLegacyPasswordKey);
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}

}  // namespace

std::string rememberedEmail() { return foundation::UserDefaults::standard().stringForKey(userEmailKey).value_or(""); }

void rememberEmail(const std::string& email) {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.removeObjectForKey(userEmailKey);
    defaults.setString(userEmailKey, email);
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}

// The move comes before the read, so a password still in the user defaults replaces the keychain's
// item and is the one returned.
std::string storedPassword() {
    moveLegacyPassword();
    auto password = store().password(kService, kPasswordAccount);
    if (password.ok()) return std::move(password).value();
    // A missing item is the normal state before the first login, so it is not logged; other errors
    // are.
    if (password.error().code != services::Keychain::kItemNotFound)
        foundation::log("login form: the saved password could not be read (" + password.error().message + ")");
    return "";
}

void replacePassword(const std::string& password) {
    if (const auto saved = store().setPassword(password, kService, kPasswordAccount); !saved.ok())
        foundation::log("login form: the password could not be saved (" + saved.error().message + ")");
}

}  // namespace LoginCredentials
