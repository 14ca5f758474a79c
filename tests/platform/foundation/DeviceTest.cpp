/*
 * Puts things that are not regular files where the device identifier is kept and checks that
 * asking for it gives nothing, does not block and leaves them alone. Each case plants its object,
 * asks, and clears the place for the next. With the place free at last, an identifier must appear
 * and stay the same.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Device.h"
#include "platform/foundation/Sandbox.h"
#include "tests/platform/foundation/FoundationFixture.h"
#include "tests/harness/WatchedFifo.h"

namespace device_test {

namespace fs = std::filesystem;
using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, ADeviceIdentifierPlaceHoldingNoFileGivesNoIdentifierAndIsLeftAsItIs) {
    const auto place = foundation::Sandbox::library() / "device-identifier";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<testsupport::WatchedFifo>()> make;
        fs::file_type type;  // what stays at the place
    };
    const Case cases[] = {
        {"a folder",
         [&] {
             fs::create_directory(place);
             return nullptr;
         },
         fs::file_type::directory},
        {"a FIFO", [&] { return std::make_unique<testsupport::WatchedFifo>(place); }, fs::file_type::fifo},
        {"a link to a FIFO",
         [&] {
             // The link's target lies outside the identifier's place, so it needs its own removal
             // below.
             auto fifo = std::make_unique<testsupport::WatchedFifo>(home_ / "pipe");
             fs::create_symlink(home_ / "pipe", place);
             return fifo;
         },
         fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fifo = c.make();
        EXPECT_EQ(foundation::Device::identifierForVendor(), std::nullopt);
        // Reads the type of the link itself; following it would report a FIFO.
        EXPECT_EQ(fs::symlink_status(place).type(), c.type);
        if (fifo) {
            EXPECT_FALSE(fifo->readerWaited()) << "opened and waited on";
        }
        fs::remove(place);
        // Removes nothing, without an error, in the cases that made no pipe.
        fs::remove(home_ / "pipe");
    }
    // Also shows that the earlier failures were not remembered.
    const auto id = foundation::Device::identifierForVendor();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 36u);
    EXPECT_EQ(foundation::Device::identifierForVendor(), id);
}

}  // namespace device_test
