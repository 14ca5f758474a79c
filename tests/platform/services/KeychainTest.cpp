/*
 * Checks the password store against its file on disk: what survives a reload, which permissions it
 * has, and what happens when the file is missing, damaged or not a regular file. Results are
 * folded into short strings or codes by small helpers, so a password and an error can be compared
 * in the same way. Keychain::reset() stands for a new process, and the tests then look at the
 * folder around the store for copies set aside or temporary files. Passwords and account names
 * must also stay out of the log.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Keychain.h"
#include "tests/platform/services/ServicesFixture.h"
#include "tests/harness/WatchedFifo.h"

namespace keychain_test {

namespace fs = std::filesystem;

// The copies of `file` set aside as damaged.
std::vector<fs::path> asideCopies(const fs::path& file) {
    // Matches on the name's beginning only, so whatever follows ".corrupt-" to make a copy's name
    // its own does not matter here.
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-"))
            copies.push_back(entry.path());
    return copies;
}
using services_fixture::modeOf;
using services_fixture::readAll;
using services_fixture::ServicesTest;
using services_fixture::writeFile;
using namespace services;

// The stored password, or the code of the error that stands in its place.
std::string passwordOf(const char* account) {
    const auto found = Keychain::shared().password("vellora", account);
    return found.ok() ? found.value() : "error " + std::to_string(found.error().code);
}
// Builds the same text as passwordOf() gives for a failure, so failedWith(5) is "error 5" and one
// EXPECT_EQ covers both value and error.
std::string failedWith(std::int64_t code) { return "error " + std::to_string(code); }
// The code of an outcome's error; 0 on success.
std::int64_t codeOf(const foundation::Status& status) { return status.ok() ? 0 : status.error().code; }

TEST_F(ServicesTest, KeychainKeepsPasswordsInAPrivateFileAcrossAReload) {
    const fs::path file = foundation::Sandbox::library() / Keychain::kFileName;
    ASSERT_TRUE(Keychain::shared().setPassword("s3cret-Pw", "vellora", "userPass").ok());
    ASSERT_TRUE(Keychain::shared().setPassword("other-Pw", "vellora", "second").ok());
    EXPECT_EQ(modeOf(file), 0600u);

    Keychain::reset();  // a new process reads the file
    EXPECT_EQ(passwordOf("userPass"), "s3cret-Pw");
    ASSERT_TRUE(Keychain::shared().setPassword("n3w-Pw", "vellora", "userPass").ok());
    Keychain::reset();
    EXPECT_EQ(passwordOf("userPass"), "n3w-Pw");

    // A store whose permissions were loosened is tightened when read.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // No reset comes before this read, so the permissions have to be put right on an ordinary
    // read, not just when a new process starts.
    EXPECT_EQ(passwordOf("second"), "other-Pw");
    EXPECT_EQ(modeOf(file), 0600u);

    EXPECT_TRUE(Keychain::shared().deletePassword("vellora", "userPass").ok());
    EXPECT_EQ(passwordOf("userPass"), failedWith(Keychain::kItemNotFound));
    EXPECT_EQ(passwordOf("second"), "other-Pw");

    // No temporary file is left beside the store.
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        // rfind with position 0 looks only at the start of the name, so npos means the name does
        // not begin with "credentials.json.". The trailing dot keeps the store itself from
        // matching.
        EXPECT_EQ(entry.path().filename().string().rfind("credentials.json.", 0), std::string::npos) << entry.path();
    }
    // The account names are listed with the passwords: the failed lookup of "userPass" above must
    // not name it in the log either.
    expectNoLogLineContains({"s3cret-Pw", "n3w-Pw", "other-Pw", "userPass", "second"});
}

TEST_F(ServicesTest, KeychainReportsMissingItemsAndBadKeys) {
    auto& keychain = Keychain::shared();
    const auto missing = keychain.password("vellora", "userPass");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().domain, Keychain::kErrorDomain);
    EXPECT_EQ(missing.error().code, Keychain::kItemNotFound);
    EXPECT_FALSE(fs::exists(keychain.file())) << "a read creates no file";

    EXPECT_EQ(codeOf(keychain.deletePassword("vellora", "userPass")), Keychain::kItemNotFound);
    // An empty service name is refused before anything is written, so the check below still finds
    // no file.
    EXPECT_EQ(codeOf(keychain.setPassword("pw", "", "userPass")), Keychain::kInvalidArgument);
    EXPECT_FALSE(fs::exists(keychain.file()));
}

TEST_F(ServicesTest, KeychainWithADamagedFileFailsClearlyAndLosesNothing) {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString("userEmail", "a@b.cn");
    ASSERT_TRUE(defaults.synchronize());

    const fs::path file = Keychain::shared().file();
    const std::string damaged = "{\"items\": [{\"service\": \"vellora\", \"acc";
    // Three kinds of damage: JSON cut off in the middle, valid JSON of the wrong outer type, and
    // an item whose service is a number instead of text.
    const std::vector<std::string> damagedStores = {damaged, "[1, 2]", "{\"items\": [{\"service\": 1}]}"};
    for (const std::string& bytes : damagedStores) {
        SCOPED_TRACE(bytes);
        // From the second round on, this overwrites the good store left by the round before, with
        // no Keychain::reset(). A password remembered from that round would come back as
        // "pw123456" instead of the expected error.
        writeFile(file, bytes);
        ::chmod(file.c_str(), 0600);

        // The distinction matters to callers: a missing item means that no password was saved,
        // while an unreadable store may still hold one.
        EXPECT_EQ(passwordOf("userPass"), failedWith(Keychain::kStoreUnreadable)) << "not mistaken for a missing item";
        EXPECT_EQ(codeOf(Keychain::shared().deletePassword("vellora", "userPass")), Keychain::kStoreUnreadable);
        EXPECT_EQ(readAll(file), bytes) << "a failed delete leaves the file alone";

        // A new password starts a new store; the damaged one is kept aside, private.
        ASSERT_TRUE(Keychain::shared().setPassword("pw123456", "vellora", "userPass").ok());
        EXPECT_EQ(passwordOf("userPass"), "pw123456");
        EXPECT_EQ(modeOf(file), 0600u);
    }
    // Each under a name of its own: a later one never replaces an earlier one.
    std::multiset<std::string> asideTexts;
    for (const auto& aside : asideCopies(file)) {
        asideTexts.insert(readAll(aside));
        EXPECT_EQ(modeOf(aside), 0600u);
    }
    // Comparing as multisets ignores the order of the folder listing but still counts copies, so
    // one that was lost, altered or written twice makes the test fail.
    EXPECT_EQ(asideTexts, std::multiset<std::string>(damagedStores.begin(), damagedStores.end()));

    // Dropping the shared instance makes the next read start from what synchronize() saved, which
    // shows that the damaged keychain did not cost the user's other settings.
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("userEmail"), "a@b.cn");
    expectNoLogLineContains({"pw123456", "userPass"});
}

TEST_F(ServicesTest, KeychainWithNoFileInItsPlaceFailsClearlyAndSetsItAsideForANewStore) {
    const fs::path file = Keychain::shared().file();
    struct Case {
        const char* name;
        // The folder case leaves this empty, the second case makes the FIFO in the store's own
        // place, and the third makes it elsewhere and links to it.
        fs::path fifoAt;  // empty: a folder
        bool linked;      // the store's place is a link to the FIFO
    };
    const Case cases[] = {
        {"a folder", {}, false},
        {"a FIFO", file, false},
        {"a link to a FIFO", home() / "pipe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testsupport::WatchedFifo> fifo;
        if (c.fifoAt.empty()) {
            fs::create_directory(file);
        } else {
            fifo = std::make_unique<testsupport::WatchedFifo>(c.fifoAt);
            if (c.linked) fs::create_symlink(c.fifoAt, file);
        }
        // symlink_status does not follow links, so the link case records a link here. The
        // comparison further down then proves that the link itself was moved aside, not the FIFO
        // behind it.
        const auto type = fs::symlink_status(file).type();

        EXPECT_EQ(passwordOf("userPass"), failedWith(Keychain::kStoreUnreadable));
        ASSERT_TRUE(Keychain::shared().setPassword("pw123456", "vellora", "userPass").ok());
        EXPECT_EQ(passwordOf("userPass"), "pw123456");
        const auto aside = asideCopies(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::symlink_status(aside[0]).type(), type) << "kept aside as it was";
        EXPECT_EQ(modeOf(file), 0600u);
        if (fifo) {
            // Opening a FIFO for reading normally blocks until a writer comes, so a store that
            // opened it without looking first could hang the program.
            EXPECT_FALSE(fifo->readerWaited()) << "opened and waited on";
        }

        // Each round clears its own remains: the next one expects exactly one copy set aside and
        // needs the store's place free. Removing "pipe" does nothing in the rounds that made none.
        fs::remove_all(aside[0]);
        fs::remove(file);
        fs::remove(home() / "pipe");
    }
}

}  // namespace keychain_test
