#include "tests/account/SignInFixture.h"

namespace signintest {

// Out of line: the keychain answers with an error, which the fixture's users need not see; a
// failed store fails the test.
void SignInTest::rememberLogin(const std::string& email, const std::string& password) {
    defaults().setString(userEmailKey, email);
    ASSERT_TRUE(
        services::Keychain::shared().setPassword(password, services::Keychain::kDefaultService, "userPass").ok());
}

}  // namespace signintest
