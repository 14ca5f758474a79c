// The defaults store against a file nested deeper than any record: damaged, set aside, and never
// the cause of a write that recurses without bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/JsonDepth.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/harness/TestEnv.h"

namespace user_defaults_store_test {

namespace fs = std::filesystem;
using foundation::UserDefaults;

// {"junk": [[…[1]…]]} with `arrays` arrays: nested arrays + 1 deep.
std::string nested(std::size_t arrays) {
    return R"({"junk": )" + std::string(arrays, '[') + "1" + std::string(arrays, ']') + "}";
}

std::vector<std::string> asideCopies(const fs::path& file) {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (!entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        texts.push_back(out.str());
    }
    return texts;
}

class UserDefaultsStoreTest : public testsupport::VelloraTest {
protected:
    UserDefaultsStoreTest() { deferLoopback_ = true; }
    fs::path file() const { return foundation::Sandbox::library() / "Preferences" / "defaults.json"; }
};

TEST_F(UserDefaultsStoreTest, AFileNestedDeeperThanARecordIsSetAsideAndTheStoreStillSaves) {
    const std::string deep = nested(100000);
    std::ofstream(file()) << deep;
    UserDefaults::resetStandard();
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.objectForKey("junk"));
    defaults.setString("k", "v");  // the launch's first save
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(asideCopies(file()), std::vector<std::string>{deep});

    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "v");
}

TEST_F(UserDefaultsStoreTest, AFileAsDeepAsARecordMayBeIsKept) {
    // The store's object and 63 arrays: 64 deep.
    std::ofstream(file()) << nested(foundation::kMaxStoredJsonDepth - 1);
    UserDefaults::resetStandard();
    EXPECT_TRUE(UserDefaults::standard().objectForKey("junk"));
    EXPECT_TRUE(asideCopies(file()).empty());
}

TEST_F(UserDefaultsStoreTest, AValueNestedTooDeeplyIsNotStored) {
    auto& defaults = UserDefaults::standard();
    defaults.setString("k", "v");
    foundation::Json deep = foundation::Json::array();
    foundation::Json* inner = &deep;
    for (int i = 0; i < 100000; ++i) inner = &inner->emplace_back(foundation::Json::array());
    defaults.setObject("junk", deep);
    EXPECT_FALSE(defaults.objectForKey("junk"));
    ASSERT_TRUE(defaults.flush());
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "v");
}

}  // namespace user_defaults_store_test
