// The signed-out study history: two parallel arrays in the user defaults, one entry per video,
// written out at every change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"
#include "shell/ZRKeys.h"
#include "tests/harness/TestEnv.h"
#include "video/LocalStudyHistory.h"

namespace local_study_history_test {

using foundation::Json;

// Without a title the id makes one, so video("5") is titled "视频5". The colour is set so that a
// test can follow a field other than id and title through the store.
VideoEntity video(const std::string& id, const std::string& title = "") {
    VideoEntity entity;
    entity.video_id = id;
    entity.video_title = title.empty() ? "视频" + id : title;
    entity.subject_color = "ff0000";
    return entity;
}

// An entry without a title shows as "-" instead of being skipped, so the list keeps one text for
// each entry read back.
std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const auto& entity : LocalStudyHistory::entities()) out.push_back(entity.video_title.value_or("-"));
    return out;
}

class LocalStudyHistoryTest : public testsupport::VelloraTest {
protected:
    // Asks for the store at each call, so no reference is held across reopen().
    static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
    // Drops the loaded store: what follows reads the file.
    static void reopen() { foundation::UserDefaults::resetStandard(); }
};

TEST_F(LocalStudyHistoryTest, AppendsOncePerVideoOldestFirstAndWritesOutAtOnce) {
    EXPECT_TRUE(LocalStudyHistory::entities().empty());
    EXPECT_FALSE(LocalStudyHistory::hasStoredVideoIds());

    EXPECT_TRUE(LocalStudyHistory::append(video("1", "第一")));
    EXPECT_TRUE(LocalStudyHistory::append(video("2", "第二")));
    // A repeated id is refused and changes nothing: the entry keeps its first title and its place,
    // which is why "第一又看" is missing from the lists below.
    EXPECT_FALSE(LocalStudyHistory::append(video("1", "第一又看")));
    EXPECT_TRUE(LocalStudyHistory::append(video("3", "第三")));

    // Nothing saves explicitly before this, so the entries can come back only if append() wrote
    // them out itself.
    reopen();
    EXPECT_EQ(titles(), (std::vector<std::string>{"第一", "第二", "第三"}));
    EXPECT_EQ(LocalStudyHistory::videoIds(), (std::vector<std::string>{"1", "2", "3"}));
    const auto first = defaults().arrayForKey(LocalStudyHistoryEntityKey).at(0);
    EXPECT_EQ(first["subject_color"], "ff0000");
    EXPECT_EQ(first["play_count"], "") << "every field by name, absent ones as empty texts";
    EXPECT_EQ(LocalStudyHistory::entities().at(0).subject_color, "ff0000");
}

// An absent id and an empty one are both refused. Each video has a title, so the id alone decides.
TEST_F(LocalStudyHistoryTest, AVideoWithoutAnIdIsNotKept) {
    VideoEntity noId;
    noId.video_title = "无编号";
    EXPECT_FALSE(LocalStudyHistory::append(noId));
    EXPECT_FALSE(LocalStudyHistory::append(video("")));
    EXPECT_FALSE(LocalStudyHistory::hasStoredVideoIds());
}

// Each case writes both arrays directly, because append() would not produce such mismatched ones.
// Removal goes by id in each array separately, not by a shared position.
TEST_F(LocalStudyHistoryTest, RemovingTakesTheEntryFromBothArrays) {
    struct Case {
        const char* name;
        Json entities;
        Json ids;
        const char* removed;
        std::vector<std::string> titlesLeft;
        std::vector<std::string> idsLeft;
    };
    // Titles are "t" plus the id, so the titles left tell which entries survived.
    auto entry = [](const char* id) { return Json{{"video_id", id}, {"video_title", std::string("t") + id}}; };
    // In the last case 7 and null are no valid entry or id, and reading skips them: removing "1"
    // from [7, 1, 2] and [null, "1", "2"] reads back as "t2" and "2".
    const Case cases[] = {
        {"the middle of three",
         Json::array({entry("1"), entry("2"), entry("3")}),
         Json::array({"1", "2", "3"}),
         "2",
         {"t1", "t3"},
         {"1", "3"}},
        {"ids longer than entries", Json::array({entry("1")}), Json::array({"1", "2", "3"}), "3", {"t1"}, {"1", "2"}},
        {"entries longer than ids",
         Json::array({entry("1"), entry("2"), entry("3")}),
         Json::array({"1"}),
         "3",
         {"t1", "t2"},
         {"1"}},
        {"not in the ids", Json::array({entry("1"), entry("2")}), Json::array({"1"}), "2", {"t1"}, {"1"}},
        {"odd values among them",
         Json::array({7, entry("1"), entry("2")}),
         Json::array({nullptr, "1", "2"}),
         "1",
         {"t2"},
         {"2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().setObject(LocalStudyHistoryEntityKey, c.entities);
        defaults().setObject(LocalStudyHistoryVideoIdKey, c.ids);
        // True if either array held the id: in "ids longer than entries" the id "3" has no entry,
        // and in "entries longer than ids" it has no id.
        EXPECT_TRUE(LocalStudyHistory::remove(c.removed));
        reopen();
        EXPECT_EQ(titles(), c.titlesLeft);
        EXPECT_EQ(LocalStudyHistory::videoIds(), c.idsLeft);
    }
    // Runs on what the last case left, where no entry or id matches.
    EXPECT_FALSE(LocalStudyHistory::remove("missing"));
}

TEST_F(LocalStudyHistoryTest, ClearRemovesBothKeysAndDamagedValuesReadAsEmpty) {
    LocalStudyHistory::append(video("1"));
    LocalStudyHistory::clear();
    reopen();
    // After clear() the keys themselves are gone, not merely set to empty arrays.
    EXPECT_FALSE(defaults().objectForKey(LocalStudyHistoryEntityKey));
    EXPECT_FALSE(defaults().objectForKey(LocalStudyHistoryVideoIdKey));

    // A text and an object stand where arrays belong. Both read as empty, and the next append()
    // starts new arrays in their place, so video 5 is the only one afterwards.
    defaults().setObject(LocalStudyHistoryEntityKey, "not a list");
    defaults().setObject(LocalStudyHistoryVideoIdKey, Json{{"1", 1}});
    EXPECT_TRUE(LocalStudyHistory::entities().empty());
    EXPECT_TRUE(LocalStudyHistory::videoIds().empty());
    EXPECT_TRUE(LocalStudyHistory::append(video("5")));
    EXPECT_EQ(LocalStudyHistory::videoIds(), (std::vector<std::string>{"5"}));
    EXPECT_EQ(LocalStudyHistory::entities().size(), 1u);
}

}  // namespace local_study_history_test
