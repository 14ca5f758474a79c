// Stored files larger than any the app writes are damaged and never read whole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StoredFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Keychain.h"
#include "platform/services/Settings.h"
#include "tests/harness/TestEnv.h"

namespace stored_file_test {

namespace fs = std::filesystem;
using foundation::Sandbox;

// `head`, then spaces up to `size` bytes: well-formed for the JSON stores, a valid first line for
// the identifier, whatever its size.
void writePadded(const fs::path& file, const std::string& head, std::size_t size) {
    std::ofstream(file, std::ios::binary) << head << std::string(size - head.size(), ' ');
}

// A sparse file of `size` bytes: no disk used.
void writeSparse(const fs::path& file, off_t size) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

class StoredFileTest : public testsupport::VelloraTest {
protected:
    StoredFileTest() { deferLoopback_ = true; }
};

TEST_F(StoredFileTest, AFileLargerThanTheBoundIsReportedUnread) {
    const fs::path file = home() / "f";
    writePadded(file, "abc", 100);
    EXPECT_EQ(foundation::StoredFile::read(file, {.maxBytes = 100}).status, foundation::StoredFile::Status::Read);
    EXPECT_EQ(foundation::StoredFile::read(file, {.maxBytes = 99}).status, foundation::StoredFile::Status::TooLarge);
}

TEST_F(StoredFileTest, AStoreLargerThanAnyTheAppWritesIsDamagedWithoutBeingRead) {
    const std::string id = "0A1B2C3D-0000-4000-8000-00000000000A";
    struct Case {
        const char* name;
        fs::path place;
        std::string head;  // what a read of the whole file would take
        std::function<void()> expectDamaged;
        std::size_t padTo = 5 * 1024 * 1024;  // past the store's bound
    };
    const Case cases[] = {
        {"the defaults store", Sandbox::library() / "Preferences" / "defaults.json", R"({"k":"v"})",
         [] {
             foundation::UserDefaults::resetStandard();
             EXPECT_FALSE(foundation::UserDefaults::standard().objectForKey("k"));
             foundation::UserDefaults::resetStandard();
         },
         foundation::UserDefaults::kMaxStoreBytes + 1},
        {"the device identifier", Sandbox::library() / "device-identifier", id + "\n",
         [&] {
             const auto fresh = foundation::Device::identifierForVendor();
             ASSERT_TRUE(fresh);
             EXPECT_NE(*fresh, id);
             EXPECT_EQ(fs::file_size(Sandbox::library() / "device-identifier"), 37u);
         }},
        {"the credential store", Sandbox::library() / services::Keychain::kFileName,
         R"({"version":1,"items":[{"service":"vellora","account":"userPass","password":"pw"}]})",
         [] {
             services::Keychain::reset();
             const auto read = services::Keychain::shared().password("vellora", "userPass");
             ASSERT_FALSE(read.ok());
             EXPECT_EQ(read.error().code, services::Keychain::kStoreUnreadable);
         }},
        {"the settings file", Sandbox::library() / "services.json", R"({"weChatAppId":"wx-from-file"})",
         [] { EXPECT_NE(services::Settings::load().weChatAppId, "wx-from-file"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writePadded(c.place, c.head, c.padTo);
        c.expectDamaged();
        fs::remove(c.place);
        // Sparse, as large as a disk allows: answered at once.
        writeSparse(c.place, off_t{2} << 30);
        c.expectDamaged();
        fs::remove(c.place);
    }
}

}  // namespace stored_file_test
