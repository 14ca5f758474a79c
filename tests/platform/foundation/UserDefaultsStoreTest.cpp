// The defaults store against a file nested deeper than any record: damaged, set aside, and never
// the cause of a write that recurses without bound; and its own check of a file against the JSON
// library's reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <fstream>
#include <random>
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

// Gives the whole text of every neighbour of `file` whose name is the file's own plus ".corrupt-".
// Directory order is unspecified, so a comparison with more than one expected copy would need
// sorting first.
std::vector<std::string> asideCopies(const fs::path& file) {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (!entry.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) continue;
        // Binary mode, so that the copy can be compared byte for byte with what was written.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        texts.push_back(out.str());
    }
    return texts;
}

class UserDefaultsStoreTest : public testsupport::VelloraTest {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp.
    UserDefaultsStoreTest() { deferLoopback_ = true; }
    fs::path file() const { return foundation::Sandbox::library() / "Preferences" / "defaults.json"; }
};

TEST_F(UserDefaultsStoreTest, AFileNestedDeeperThanARecordIsSetAsideAndTheStoreStillSaves) {
    // Deep enough that a reader or writer calling itself once per level would be likely to run out
    // of stack.
    const std::string deep = nested(100000);
    std::ofstream(file()) << deep;
    // Drops the shared store, so that the next standard() opens the file just written.
    UserDefaults::resetStandard();
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.objectForKey("junk"));
    defaults.setString("k", "v");  // the launch's first save
    ASSERT_TRUE(defaults.flush());
    // Equality with a one-element list checks two things at once: a single copy was made, and its
    // text is the damaged file unchanged.
    EXPECT_EQ(asideCopies(file()), std::vector<std::string>{deep});

    // A new store has to read the saved file, so "v" cannot come from the old store's memory.
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "v");
}

TEST_F(UserDefaultsStoreTest, AFileAsDeepAsARecordMayBeIsKept) {
    // The store's object and 63 arrays: 64 deep.
    std::ofstream(file()) << nested(foundation::kMaxStoredJsonDepth - 1);
    UserDefaults::resetStandard();
    EXPECT_TRUE(UserDefaults::standard().objectForKey("junk"));
    // Together with the read above, this shows the file was accepted as it stood, not replaced by
    // an empty store.
    EXPECT_TRUE(asideCopies(file()).empty());
}

TEST_F(UserDefaultsStoreTest, AValueNestedTooDeeplyIsNotStored) {
    auto& defaults = UserDefaults::standard();
    defaults.setString("k", "v");
    foundation::Json deep = foundation::Json::array();
    foundation::Json* inner = &deep;
    // Goes one level down per step without recursion. `inner` stays valid because each array gets
    // a single element and so never moves it.
    for (int i = 0; i < 100000; ++i) inner = &inner->emplace_back(foundation::Json::array());
    defaults.setObject("junk", deep);
    // Checked before the flush: the value is refused when it is set, not dropped at the save.
    EXPECT_FALSE(defaults.objectForKey("junk"));
    ASSERT_TRUE(defaults.flush());
    UserDefaults::resetStandard();
    // The refused value must not cost the store what was set before it.
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "v");
}

TEST_F(UserDefaultsStoreTest, AValueThatWouldPushTheFilePastItsBoundIsLeftOutAndTheOthersKept) {
    // The sizes are chosen around this bound: 5000 characters are too many alone, 3000 fit, and
    // both together do not. Leaving out "user" alone is therefore enough, and dropping "note" as
    // well would be a failure.
    constexpr std::uint64_t kBound = 4096;
    const std::string huge(5000, 'x');
    const std::string large(3000, 'y');
    {
        // A store of its own with a small bound; the block ends its life before the file is
        // measured and read again.
        UserDefaults store(file(), kBound);
        store.setObject("user", foundation::Json{{"nickname", huge}});
        store.setString("signedIn", "u1");
        store.setString("note", large);  // fits once the huge one is out
        // A value made on demand has to survive the leaving out just like those set outright.
        store.setObjectMadeBy("queue", [] { return foundation::Json::array({1, 2, 3}); });
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(store.dictionaryForKey("user").value("nickname", ""), huge) << "kept for this run";
    }
    EXPECT_LE(fs::file_size(file()), kBound);
    EXPECT_TRUE(asideCopies(file()).empty());
    const auto logged = logLines();
    // Leaving out a value is logged with its key, on a single line for the whole life of the
    // store.
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& line) { return line.find("user (") != std::string::npos; }),
              1);

    UserDefaults reread(file(), kBound);
    EXPECT_FALSE(reread.objectForKey("user"));
    EXPECT_EQ(reread.stringForKey("signedIn"), "u1");
    EXPECT_EQ(reread.stringForKey("note"), large);
    EXPECT_EQ(reread.arrayForKey("queue"), foundation::Json::array({1, 2, 3}));
}

