// The home's folders and stored files never lead the app outside the home: a link in place of a
// folder or a stored file is not followed to change, move or delete what it points to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Keychain.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/harness/TestEnv.h"

namespace sandbox_links_test {

namespace fs = std::filesystem;
using foundation::Sandbox;

using testsupport::folderSnapshot;
using testsupport::modeOf;

// Puts the app's home and the folder that links point to side by side under the test's own home,
// so that a followed link shows up as a change in outside_ while all files stay within the test's
// reach. Sandbox::setHome runs before the test body, so paths taken from Sandbox there already lie
// under app_.
class SandboxLinksTest : public testsupport::VelloraTest {
protected:
    SandboxLinksTest() { deferLoopback_ = true; }
    void SetUp() override {
        testsupport::VelloraTest::SetUp();
        app_ = home() / "app";
        outside_ = home() / "outside";
        Sandbox::setHome(app_);
        fs::create_directory(outside_);
    }
    // A shared sticky folder, as /tmp is, holding another user's file and folder.
    fs::path makeSharedFolder() {
        const fs::path shared = outside_ / "shared";
        fs::create_directories(shared / "theirs");
        std::ofstream(shared / "theirs" / "notes.txt") << "not the app's";
        std::ofstream(shared / "file") << "kept";
        ::chmod(shared.c_str(), 01777);
        ::chmod((shared / "file").c_str(), 0644);
        return shared;
    }
    fs::path app_;
    fs::path outside_;
};

// For each folder of the home, swaps in a link to a shared folder, sets the home again and expects
// a private real folder in the link's place, with the shared folder's snapshot unchanged.
TEST_F(SandboxLinksTest, AFolderOfTheHomeThatIsALinkIsReplacedByARealOneAndItsTargetLeftAsItWas) {
    for (const char* sub : {"tmp", "Documents", "Library", "Library/Preferences", "Library/Caches"}) {
        SCOPED_TRACE(sub);
        const fs::path shared = makeSharedFolder();
        const auto before = folderSnapshot(shared);
        // The real folder has to go first, because creating a link fails where something already
        // exists. Removing "Library" also takes Preferences and Caches with it.
        fs::remove_all(app_ / sub);
        fs::create_directory_symlink(shared, app_ / sub);

        Sandbox::setHome(app_);  // a launch
        // symlink_status looks at the item itself. A plain is_directory(path) would follow the
        // link and pass even if it had been left in place.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(app_ / sub)));
        EXPECT_EQ(modeOf(app_ / sub), 0700u);
        EXPECT_EQ(folderSnapshot(shared), before);
        // Matters most in the "Library" round, where both inner folders were removed with their
        // parent and have to be created again inside the new real folder, not through the link.
        for (const char* inner : {"Library/Preferences", "Library/Caches"})
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(app_ / inner))) << inner;
        // Each round builds the shared folder anew, so its snapshot does not depend on what an
        // earlier round did.
        fs::remove_all(shared);
    }
}

TEST_F(SandboxLinksTest, ClearingTmpNeverEmptiesTheFolderALinkInItsPlacePointsTo) {
    const fs::path shared = makeSharedFolder();
    const auto before = folderSnapshot(shared);
    std::ofstream(Sandbox::tmp() / "partial") << "x";
    // A recursive delete that followed this link would empty the shared folder, so tmp holds both
    // a plain file and a link to a folder.
    fs::create_directory_symlink(shared, Sandbox::tmp() / "inner-link");
    Sandbox::clearTmp();
    EXPECT_TRUE(fs::is_empty(Sandbox::tmp()));
    EXPECT_EQ(folderSnapshot(shared), before) << "a link inside tmp is removed, not what it points to";

    // Second case: tmp itself is the link. No setHome runs in between, so clearTmp has to notice
    // the link and put back a private real folder by itself.
    fs::remove_all(Sandbox::tmp());
    fs::create_directory_symlink(shared, Sandbox::tmp());  // put in its place while the app runs
    Sandbox::clearTmp();                                   // entering the background
    EXPECT_EQ(folderSnapshot(shared), before);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(Sandbox::tmp())));
    EXPECT_TRUE(fs::is_empty(Sandbox::tmp()));
    EXPECT_EQ(modeOf(Sandbox::tmp()), 0700u);
}

// Links each stored file to a target holding valid contents, uses the store through its public
// calls and compares the outside folder before and after. Reading through the link is allowed for
// the defaults and the identifier, whose expected values come from the target; writing through it
// is not.
TEST_F(SandboxLinksTest, AStoredFileThatIsALinkNeverHasItsTargetChanged) {
    const std::string id = "0A1B2C3D-0000-4000-8000-00000000000A";
    struct Case {
        const char* name;
        fs::path place;
        std::string contents;  // the target's
        std::function<void()> use;
    };
    const Case cases[] = {
        {"the defaults store", Sandbox::library() / "Preferences" / "defaults.json", R"({"k":"v"})",
         [] {
             // Dropping the shared instance makes the next standard() start from the stored file,
             // so "k" can come from the linked contents. The reset at the end keeps this instance
             // from reaching later tests.
             foundation::UserDefaults::resetStandard();
             auto& defaults = foundation::UserDefaults::standard();
             EXPECT_EQ(defaults.stringForKey("k"), "v");
             defaults.setString("k2", "w");
             // Flushing here forces the write while the link is in place; without it the unchanged
             // target would prove little.
             EXPECT_TRUE(defaults.flush());
             foundation::UserDefaults::resetStandard();
         }},
        {"the device identifier", Sandbox::library() / "device-identifier", id + "\n",
         [&] { EXPECT_EQ(foundation::Device::identifierForVendor(), id); }},
        {"the credential store", Sandbox::library() / services::Keychain::kFileName, R"({"version":1,"items":[]})",
         [] {
             services::Keychain::reset();
             EXPECT_TRUE(services::Keychain::shared().setPassword("pw123456", "vellora", "userPass").ok());
             // Reading the password back shows that the write took effect, and was not merely
             // refused to spare the target.
             const auto stored = services::Keychain::shared().password("vellora", "userPass");
             EXPECT_TRUE(stored.ok() && stored.value() == "pw123456");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = outside_ / "target";
        std::ofstream(target) << c.contents;
        ::chmod(target.c_str(), 0644);
        // Taken after the contents and mode are set, so that the later comparison sees just what
        // the store's use did.
        const auto before = folderSnapshot(outside_);
        // Throws if the place is already taken, so nothing earlier in the test may have written
        // that store. The three cases use different places and do not collide.
        fs::create_symlink(target, c.place);
        c.use();
        EXPECT_EQ(folderSnapshot(outside_), before);
        fs::remove(target);
    }
}

TEST_F(SandboxLinksTest, TheBackupMarkOfALinkNeverReachesWhatItPointsTo) {
    const fs::path target = outside_ / "videos";
    fs::create_directory(target);
    const auto before = folderSnapshot(outside_);
    const fs::path link = Sandbox::documents() / "DownloadFolder";
    fs::create_directory_symlink(target, link);
    Sandbox::setExcludedFromBackup(link);
    char value[4] = {0};
    // getxattr follows links and so asks about the target; a negative result means that no mark
    // could be read there.
    EXPECT_LT(::getxattr(target.c_str(), "user.vellora.exclude-from-backup", value, sizeof value), 0);
    EXPECT_EQ(folderSnapshot(outside_), before);
    // Linux does not allow user.* attributes on a symbolic link itself, so the answer for the link
    // has to come from something other than such an attribute.
    EXPECT_TRUE(Sandbox::isExcludedFromBackup(link));
}

}  // namespace sandbox_links_test
