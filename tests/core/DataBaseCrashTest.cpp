// A process killed in the middle of a stream of inserts leaves a sound file: a child process
// stores downloaded videos in a loop and is killed with SIGKILL at a random moment; the file then
// passes the integrity check and every row read back is whole.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "core/db/DownloadedVideoDao.h"
#include "tests/harness/TestEnv.h"

namespace data_base_crash_test {

// Every field follows from n; the title is long enough to spill onto overflow pages.
DownVideoModel nthVideo(std::int64_t n) {
    const std::string tag = std::to_string(n);
    DownVideoModel m;
    m.videoId = "v" + tag;
    m.videoTitle = "title-" + tag + "-" + std::string(static_cast<std::size_t>(1500 + n % 3000), 'x');
    m.videoUrl = "http://cdn.example/" + tag + ".mp4";
    m.videoImage = "http://img.example/" + tag + ".jpg";
    m.videoSize = tag + ".0M";
    m.DStatus = static_cast<std::int32_t>(n % 3);
    m.hasDownLoaded = n % 2 == 1;
    m.downloadSize = static_cast<float>(n) * 2.0f;
    m.subject_id = "s" + std::to_string(n % 4);
    m.subject_name = "subject " + std::to_string(n % 4);
    m.grade_name = "grade " + tag;
    m.unit_id = "u" + std::to_string(n % 4) + "-" + std::to_string(n % 7);
    m.unit_name = "unit " + tag;
    m.orderby = n;
    return m;
}

class DataBaseCrashTest : public testsupport::VelloraTest {};

TEST_F(DataBaseCrashTest, KilledWriterLeavesEveryStoredRowWhole) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer: never returns into the test runner.
        close(ready[0]);
        DownloadedVideoDao dao;
        for (std::int64_t n = 0;; ++n) {
            if (!dao.insertDataForDownloadedTable(nthVideo(n))) _exit(3);
            if (n == 0) {
                const char byte = 1;
                if (write(ready[1], &byte, 1) != 1) _exit(4);
                close(ready[1]);
            }
        }
    }
    close(ready[1]);
    // Waits for the first row (a hung writer fails the test rather than blocking it).
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    const auto got = poll(&wait, 1, 20000) == 1 ? read(ready[0], &byte, 1) : -1;
    close(ready[0]);
    // A short random real delay once the stream runs, so the kill lands anywhere in a statement.
    std::random_device seed;
    std::uniform_int_distribution<int> micros(0, 150000);
    if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(micros(seed)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the writer stopped before its first row";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself, status " << status;

    DownloadedVideoDao dao;
    {
        db::Connection connection = dao.getVlrDB();
        ASSERT_TRUE(connection.open());
        db::Statement check = connection.prepare("pragma integrity_check");
        ASSERT_EQ(check.step(), db::Statement::Step::Row);
        EXPECT_EQ(check.row()["integrity_check"], "ok");
    }

    std::set<std::int64_t> seen;
    const auto subjects = dao.getDownloadedVideoSubjects();
    ASSERT_TRUE(subjects.has_value());
    for (const auto& subject : *subjects) {
        const auto videos = dao.getDownloadedVideoWithSubjectid(subject.subject_id.value_or(""));
        ASSERT_TRUE(videos.has_value());
        for (const auto& v : *videos) {
            ASSERT_TRUE(v.videoId.has_value());
            const std::int64_t n = std::stoll(v.videoId->substr(1));
            EXPECT_EQ(v, nthVideo(n)) << *v.videoId;
            seen.insert(n);
        }
    }
    // Each insert committed before the next began: the rows are 0 to count-1 without a gap.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), static_cast<std::int64_t>(seen.size()) - 1);
    RecordProperty("rows_before_kill", static_cast<int>(seen.size()));
}

}  // namespace data_base_crash_test
