// The stored download queue: what earlier runs wrote loads and is written back byte for byte, and
// the operations by video id.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/records/DownVideoModel.h"
#include "download/DownloadQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/harness/TestEnv.h"

namespace download_queue_test {

using foundation::Json;
using foundation::UserDefaults;

DownVideoModel video(const std::string& id, DownloadState state = DownloadState::Waiting) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = "标题 " + id;
    m.setState(state);
    return m;
}

std::string fileBytes() {
    EXPECT_TRUE(UserDefaults::flushStandard());
    std::ifstream in(UserDefaults::standard().file(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DownloadQueueTest : public testsupport::VelloraTest {};

TEST_F(DownloadQueueTest, AQueueOfEarlierRunsLoadsAndIsWrittenBackByteForByte) {
    // The forms the engine and the screens have written: the whole form of the video page, the
    // set form of the unit picker (no address), the set form after an address came, each state,
    // fractional and whole byte counts, and an entry without an id.
    DownVideoModel page = video("1001", DownloadState::Downloading);
    page.videoUrl = "http://h/1001.mov";
    page.downloadSize = 0.1f;
    DownVideoModel picker = video("1002");
    picker.videoImage = "nil";
    picker.orderby = 7;
    DownVideoModel addressed = video("1003", DownloadState::Paused);
    addressed.videoUrl = "http://h/1003.mov";
    addressed.downloadSize = 3145728.0f;
    addressed.hasDownLoaded = true;
    DownVideoModel unnamed;
    unnamed.videoTitle = "无编号";
    const Json written =
        Json::array({page.toFullDictionary(), picker.toDictionary(), addressed.toDictionary(), unnamed.toDictionary()});
    UserDefaults::standard().setObject(DownloadQueue::kStorageKey, written);
    const std::string before = fileBytes();
    const DownloadQueue fromValue = DownloadQueue::load();

    UserDefaults::resetStandard();  // the next start reads the queue from the file's text
    const DownloadQueue loaded = DownloadQueue::load();
    EXPECT_EQ(loaded, fromValue);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[0].state(), DownloadState::Downloading);
    EXPECT_EQ(loaded[1].state(), DownloadState::Waiting);
    EXPECT_EQ(loaded[2].state(), DownloadState::Paused);
    EXPECT_EQ(loaded[2].downloadSize, 3145728.0f);
    EXPECT_EQ(loaded.indexOf(""), -1) << "an entry without an id is never found";
    loaded.save();
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(DownloadQueue::storedJson().dump(), written.dump());
}

TEST_F(DownloadQueueTest, OperationsActOnTheRecordOfTheirVideo) {
    DownloadQueue queue;
    queue.add(video("a", DownloadState::Downloading));
    queue.add(video("b"));
    queue.add(video("b", DownloadState::Paused));  // a second record of one id: the first is found

    EXPECT_EQ(queue.indexOf("b"), 1);
    EXPECT_EQ(queue.firstIn(DownloadState::Paused)->videoId, "b");
    EXPECT_TRUE(queue.setState("b", DownloadState::Downloading));
    EXPECT_TRUE(queue.setDownloadSize("b", 512.0f));
    EXPECT_EQ(queue[1].state(), DownloadState::Downloading);
    EXPECT_EQ(queue[1].downloadSize, 512.0f);
    EXPECT_EQ(queue[2].state(), DownloadState::Paused) << "only the first record of the id changes";

    // An update replaces the row named when it holds the id, else the first record of the id.
    DownVideoModel moved = video("b", DownloadState::Waiting);
    moved.videoTitle = "第三行";
    EXPECT_TRUE(queue.update(moved, 2));
    EXPECT_EQ(queue[2].videoTitle, "第三行");
    moved.videoTitle = "第二行";
    EXPECT_TRUE(queue.update(moved, 0));
    EXPECT_EQ(queue[1].videoTitle, "第二行");
    EXPECT_EQ(queue[0].videoId, "a");

    // Nothing changes for a video the queue does not hold.
    const DownloadQueue before = queue;
    EXPECT_FALSE(queue.setState("z", DownloadState::Paused));
    EXPECT_FALSE(queue.update(video("z")));
    EXPECT_FALSE(queue.remove("z"));
    queue.removeAt(3);
    queue.replaceAt(-1, video("z"));
    EXPECT_EQ(queue, before);

    EXPECT_TRUE(queue.remove("a"));
    EXPECT_EQ(queue[0].videoTitle, "第二行");

    // The stored queue: saved, found by row else in the store, and an empty one is no key.
    queue.save();
    DownloadQueue rows = queue;
    rows.replaceAt(0, video("x"));
    EXPECT_EQ(DownloadQueue::findByRowElseStored(rows, 0, "x")->videoId, "x");
    EXPECT_EQ(DownloadQueue::findByRowElseStored(rows, 0, "b")->videoTitle, "第二行") << "row 0 holds another video";
    EXPECT_FALSE(DownloadQueue::findByRowElseStored(rows, 5, "z"));
    DownloadQueue().save();
    EXPECT_FALSE(UserDefaults::standard().objectForKey(DownloadQueue::kStorageKey));
}

// The lookup by id answers as a walk of the rows would (the first row of the id) through any mix
// of changes: second records of an id, removals before and at the first, rows given another id,
// and copies changed apart from their original.
TEST_F(DownloadQueueTest, LookupsByIdAgreeWithTheRowsThroughAnyChanges) {
    std::vector<std::string> ids = {""};  // enough ids for the index to grow and its entries to collide
    for (int i = 0; i < 40; ++i) ids.push_back("v" + std::to_string(i));
    const auto walk = [](const DownloadQueue& queue, const std::string& id) -> std::ptrdiff_t {
        if (id.empty()) return -1;
        for (std::size_t row = 0; row < queue.size(); ++row)
            if (queue[row].videoId == id) return static_cast<std::ptrdiff_t>(row);
        return -1;
    };
    const auto agree = [&](const DownloadQueue& queue, int step) {
        for (const auto& id : ids) ASSERT_EQ(queue.indexOf(id), walk(queue, id)) << "id " << id << ", step " << step;
    };
    std::mt19937 random(7);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    DownloadQueue queue;
    std::vector<DownloadQueue> copies;
    for (int step = 0; step < 3000; ++step) {
        const std::string id = ids[pick(ids.size())];
        const auto row = static_cast<std::ptrdiff_t>(queue.empty() ? 0 : pick(queue.size()));
        switch (pick(7)) {
        case 0:
        case 1: queue.add(video(id)); break;
        case 2: queue.removeAt(row); break;
        case 3: queue.replaceAt(row, video(id, DownloadState::Paused)); break;
        case 4: queue.update(video(id, DownloadState::Downloading), row); break;
        case 5: queue.remove(id); break;
        case 6: copies.push_back(queue); break;
        }
        agree(queue, step);
        if (!copies.empty()) agree(copies[pick(copies.size())], step);
        if (copies.size() > 20) copies.erase(copies.begin());
    }
}

TEST_F(DownloadQueueTest, AQueueLongerThanTenThousandVideosSurvivesARestartWithTheOtherSettings) {
    // Records as the unit picker queues them: two units of 6,000 videos each.
    DownloadQueue queue;
    for (int i = 0; i < 12000; ++i) {
        DownVideoModel m = video(std::to_string(100000 + i));
        m.videoTitle = "第" + std::to_string(i % 40 + 1) + "课 物质的变化和性质：化学变化的基本特征与实验探究";
        m.videoUrl = "http://127.0.0.1:8080/uploads/videos/2026/12/" + *m.videoId + "_hd_1280x720.mov";
        m.videoImage = "http://127.0.0.1:8080/uploads/images/2026/12/" + *m.videoId + "_cover_640x360.jpg";
        m.videoSize = "35.2M";
        m.subject_id = "3";
        m.subject_name = "化学";
        m.grade_name = "九年级上册";
        m.unit_id = std::to_string(i / 6000 + 1);
        m.unit_name = "第一单元 走进化学世界";
        m.orderby = i;
        queue.add(m);
    }
    auto& defaults = UserDefaults::standard();
    defaults.setObject("UserDefaultLoginInfoKey", Json{{"userId", "u1"}});
    defaults.setBool("isFirstLaunch", true);
    queue.save();
    EXPECT_GT(fileBytes().size(), 4u * 1024 * 1024) << "past the bound the store once had";

    UserDefaults::resetStandard();
    const DownloadQueue loaded = DownloadQueue::load();
    ASSERT_EQ(loaded.size(), 12000u);
    EXPECT_EQ(loaded[11999].videoId, "111999");
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey("UserDefaultLoginInfoKey").value("userId", ""), "u1");
    EXPECT_TRUE(UserDefaults::standard().boolForKey("isFirstLaunch"));
}

}  // namespace download_queue_test
