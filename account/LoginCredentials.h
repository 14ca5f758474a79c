#pragma once
// What the login form remembers between visits: the last e-mail (user default `userEmail`) and
// the last login password (credential-store item "userPass" of the application's service, never
// a user default). Nothing here logs a password.
#include <string>

namespace LoginCredentials {

// The credential-store account and the user-default key an earlier version kept it under.
inline constexpr const char* kPasswordAccount = "userPass";
inline constexpr const char* kLegacyPasswordKey = "userPass";

// The remembered e-mail; "" when none.
std::string rememberedEmail();
// Removes `userEmail`, stores `email` under it and writes the user defaults out.
void rememberEmail(const std::string& email);

// The remembered password; "" when none. A password still kept as a user default is first moved
// into the credential store, and the default removed once the store holds it.
std::string storedPassword();
// Replaces the remembered password (a failure is logged without the password).
void replacePassword(const std::string& password);

}  // namespace LoginCredentials
