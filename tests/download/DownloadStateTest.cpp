/*
 * Exercises the download state held by ZRDownloadView together with the file naming in
 * DownloadFiles and the lists kept in UserDefaults. The fixture installs a maker of fake
 * operations, so a test asks the state for a transfer, drives the fake through start, pause or
 * success, and then compares the state's current transfer, its list and its lookup by id.
 * Persistence tests save through one state, reset the standard defaults, and read back what a new
 * start would see. The maker must be installed before the first transfer is asked for; the last
 * test takes it away to reach the real operation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/records/DownVideoModel.h"
#include "download/DownloadFiles.h"
#include "download/DownloadQueue.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/ZRKeys.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/TestEnv.h"

namespace download_state_test {

namespace fs = std::filesystem;

using foundation::Json;
using foundation::UserDefaults;
using testsupport::FakeDownloadOperation;

// Holds one download state and the log of fakes made for it; both are replaced within a test when
// it plays a restart or a new case.
class DownloadStateTest : public testsupport::VelloraTest {
protected:
    // The state in held is built with the fixture, before this runs, yet its transfers are fakes:
    // the maker is looked up when a transfer is made, not when the state is constructed.
    void SetUp() override {
        VelloraTest::SetUp();
        made = FakeDownloadOperation::installMaker();
    }
    // The state goes first, so that it is destroyed while the base fixture's environment still
    // stands.
    void TearDown() override {
        held.reset();
        VelloraTest::TearDown();
    }

    // Pass std::nullopt for a record without an address; an empty string is a different case,
    // which the record forms keep apart.
    static DownVideoModel video(const std::string& id, std::optional<std::string> url = "http://127.0.0.1:1/v.mov") {
        DownVideoModel m;
        m.videoId = id;
        m.videoTitle = "title " + id;
        m.videoUrl = std::move(url);
        return m;
    }

    ZRDownloadView& state() { return *held; }
    // A new state in place of the one held, as an engine's at a restart.
    ZRDownloadView& fresh() {
        // The new state is built before the old one is destroyed, and references taken earlier
        // from state() or fresh() dangle afterwards.
        held = std::make_unique<ZRDownloadView>();
        return *held;
    }
    std::unique_ptr<ZRDownloadView> held = std::make_unique<ZRDownloadView>();
    // Fakes in the order they were made, so back() is the latest. Installing a maker again gives a
    // new, empty log, and counts start over.
    std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> made;
};

TEST_F(DownloadStateTest, VideoIdsNameFilesOnlyInsideTheDownloadFolder) {
    const fs::path folder = foundation::Sandbox::documents() / "DownloadFolder";
    EXPECT_EQ(DownloadFiles::downloadFolder(), folder);
    // The longest accepted id has 251 bytes, since 251 + 4 for ".mov" is 255; 252 would give 256.
    // The id with a NUL is built with its length, as a plain literal would end at "a" and be a
    // valid name.
    struct Case {
        std::string id;
        bool named;
    };
    // Any single file name of the folder, ".mov" included within the file system's 255 bytes.
    const std::vector<Case> cases = {
        {"v12_a-B", true},
        {"v1.5", true},
        {"...", true},
        {std::string(251, 'a'), true},
        {"\xe8\xa7\x86\xe9\xa2\x91", true},
        {"a b", true},
        {"a\\b", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/b", false},
        {"/", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"\x1b[0m", false},
        {"a\x7f", false},
        {std::string(252, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto path = DownloadFiles::videoFilePath(c.id);
        ASSERT_EQ(path.has_value(), c.named);
        if (path) {
            EXPECT_EQ(*path, folder / (c.id + ".mov"));
            // Comparing the parent as well shows that the id added no path level of its own.
            EXPECT_EQ(path->parent_path(), folder);
        }
    }
    EXPECT_FALSE(DownloadFiles::videoFilePath(std::optional<std::string>{}));

    // The folder is made with the folders above it, readable by the user alone.
    fs::remove_all(foundation::Sandbox::documents());
    // With the documents folder gone too, both levels have to be created, and the loop below
    // checks the mode of each.
    EXPECT_TRUE(DownloadFiles::ensureDownloadFolder());
    EXPECT_TRUE(fs::is_directory(folder));
    for (const auto& made : {folder, foundation::Sandbox::documents()}) {
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
    }
    // A folder that already exists counts as success.
    EXPECT_TRUE(DownloadFiles::ensureDownloadFolder());

    // A file in its place is not a folder.
    fs::remove_all(folder);
    // The temporary stream closes at the end of this statement, so a regular file holds the
    // folder's name before the next call.
    std::ofstream(folder) << "not a folder";
    EXPECT_FALSE(DownloadFiles::ensureDownloadFolder());
}

TEST_F(DownloadStateTest, SaveRulesOfTheQueueAndTheOlderFinishedList) {
    auto defaults = []() -> UserDefaults& { return UserDefaults::standard(); };  // reloaded below
    // Missing keys and values that are not lists read as empty lists.
    EXPECT_EQ(DownloadQueue::storedJson(), Json::array());
    EXPECT_EQ(ZRDownloadView::storedFinishedList(), Json::array());
    defaults().setObject(DownloadQueue::kStorageKey, "garbage");
    defaults().setObject(downloadFinishedKey, Json{{"videoId", "v1"}});
    EXPECT_EQ(DownloadQueue::storedJson(), Json::array());
    EXPECT_EQ(ZRDownloadView::storedFinishedList(), Json::array());

    struct Case {
        Json records;
        bool queueKeyPresent;  // after saving the queue
    };
    const Json two = Json::array({video("v1").toFullDictionary(), video("v2").toDictionary()});
    for (const Case& c : {Case{two, true}, Case{Json::array(), false}}) {
        SCOPED_TRACE(c.records.dump());
        // A stale record is stored first, so the empty case proves that saving removes the key;
        // otherwise its absence could just mean that nothing was written.
        defaults().setObject(DownloadQueue::kStorageKey, Json::array({Json{{"videoId", "stale"}}}));
        state().setQueue(DownloadQueue::fromJson(c.records));
        state().saveDownloadingVideoModel();
        state().setDownFinishVideoModelArray(c.records);
        state().saveDownloadFinishVideoModel();

        // What a restart reads back: the stored lists, and no transfers.
        UserDefaults::resetStandard();
        made = FakeDownloadOperation::installMaker();
        EXPECT_TRUE(fresh().downOperateionArray().empty());
        // Presence is checked apart from the content, because storedJson() gives an empty list
        // both for a missing key and for a stored empty one.
        EXPECT_EQ(UserDefaults::standard().objectForKey(DownloadQueue::kStorageKey).has_value(), c.queueKeyPresent);
        EXPECT_EQ(DownloadQueue::storedJson(), c.records);
        // The older-format list stays present, even empty.
        EXPECT_EQ(UserDefaults::standard().objectForKey(downloadFinishedKey), std::optional<Json>(c.records));
    }
}

TEST_F(DownloadStateTest, BothRecordFormsReadBackTheAddressAsWritten) {
    // The set form leaves an absent address out, so it reads back as no value, while the full form
    // writes it as "" and it reads back as an empty string.
    struct Case {
        std::string name;
        std::optional<std::string> url;
        bool fullForm;
        std::optional<std::string> readBack;
    };
    const std::vector<Case> cases = {
        {"set form, no address", std::nullopt, false, std::nullopt},
        {"full form, no address", std::nullopt, true, ""},
        {"set form, address", "http://h/v.mov", false, "http://h/v.mov"},
        {"full form, address", "http://h/v.mov", true, "http://h/v.mov"},
        {"set form, empty address", "", false, ""},
    };
    Json queue = Json::array();
    for (const auto& c : cases) {
        // The size before the push numbers the ids v0 to v4, matching the index used when reading
        // back.
        const DownVideoModel m = video("v" + std::to_string(queue.size()), c.url);
        queue.push_back(c.fullForm ? m.toFullDictionary() : m.toDictionary());
    }
    state().setQueue(DownloadQueue::fromJson(queue));
    state().saveDownloadingVideoModel();
    UserDefaults::resetStandard();
    const Json stored = DownloadQueue::storedJson();
    ASSERT_EQ(stored.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const DownVideoModel read = DownVideoModel::fromJson(stored[i]);
        EXPECT_EQ(read.videoUrl, cases[i].readBack);
        EXPECT_EQ(read.videoId, "v" + std::to_string(i));
        // No record here sets an image, so the key appears only where the full form writes unset
        // fields too.
        EXPECT_EQ(stored[i].contains("videoImage"), cases[i].fullForm);
        EXPECT_EQ(stored[i]["DStatus"], 0);
    }
}

TEST_F(DownloadStateTest, MakersGetTheVideoAnAddressedTransferIntoItsFile) {
    // Removing the folder first shows that making a transfer creates it.
    fs::remove_all(DownloadFiles::downloadFolder());
    auto first = state().downLoadVideoWithVideoModel(video("v1"));
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(first, made->back());
    EXPECT_TRUE(fs::is_directory(DownloadFiles::downloadFolder()));
    EXPECT_EQ(first->request().url, "http://127.0.0.1:1/v.mov");
    EXPECT_EQ(first->request().timeout, 60.0);
    EXPECT_EQ(first->targetPath(), DownloadFiles::downloadFolder() / "v1.mov");
    EXPECT_TRUE(first->isReady()) << "made, not started";
    EXPECT_EQ(state().downOperateion(), first);
    EXPECT_EQ(state().downOperateionArray(), std::vector<ZRDownloadView::Transfer>{first});

    auto second = state().createNewDownloadWithVideoModel(video("v2"));
    EXPECT_EQ(state().downOperateionArray(), (std::vector<ZRDownloadView::Transfer>{first, second}));
    auto next = state().downLoadNextVideoWithVideoModel(video("v3"));
    EXPECT_EQ(state().downOperateion(), next);
    EXPECT_EQ(state().downOperateionArray().size(), 2u) << "the next video's transfer is not listed";
    EXPECT_EQ(state().transferForVideoId("v3"), next);

    // Ids that name no file get no transfer, and nothing changes.
    for (const char* id : {"../x", "a/b", ""}) {
        EXPECT_EQ(state().downLoadVideoWithVideoModel(video(id)), nullptr) << id;
    }
    EXPECT_EQ(state().downLoadVideoWithVideoModel(DownVideoModel{}), nullptr);
    // Still the three fakes of v1, v2 and v3: a refused id is turned away before the maker is
    // called, and the current transfer stays v3's.
    EXPECT_EQ(made->size(), 3u);
    EXPECT_EQ(state().downOperateion(), next);
    EXPECT_EQ(state().downOperateionArray().size(), 2u);
}

// Only an executing transfer is reused. A paused one is cancelled and replaced, while a ready or
// finished one is replaced without a cancel.
TEST_F(DownloadStateTest, OneTransferPerVideo) {
    using State = net::DownloadOperation::State;
    struct Case {
        State old;
        bool kept;
        bool oldCancelled;
    };
    for (const Case& c : {Case{State::Executing, true, false}, Case{State::Paused, false, true},
                          Case{State::Ready, false, false}, Case{State::Finished, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.old));
        made = FakeDownloadOperation::installMaker();
        auto& s = fresh();
        // Listed ahead of v1, so a replacement that was appended or put at the front would break
        // the order checked below.
        auto other = s.downLoadVideoWithVideoModel(video("v0"));
        auto old = s.downLoadVideoWithVideoModel(video("v1"));
        // Taken now because back() will be the replacement once v1 is asked for again.
        auto fake = made->back();
        int failures = 0;
        fake->setCompletion(nullptr, [&](net::DownloadOperation&, const foundation::Error&) { ++failures; });
        if (c.old != State::Ready) fake->start();
        if (c.old == State::Paused) fake->pause();
        if (c.old == State::Finished) fake->succeed();

        auto again = s.downLoadVideoWithVideoModel(video("v1"));
        // The condition never holds, so this only gives pending callbacks a chance to run before
        // failures is read.
        runUntil([] { return false; }, 0);
        EXPECT_EQ(again == old, c.kept);
        // Two fakes, v0 and v1, when the old transfer is kept; a third when v1 gets a new one.
        EXPECT_EQ(made->size(), c.kept ? 2u : 3u);
        EXPECT_EQ(s.downOperateion(), again);
        EXPECT_EQ(s.transferForVideoId("v1"), again);
        // In the old one's place, once.
        EXPECT_EQ(s.downOperateionArray(), (std::vector<ZRDownloadView::Transfer>{other, again}));
        EXPECT_EQ(fake->cancels, c.oldCancelled ? 1 : 0);
        // A cancel reaches the old transfer's failure callback exactly once.
        EXPECT_EQ(failures, c.oldCancelled ? 1 : 0);
        // The new transfer continues from the old one's partial file.
        EXPECT_EQ(again->temporaryPath(), old->temporaryPath());
    }
}

// One transfer per video and one record per queued video: a change that breaks either stops the
// program where it happens.
TEST_F(DownloadStateTest, ASecondTransferOrRecordOfAVideoStopsTheProgram) {
#ifndef VELLORA_CHECKS
    GTEST_SKIP() << "this build has no checks";
#endif
    // In this style the child process runs the test afresh up to the death statement, instead of
    // continuing from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto older = state().downLoadNextVideoWithVideoModel(video("v1"));  // made, not listed
            state().downLoadVideoWithVideoModel(video("v1"));                   // v1's transfer now
            state().listTransferAt(older, 0);
        },
        "check failed: listableOnce\\(transfer\\)");
    // The statements of a death test run in the child, so the parent's state is untouched and each
    // block starts from an empty one.
    EXPECT_DEATH(
        {
            state().addRecord(video("v1"));
            state().addRecord(video("v1"));
        },
        "check failed: !queue.contains");
    // The queue type itself accepts two records of one id; the check sits where the state takes
    // the queue over.
    DownloadQueue twice;
    twice.add(video("v1"));
    twice.add(video("v1"));
    EXPECT_DEATH(state().setQueue(twice), "check failed: idsOnce\\(queue\\)");
}

TEST_F(DownloadStateTest, WithoutAMakerTransfersAreTheLibcurlOperation) {
    // Undoes the maker installed by SetUp.
    ZRDownloadView::setOperationMaker(nullptr);
    auto& s = fresh();
    auto transfer = s.downLoadVideoWithVideoModel(video("v1"));
    ASSERT_NE(transfer, nullptr);
    // The cast gives null for any operation that is not the fake, which is why the transfer itself
    // is first required to be non-null.
    EXPECT_EQ(dynamic_cast<FakeDownloadOperation*>(transfer.get()), nullptr);
    EXPECT_EQ(transfer->temporaryPath(),
              net::DownloadOperation::temporaryPathFor(DownloadFiles::downloadFolder() / "v1.mov"));
    EXPECT_TRUE(transfer->isReady());
}

}  // namespace download_state_test
