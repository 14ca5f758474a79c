#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/platform/foundation/FoundationFixture.h"
#include "tests/harness/ThreadCpu.h"
#include "tests/harness/WatchedFifo.h"

namespace user_defaults_test {

namespace fs = std::filesystem;
using foundation::Json;
using foundation::RunLoop;
using foundation_fixture::fileText;
using foundation_fixture::FoundationTest;

TEST_F(FoundationTest, DefaultsRegistrationDomainAndTypedReads) {
    auto& d = foundation::UserDefaults::standard();
    d.registerDefaults(Json{{"PlayWith3G", true}, {"S_Request_Time", 5}});
    EXPECT_TRUE(d.boolForKey("PlayWith3G"));
    d.setBool("PlayWith3G", false);
    EXPECT_FALSE(d.boolForKey("PlayWith3G"));  // own value wins
    d.removeObjectForKey("PlayWith3G");
    EXPECT_TRUE(d.boolForKey("PlayWith3G"));  // registered value applies again

    d.setDouble("d", -7.9);
    EXPECT_EQ(d.integerForKey("d"), -7);
    d.setString("s", "12abc");
    EXPECT_EQ(d.integerForKey("s"), 12);
    d.setString("yes", "YES");
    EXPECT_TRUE(d.boolForKey("yes"));
    // Stored numbers beyond the integer's range read as its nearest end.
    constexpr auto kMost = std::numeric_limits<std::int64_t>::max();
    constexpr auto kLeast = std::numeric_limits<std::int64_t>::min();
    const std::vector<std::pair<const char*, std::int64_t>> stored = {
        {"1e19", kMost},
        {"-1e19", kLeast},
        {"9223372036854775808.0", kMost},
        {"-9223372036854775808.0", kLeast},
        {"18446744073709551615", kMost},
        {"1e308", kMost},
        {"\"99999999999999999999\"", kMost},
        {"-2.5", -2},
    };
    for (const auto& [text, expected] : stored) {
        d.setObject("n", Json::parse(text));
        EXPECT_EQ(d.integerForKey("n"), expected) << text;
    }
    d.setString("huge", "99999999999999999999");
    EXPECT_TRUE(d.boolForKey("huge"));
    EXPECT_FALSE(d.objectForKey("missing").has_value());
    EXPECT_TRUE(d.dictionaryForKey("s").is_null());
}

TEST_F(FoundationTest, DefaultsPersistAtomicallyWithPrivateMode) {
    {
        auto& d = foundation::UserDefaults::standard();
        d.setObject("UserDefaultLoginInfoKey", Json::object());
        d.setObject("readyDownloadModelKey", Json::array({Json{{"videoId", "v1"}}}));
        d.setObject("gone", Json("x"));
        d.removeObjectForKey("gone");
        ASSERT_TRUE(d.synchronize());
    }
    foundation::UserDefaults::resetStandard();
    auto& d = foundation::UserDefaults::standard();
    ASSERT_TRUE(d.objectForKey("UserDefaultLoginInfoKey").has_value());  // empty dictionary kept
    EXPECT_TRUE(d.objectForKey("UserDefaultLoginInfoKey")->is_object());
    EXPECT_FALSE(d.objectForKey("gone").has_value());
    EXPECT_EQ(d.arrayForKey("readyDownloadModelKey")[0]["videoId"], "v1");

    struct stat st {};
    ASSERT_EQ(::stat(d.file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(d.file().string() + ".tmp"));
}

TEST_F(FoundationTest, DefaultsSaveTextsWithInvalidUtf8) {
    auto& d = foundation::UserDefaults::standard();
    d.setString("bad", std::string("a\xff", 2));
    d.setString("good", "ok");
    ASSERT_TRUE(d.synchronize());
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("good"), "ok");
}

TEST_F(FoundationTest, EachCorruptDefaultsFileIsSetAsideUnderItsOwnName) {
    const auto file = foundation::Sandbox::library() / "Preferences" / "defaults.json";
    const std::vector<std::string> damaged = {"{not json", "[1,2]"};
    for (const auto& text : damaged) {
        { std::ofstream(file) << text; }
        foundation::UserDefaults::resetStandard();
        auto& d = foundation::UserDefaults::standard();
        EXPECT_FALSE(d.objectForKey("anything").has_value());
        d.setString("k", "v");
        EXPECT_TRUE(d.flush());
    }
    std::multiset<std::string> asideTexts;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with("defaults.json.corrupt")) {
            std::ifstream in(entry.path());
            asideTexts.insert(std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    EXPECT_EQ(asideTexts, (std::multiset<std::string>(damaged.begin(), damaged.end())));
}

TEST_F(FoundationTest, UnreadableDefaultsFileIsLeftUntouched) {
    std::vector<std::string> logged;
    foundation::setLogSink([&](const std::string& line) { logged.push_back(line); });
    const auto file = foundation::Sandbox::library() / "Preferences" / "defaults.json";
    const std::string stored = R"({"UserDefaultLoginInfoKey":{"userId":"u1"}})";
    struct Case {
        const char* name;
        std::function<void()> spoil;    // makes the stored file unreadable
        std::function<void()> restore;  // makes it readable again for the comparison
    };
    std::vector<Case> cases = {
        {"a folder in its place",
         [&] {
             fs::rename(file, home_ / "stored");
             fs::create_directory(file);
             fs::rename(home_ / "stored", file / "inside");
         },
         [&] {
             fs::rename(file / "inside", home_ / "stored");
             fs::remove(file);
             fs::rename(home_ / "stored", file);
         }},
    };
    // A FIFO in its place (or a link to one) is never opened: the read would wait for good.
    std::unique_ptr<testsupport::WatchedFifo> fifo;
    const auto notWaitedOn = [&] {
        ASSERT_TRUE(fifo && fifo->made());
        EXPECT_FALSE(fifo->readerWaited()) << "the store was opened and waited on";
        fifo.reset();
    };
    cases.push_back({"a FIFO in its place",
                     [&] {
                         fs::rename(file, home_ / "stored");
                         fifo = std::make_unique<testsupport::WatchedFifo>(file);
                     },
                     [&] {
                         notWaitedOn();
                         fs::remove(file);
                         fs::rename(home_ / "stored", file);
                     }});
    cases.push_back({"a link to a FIFO in its place",
                     [&] {
                         fs::rename(file, home_ / "stored");
                         fifo = std::make_unique<testsupport::WatchedFifo>(home_ / "pipe");
                         fs::create_symlink(home_ / "pipe", file);
                     },
                     [&] {
                         notWaitedOn();
                         fs::remove(file);
                         fs::remove(home_ / "pipe");
                         fs::rename(home_ / "stored", file);
                     }});
    // Root reads whatever the mode says.
    if (::geteuid() != 0)
        cases.push_back({"mode 000", [&] { fs::permissions(file, fs::perms::none); },
                         [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        { std::ofstream(file) << stored; }
        c.spoil();
        foundation::UserDefaults::resetStandard();
        auto& d = foundation::UserDefaults::standard();
        d.registerDefaults(Json{{"IsFirstLaunchKey", true}});
        EXPECT_TRUE(d.boolForKey("IsFirstLaunchKey"));  // runs on the registered values
        d.setString("k", "v");
        EXPECT_EQ(d.stringForKey("k"), "v");
        EXPECT_FALSE(d.synchronize());
        foundation::UserDefaults::resetStandard();  // with unsaved changes: still nothing written

        c.restore();
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path() != file) others.push_back(entry.path().filename().string());
        EXPECT_TRUE(others.empty()) << others.front();
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.front().find("left untouched"), std::string::npos) << logged.front();
    }
    foundation::setLogSink({});
}

TEST_F(FoundationTest, DefaultsChangesOfOneTurnAreWrittenTogetherWhenItEnds) {
    auto& loop = RunLoop::main();
    auto& d = foundation::UserDefaults::standard();
    const auto file = d.file();
    d.setString("a", "1");
    d.setString("b", "2");
    d.removeObjectForKey("a");
    foundation::BackgroundFileWriter::shared().waitIdle();
    EXPECT_EQ(fileText(file), "<none>") << "written before the turn ended";
    loop.runUntilIdle();
    foundation::BackgroundFileWriter::shared().waitIdle();
    EXPECT_EQ(fileText(file), R"({"b":"2"})");

    // A change in a later turn is written by itself too; nothing waits for a synchronize.
    loop.schedule(1, [&] { d.setInteger("S_Request_Time", 7); });
    loop.advance(1);
    foundation::BackgroundFileWriter::shared().waitIdle();
    EXPECT_EQ(fileText(file), R"({"S_Request_Time":7,"b":"2"})");

    // A change left when the loop is reset is flushed by the store, not lost with the loop's tasks.
    d.setString("c", "3");
    loop.resetVirtual();
    d.setString("d", "4");
    loop.runUntilIdle();
    foundation::BackgroundFileWriter::shared().waitIdle();
    EXPECT_EQ(fileText(file), R"({"S_Request_Time":7,"b":"2","c":"3","d":"4"})");
}

TEST_F(FoundationTest, AFailedDefaultsWriteIsReportedAndRetriedWithNothingLost) {
    const auto folder = foundation::Sandbox::library() / "Preferences";
    auto& d = foundation::UserDefaults::standard();
    fs::remove_all(folder);
    { std::ofstream(folder) << "in the way"; }  // the folder cannot be made: every write fails
    d.setString("k", "v");
    EXPECT_FALSE(d.flush());
    EXPECT_EQ(d.writeProblem(), "Not a directory");
    EXPECT_FALSE(d.synchronize()) << "the failed write is reported";
    EXPECT_EQ(d.stringForKey("k"), "v");

    fs::remove(folder);
    EXPECT_EQ(d.writeProblem(), std::nullopt);
    EXPECT_TRUE(d.flush());
    EXPECT_EQ(fileText(d.file()), R"({"k":"v"})");
}

// A disk that refuses the store (here a file in place of its folder) costs one line of the log, not
// one a turn; the store is written again by itself, at its retry's pace, once the disk takes it.
TEST_F(FoundationTest, AFailedDefaultsWriteIsLoggedOnceAndTriedAgainByItselfUntilItGoesThrough) {
    const auto folder = foundation::Sandbox::library() / "Preferences";
    auto& d = foundation::UserDefaults::standard();
    auto& loop = foundation::RunLoop::main();
    auto& writer = foundation::BackgroundFileWriter::shared();
    std::mutex lock;  // the writer's thread logs too
    std::vector<std::string> logged;
    const auto before = foundation::setLogSink([&](const std::string& line) {
        std::lock_guard<std::mutex> hold(lock);
        logged.push_back(line);
    });
    const auto count = [&](const std::string& line) {
        std::lock_guard<std::mutex> hold(lock);
        return std::count(logged.begin(), logged.end(), line);
    };
    fs::remove_all(folder);
    { std::ofstream(folder) << "in the way"; }
    for (int turn = 0; turn < 20; ++turn) {
        d.setInteger("n", turn);
        loop.advance(0.5);
        writer.waitIdle();
    }
    EXPECT_EQ(count("UserDefaults: cannot write store: Not a directory"), 1);

    fs::remove(folder);
    loop.advance(foundation::UserDefaults::kWriteRetryWait);
    writer.waitIdle();
    EXPECT_EQ(fileText(d.file()), R"({"n":19})") << "written with no change and no call after the disk took it";
    EXPECT_EQ(count("UserDefaults: the store is written again"), 1);
    d.setInteger("n", 20);
    loop.advance(0.5);
    writer.waitIdle();
    EXPECT_EQ(fileText(d.file()), R"({"n":20})") << "each turn's changes are written again";
    foundation::setLogSink(before);
}

// The last change before the disk refused the store is written by itself once the disk takes it,
// with no change after it: whether its write was waited for (a change acknowledged to the user) or
// made at the turn's end.
TEST_F(FoundationTest, ALastChangeTheDiskRefusedIsWrittenOnceTheDiskTakesIt) {
    const auto folder = foundation::Sandbox::library() / "Preferences";
    auto& loop = foundation::RunLoop::main();
    auto& writer = foundation::BackgroundFileWriter::shared();
    struct Case {
        const char* name;
        std::function<void(foundation::UserDefaults&)> write;
    };
    const Case cases[] = {
        {"waited for", [](foundation::UserDefaults& d) { EXPECT_FALSE(d.writeNow()); }},
        {"at the turn's end",
         [&](foundation::UserDefaults&) {
             loop.advance(0.5);
             writer.waitIdle();
         }},
    };
    int value = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& d = foundation::UserDefaults::standard();
        ASSERT_TRUE(d.writeNow());
        fs::remove_all(folder);
        { std::ofstream(folder) << "in the way"; }
        d.setInteger("n", ++value);
        c.write(d);
        loop.advance(0.5);
        writer.waitIdle();
        ASSERT_TRUE(fs::is_regular_file(folder)) << "nothing could be written";

        fs::remove(folder);
        loop.advance(foundation::UserDefaults::kWriteRetryWait);
        writer.waitIdle();
        EXPECT_EQ(fileText(d.file()), R"({"n":)" + std::to_string(value) + "}");
    }
}

// A value made on demand is made by the writer for the file (the same bytes as the value set
// outright) and by a read on this thread, once; its key's change stamp tells its owner of changes.
TEST_F(FoundationTest, DefaultsValuesMadeOnDemandAreWrittenAndReadAsIfSet) {
    const Json list = Json::array({Json{{"videoId", "v1"}}, Json{{"videoId", "v2"}}});
    auto& d = foundation::UserDefaults::standard();
    d.setObject("a", Json("x"));
    d.setObject("list", list);
    ASSERT_TRUE(d.flush());
    const std::string outright = fileText(d.file());
    const std::uint64_t aBefore = d.changeStampOfKey("a");
    const std::uint64_t listBefore = d.changeStampOfKey("list");

    std::atomic<int> made{0};
    std::atomic<bool> offMain{false};
    d.setObjectMadeBy("list", [&made, &offMain, list] {
        ++made;
        offMain = !foundation::isMainThread();
        return list;
    });
    EXPECT_NE(d.changeStampOfKey("list"), listBefore);
    EXPECT_EQ(d.changeStampOfKey("a"), aBefore);
    EXPECT_TRUE(d.hasOwnValue("list"));
    ASSERT_TRUE(d.flush());
    EXPECT_EQ(fileText(d.file()), outright);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(offMain);
    EXPECT_EQ(d.arrayForKey("list"), list);
    EXPECT_EQ(d.arrayForKey("list"), list);
    EXPECT_EQ(made, 2) << "made for the first read, then kept";

    d.setObjectMadeBy("list", [list] { return list; });
    d.removeObjectForKey("list");
    EXPECT_FALSE(d.objectForKey("list"));
    ASSERT_TRUE(d.flush());
    EXPECT_EQ(fileText(d.file()), R"({"a":"x"})");
    // Another store of the same file: its stamps are none of the old store's.
    foundation::UserDefaults::resetStandard();
    EXPECT_NE(foundation::UserDefaults::standard().changeStampOfKey("a"), aBefore);
}

// A save hands the writer a snapshot of the values, never their text or their copy: beside a large
// value read from the file, a change of one small value a turn costs the main thread little (each
// save once made the whole store's text on it: about 10 ms a save here). The bound is generous.
TEST_F(FoundationTest, DefaultsSavesBesideALargeStoredValueLeaveTheTextToTheWriter) {
    Json large = Json::array();
    for (int i = 0; i < 10000; ++i)
        large.push_back(
            {{"videoId", std::to_string(i)}, {"videoTitle", "第" + std::to_string(i) + "讲"}, {"DStatus", 1}});
    foundation::UserDefaults::standard().setObject("queue", large);
    ASSERT_TRUE(foundation::UserDefaults::flushStandard());
    foundation::UserDefaults::resetStandard();
    auto& d = foundation::UserDefaults::standard();  // the large value read from the file

    const double before = testsupport::threadCpuSeconds();
    for (int turn = 0; turn < 1000; ++turn) {
        d.setInteger("S_Request_Time", turn);
        RunLoop::main().runUntilIdle();  // the turn's end saves
    }
    const double cpu = testsupport::threadCpuSeconds() - before;
    EXPECT_LT(cpu, 0.5 * testsupport::kCpuBoundScale) << "seconds of CPU for 1000 saves";
    ASSERT_TRUE(d.flush());
    const Json written = Json::parse(fileText(d.file()));
    EXPECT_EQ(written.at("queue"), large);
    EXPECT_EQ(written.at("S_Request_Time"), 999);
}

// Opening the store finds where each value's text lies without building it: every value reads as a
// parse of the whole file gives it, and a change of another key writes the others as the file held
// them, not made again.
TEST_F(FoundationTest, DefaultsReadFromTheFileGiveEachValueAndWriteTheUnchangedAsTheyWere) {
    const std::string file = R"( { "s" : "a \"}\\" , "a\"b":[ 1 , {"y":"]}"} ,[]] ,"\u00e9":{ "x" : -1.50e3 },)"
                             R"("t":true,"n":null,"e":{},"dup":1,"last" : "z","dup":[2] } )";
    const auto path = foundation::Sandbox::library() / "Preferences" / "defaults.json";
    fs::create_directories(path.parent_path());
    { std::ofstream(path) << file; }
    foundation::UserDefaults::resetStandard();
    auto& d = foundation::UserDefaults::standard();
    const Json whole = Json::parse(file);
    for (const auto& [key, value] : whole.items()) {
        ASSERT_TRUE(d.objectForKey(key).has_value()) << key;
        EXPECT_EQ(*d.objectForKey(key), value) << key;
    }
    d.setString("changed", "v");
    ASSERT_TRUE(d.flush());
    const std::string written = fileText(d.file());
    Json expected = whole;
    expected["changed"] = "v";
    EXPECT_EQ(Json::parse(written), expected);
    EXPECT_NE(written.find(R"({ "x" : -1.50e3 })"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("a\"b":[ 1 , {"y":"]}"} ,[]])"), std::string::npos) << written;
}

TEST_F(FoundationTest, TemporaryFilesOfInterruptedDefaultsWritesAreRemovedWhenTheStoreOpens) {
    const auto folder = foundation::Sandbox::library() / "Preferences";
    fs::create_directories(folder);
    { std::ofstream(folder / "defaults.json") << R"({"k":"v"})"; }
    struct Case {
        const char* name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"defaults.json.Ab12Cd", true},                                                 // a write cut short by a kill
        {"defaults.json.000000", true},   {"defaults.json.corrupt-1800000000", false},  // a damaged store set aside
        {"defaults.json.bak", false},     {"defaults.json.Ab12C-", false},
        {"defaults.json.Ab12Cde", false}, {"other.json.Ab12Cd", false},
    };
    for (const auto& c : cases) std::ofstream(folder / c.name) << "{";
    fs::create_directory(folder / "defaults.json.Fo1der");  // only files go
    foundation::UserDefaults::resetStandard();
    EXPECT_EQ(foundation::UserDefaults::standard().stringForKey("k"), "v");
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder / "defaults.json.Fo1der"));
}

}  // namespace user_defaults_test
