// The defaults store against a file nested deeper than any record: damaged, set aside, and never
// the cause of a write that recurses without bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

TEST_F(UserDefaultsStoreTest, AValueThatWouldPushTheFilePastItsBoundIsLeftOutAndTheOthersKept) {
    constexpr std::uint64_t kBound = 4096;
    const std::string huge(5000, 'x');
    const std::string large(3000, 'y');
    {
        UserDefaults store(file(), kBound);
        store.setObject("user", foundation::Json{{"nickname", huge}});
        store.setString("signedIn", "u1");
        store.setString("note", large);  // fits once the huge one is out
        store.setObjectMadeBy("queue", [] { return foundation::Json::array({1, 2, 3}); });
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(store.dictionaryForKey("user").value("nickname", ""), huge) << "kept for this run";
    }
    EXPECT_LE(fs::file_size(file()), kBound);
    EXPECT_TRUE(asideCopies(file()).empty());
    const auto logged = logLines();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) { return line.find("user (") != std::string::npos; }),
              1);

    UserDefaults reread(file(), kBound);
    EXPECT_FALSE(reread.objectForKey("user"));
    EXPECT_EQ(reread.stringForKey("signedIn"), "u1");
    EXPECT_EQ(reread.stringForKey("note"), large);
    EXPECT_EQ(reread.arrayForKey("queue"), foundation::Json::array({1, 2, 3}));
}

}  // namespace user_defaults_store_test