// The store's check of its file takes a text exactly when the JSON library reads it as an object
// within the depth bound, with the same members: the texts below (escapes, surrogates, bytes that
// are no UTF-8, numbers past a double, a byte-order mark, the depth bound) and random edits of them.
TEST_F(UserDefaultsStoreTest, TheFileIsTakenExactlyWhenTheLibraryReadsAnObjectWithTheSameMembers) {
    // The third text holds raw bytes: an encoded surrogate, an overlong form, a code point past
    // U+10FFFF, then a valid emoji. The last two stand on either side of the depth bound: the
    // object with 63 arrays is 64 deep, with 64 arrays 65.
    const std::vector<std::string> texts = {
        R"({"a":[1,2,{"b":"c\"d\\e\u00e9\ud83d\ude00"}],"n":-1.5e3,"t":true,"f":false,"z":null,"s":"中文"})",
        R"({"k\"ey":[1, -0, 0.5, 1e400, 1e-400, 12345678901234567890123], "s":["\ud800", "\udc00x", "\ud800\udc00"]})",
        "{\"k\":\"\xED\xA0\x80\",\"o\":\"\xC0\xAF\",\"x\":\"\xF4\x90\x80\x80\",\"y\":\"\xF0\x9F\x98\x80\"}",
        "\xEF\xBB\xBF{\"a\":1}",
        " {\"a\" : [ ] , \"b\":{} , \"a\":2 } ",
        "{\"d\":" + std::string(63, '[') + std::string(63, ']') + "}",
        "{\"d\":" + std::string(64, '[') + std::string(64, ']') + "}",
    };
    // The ASSERT leaves only this lambda, so one disagreeing text does not keep the others from
    // being tried.
    const auto agree = [](const std::string& text) {
        const auto members = foundation::splitJsonObjectWithinDepth(text);
        const auto parsed = foundation::parseJsonWithinDepth(text);
        const bool object = parsed && parsed->is_object();
        ASSERT_EQ(members.has_value(), object) << text;
        // Both refused the text, so there are no members to compare.
        if (!object) return;
        nlohmann::json rebuilt = nlohmann::json::object();
        // Assignment lets a later duplicate replace an earlier one, as the library does:
        // {"a":[],"b":{},"a":2} ends with "a" as 2.
        for (const auto& [key, value] : *members) rebuilt[key] = nlohmann::json::parse(value);
        EXPECT_EQ(rebuilt, *parsed) << text;
    };
    for (const std::string& text : texts) agree(text);
    // Mostly characters with a meaning in JSON, plus stray bytes and a control character, so that
    // edits often land on the edge between valid and invalid.
    const std::string alphabet = "{}[],:\"\\ntfrue0123456789-+.eE uabcdf\xC3\xA9\x80\xFF\xED\xA0\x01\t";
    // A fixed seed, and remainders instead of library distributions, give the same texts on every
    // run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text = texts[random() % texts.size()];
        for (int edit = 0, edits = 1 + static_cast<int>(random() % 3); edit < edits; ++edit) {
            // The extra position is the end of the text, where only appending is possible.
            const std::size_t at = random() % (text.size() + 1);
            const char put = alphabet[random() % alphabet.size()];
            if (at == text.size()) {
                text += put;
            } else if (random() % 3 == 0) {
                // Inside the text, a third of the edits erase; the rest are split evenly between
                // inserting and overwriting.
                text.erase(at, 1);
            } else if (random() % 2 == 0) {
                text.insert(at, 1, put);
            } else {
                text[at] = put;
            }
        }
        agree(text);
    }
}

}  // namespace user_defaults_store_test
