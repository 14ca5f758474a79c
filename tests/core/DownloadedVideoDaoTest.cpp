// The downloaded-videos table: storing, the grouped and ordered lists, deletes and the migration
// of a file made before the last three columns existed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/db/DownloadedVideoDao.h"
#include "platform/foundation/RunLoop.h"
#include "tests/harness/TestEnv.h"

namespace downloaded_video_dao_test {

using foundation::Json;

// The downloaded table as the earlier version made it, without the later columns.
constexpr const char* kOlderTable =
    "create table downloadVideo (videoId nvarchar(150) primary key, subject_id nvarchar(50),"
    "subject_name nvarchar(50),unit_id nvarchar(50),unit_name nvarchar(50),grade_name nvarchar(50),"
    "videoTitle nvarchar(150),videoUrl nvarchar(150),videoImage nvarchar(150),videoSize nvarchar(50),"
    "orderby integer)";

// Each text is made from the arguments, so video("v1", "s1", "u1") has the title "title v1" and
// the unit name "unit u1". A test can build the same model twice or compare a row read back as a
// whole.
DownVideoModel video(const std::string& id, const std::string& subject, const std::string& unit,
                     std::int64_t orderby = 0) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = "title " + id;
    m.videoUrl = "http://cdn.example/" + id + ".mp4";
    m.videoImage = "http://img.example/" + id + ".jpg";
    m.videoSize = "3.0M";
    // These values differ from the 0, false and 0.0f that rows of the older layout read back, so a
    // column lost on the way shows up in a comparison.
    m.DStatus = 2;
    m.hasDownLoaded = true;
    // 3145728.5 fits a float exactly, so comparing with == after the trip through the database is
    // sound, and the half shows that the fraction is kept.
    m.downloadSize = 3145728.5f;
    m.subject_id = subject;
    m.subject_name = "subject " + subject;
    m.grade_name = "九年级";
    m.unit_id = unit;
    m.unit_name = "unit " + unit;
    m.orderby = orderby;
    return m;
}

class DownloadedVideoDaoTest : public testsupport::VelloraTest {
protected:
    // Reduces a list to its video ids, in list order. A list without a value records a failure and
    // then counts as empty, so the caller carries on; a row without an id shows as "-".
    static std::vector<std::string> ids(const std::optional<DownloadedVideoDao::Videos>& list) {
        EXPECT_TRUE(list.has_value());
        std::vector<std::string> out;
        for (const auto& v : list.value_or(DownloadedVideoDao::Videos{})) out.push_back(v.videoId.value_or("-"));
        return out;
    }

    // googletest builds a new fixture for each test, so what the object remembers about its file
    // does not pass from one test to the next.
    DownloadedVideoDao dao;
};

TEST_F(DownloadedVideoDaoTest, AStoredVideoReadsBackFieldForField) {
    const auto stored = video("v1", "s1", "u1", 4);
    ASSERT_TRUE(dao.insertDataForDownloadedTable(stored));
    EXPECT_TRUE(dao.hasDownloadedVideoWithVideoId("v1"));
    const auto back = dao.getDownloadedVideoWithUnitid("u1");
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 1u);
    // The comparison takes in the whole model, so a column bound or read in the wrong place fails
    // here.
    EXPECT_EQ(back->front(), stored);
}

// Four rows in two subjects and three units; the orderby values 3, 2, 1 and 7 differ from the
// order of storing, so the two orders can be told apart.
TEST_F(DownloadedVideoDaoTest, ListsAreGroupedAndOrdered) {
    EXPECT_TRUE(dao.getDownloadedVideoSubjects()->empty());
    // Stored in this order; subject ids compare as text.
    ASSERT_TRUE(dao.insertDataForDownloadedTable(video("z9", "9", "u9b", 3)));
    ASSERT_TRUE(dao.insertDataForDownloadedTable(video("a10", "10", "u10", 2)));
    ASSERT_TRUE(dao.insertDataForDownloadedTable(video("m9", "9", "u9b", 1)));
    ASSERT_TRUE(dao.insertDataForDownloadedTable(video("b9", "9", "u9a", 7)));

    const auto subjects = dao.getDownloadedVideoSubjects();
    ASSERT_TRUE(subjects.has_value());
    ASSERT_EQ(subjects->size(), 2u);
    // As text "10" comes before "9", because '1' is less than '9'; as numbers the two would change
    // places.
    EXPECT_EQ((*subjects)[0].subject_id, "10");
    EXPECT_EQ((*subjects)[1].subject_id, "9");
    // Only the grouped columns are filled.
    DownVideoModel onlySubject;
    onlySubject.subject_id = "9";
    onlySubject.subject_name = "subject 9";
    // The other fields must stay at their defaults: a grouped entry stands for several rows, here
    // z9, m9 and b9, and must not carry the details of one of them.
    EXPECT_EQ((*subjects)[1], onlySubject);

    // Subject 9 has three rows but two units, u9b twice and u9a once. u9a comes first although it
    // was stored last.
    const auto units = dao.getDownloadedVideoUnitWithSubjectid("9");
    ASSERT_TRUE(units.has_value());
    ASSERT_EQ(units->size(), 2u);
    DownVideoModel onlyUnit;
    onlyUnit.unit_id = "u9a";
    onlyUnit.unit_name = "unit u9a";
    onlyUnit.grade_name = "九年级";
    EXPECT_EQ((*units)[0], onlyUnit);
    EXPECT_EQ((*units)[1].unit_id, "u9b");

    // The subject list keeps the order of storing here: orderby would give m9, z9, b9 for the
    // values 1, 3, 7.
    EXPECT_EQ(ids(dao.getDownloadedVideoWithSubjectid("9")), (std::vector<std::string>{"z9", "m9", "b9"}));
    // The unit list goes by orderby, so m9 with 1 comes before z9 with 3 although z9 was stored
    // first.
    EXPECT_EQ(ids(dao.getDownloadedVideoWithUnitid("u9b")), (std::vector<std::string>{"m9", "z9"}));
    // An unknown unit gives an empty list, not a missing one; ids() would record a failure for the
    // latter.
    EXPECT_EQ(ids(dao.getDownloadedVideoWithUnitid("nothing")), std::vector<std::string>{});

    // One subject id under two names gives two entries.
    auto renamed = video("r9", "9", "u9a");
    renamed.subject_name = "化学";
    ASSERT_TRUE(dao.insertDataForDownloadedTable(renamed));
    // The entries are now subject 10, subject 9 under its first name and subject 9 under the new
    // one.
    EXPECT_EQ(dao.getDownloadedVideoSubjects()->size(), 3u);
}

TEST_F(DownloadedVideoDaoTest, ASecondInsertOfOneVideoIsRefusedAndTheRowStays) {
    ASSERT_TRUE(dao.insertDataForDownloadedTable(video("v1", "s1", "u1")));
    // The second model has another subject and title, so a replaced row would show both as a
    // changed title and as a row under s2.
    auto again = video("v1", "s2", "u2");
    again.videoTitle = "other";
    EXPECT_FALSE(dao.insertDataForDownloadedTable(again));
    const auto rows = dao.getDownloadedVideoWithSubjectid("s1");
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().videoTitle, "title v1");
    EXPECT_TRUE(dao.getDownloadedVideoWithSubjectid("s2")->empty());
}

// An absent optional and an empty string compare as different, so the whole-model check fails if a
// null comes back as "".
TEST_F(DownloadedVideoDaoTest, AbsentTextsAreStoredAsNullAndReadBackAbsent) {
    auto partial = video("v1", "s1", "u1");
    partial.grade_name.reset();
    partial.videoImage.reset();
    ASSERT_TRUE(dao.insertDataForDownloadedTable(partial));
    const auto back = dao.getDownloadedVideoWithUnitid("u1");
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front(), partial);
}

TEST_F(DownloadedVideoDaoTest, OnlySafeFileNamesAreStoredAsVideoIds) {
    struct Case {
        std::optional<std::string> id;
        bool stored;
    };
    // Length is allowed up to 251 and refused from 252. A dot inside a name passes while ".." does
    // not, and the quote in x'y must reach the table as plain text. The accepted ids differ from
    // each other, so no row clashes with an earlier one.
    const std::vector<Case> cases = {
        {std::nullopt, false},
        {"", false},
        {"../evil", false},
        {"a/b", false},
        {"..", false},
        {"a\tb", false},
        {std::string(252, 'a'), false},
        {std::string(251, 'a'), true},
        {"a.mov", true},
        {"has space", true},
        {"é", true},
        {"x'y", true},
        {"Az09-_", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.value_or("<absent>"));
        // The id is the one thing that changes between cases, so a refusal can come from nothing
        // else.
        auto m = video("placeholder", "s", "u");
        m.videoId = c.id;
        EXPECT_EQ(dao.insertDataForDownloadedTable(m), c.stored);
        // An absent id has nothing to look up; for the others a refused insert must also leave no
        // row behind.
        if (c.id) {
            EXPECT_EQ(dao.hasDownloadedVideoWithVideoId(*c.id), c.stored);
        }
    }
}

TEST_F(DownloadedVideoDaoTest, DeletesRemoveBySubjectUnitAndVideo) {
    for (const auto& m : {video("a", "s1", "u1"), video("b", "s1", "u1"), video("c", "s1", "u2"),
                          video("d", "s2", "u3"), video("e", "s2", "u4")})
        ASSERT_TRUE(dao.insertDataForDownloadedTable(m));

    ASSERT_TRUE(dao.delDataDownloadedVideoWithVideoid("a"));
    EXPECT_FALSE(dao.hasDownloadedVideoWithVideoId("a"));
    EXPECT_TRUE(dao.hasDownloadedVideoWithVideoId("b"));

    // Unit u1 held a and b. As a is already gone this removes b, and c stays because it belongs to
    // u2.
    ASSERT_TRUE(dao.delDataDownloadedVideoWithUnitid("u1"));
    EXPECT_EQ(ids(dao.getDownloadedVideoWithSubjectid("s1")), std::vector<std::string>{"c"});

    // Removes d and e together, though they sit in different units, which leaves s1 as the one
    // subject.
    ASSERT_TRUE(dao.delDataDownloadedVideoWithSubjectid("s2"));
    const auto subjects = dao.getDownloadedVideoSubjects();
    ASSERT_EQ(subjects->size(), 1u);
    EXPECT_EQ(subjects->front().subject_id, "s1");
    // Deleting what is not there still runs.
    EXPECT_TRUE(dao.delDataDownloadedVideoWithVideoid("missing"));
}

TEST_F(DownloadedVideoDaoTest, AnOlderTableGainsTheLaterColumnsAndKeepsItsRows) {
    {
        // This connection lives in its own block, so it is gone before the dao first works on the
        // file.
        db::Connection old = dao.getVlrDB();
        ASSERT_TRUE(old.open());
        ASSERT_TRUE(old.execute(kOlderTable));
        // The insert names no columns, so it needs one value for each of the eleven in the older
        // table, from the id to orderby 5.
        for (const char* id : {"old1", "old2"})
            ASSERT_TRUE(
                old.execute("insert into downloadVideo values (?, 's', 'S', 'u', 'U', 'G', 'T', 'url', "
                            "'img', '1.0M', 5)",
                            {std::string(id)}));
    }

    // A plain lookup is the first call on the dao here, and the added columns are checked right
    // after it, so reading alone must bring the table up to date.
    EXPECT_TRUE(dao.hasDownloadedVideoWithVideoId("old1"));
    {
        db::Connection check = dao.getVlrDB();
        ASSERT_TRUE(check.open());
        const auto columns = check.columnNames("downloadVideo");
        ASSERT_TRUE(columns.has_value());
        // Eleven older columns and three later ones. ALTER TABLE adds at the end, which is why the
        // last three are compared by position.
        ASSERT_EQ(columns->size(), 14u);
        EXPECT_EQ(std::vector<std::string>(columns->end() - 3, columns->end()),
                  (std::vector<std::string>{"hasDownLoaded", "DStatus", "downloadSize"}));
    }

    const auto rows = dao.getDownloadedVideoWithUnitid("u");
    // Stops the test when the list is missing, since ids() then gives an empty result, and so
    // guards the dereference in the loop below.
    ASSERT_EQ(ids(rows), (std::vector<std::string>{"old1", "old2"}));
    for (const auto& r : *rows) {
        EXPECT_FALSE(r.hasDownLoaded);
        EXPECT_EQ(r.DStatus, 0);
        EXPECT_EQ(r.downloadSize, 0.0f);
        EXPECT_EQ(r.grade_name, "G");
        EXPECT_EQ(r.orderby, 5);
    }
    // New rows carry the new columns; a second call changes nothing.
    const auto fresh = video("new1", "s", "u", 9);
    ASSERT_TRUE(dao.insertDataForDownloadedTable(fresh));
    // The new row has orderby 9 and the older ones 5, so it comes last.
    EXPECT_EQ(dao.getDownloadedVideoWithUnitid("u")->back(), fresh);
    EXPECT_TRUE(dao.createDownloadedVideoTable());
}

// The per-subject and per-unit lists find their rows through an index, on a new file, on a file
// of the older layout, and on a file made again while the object was in use.
TEST_F(DownloadedVideoDaoTest, TheListsFilterThroughAnIndex) {
    // Asks SQLite, over a separate connection, how it would run each of the two filters, and
    // returns one text per query. A full read of the table would begin with SCAN instead of
    // SEARCH.
    const auto plans = [this] {
        db::Connection check = dao.getVlrDB();
        EXPECT_TRUE(check.open());
        std::vector<std::string> out;
        for (const char* sql : {"explain query plan select * from downloadVideo where unit_id = 'u'",
                                "explain query plan select * from downloadVideo where subject_id = 's'"}) {
            db::Statement plan = check.prepare(sql);
            std::string detail;
            while (plan.step() == db::Statement::Step::Row) detail += plan.row()["detail"].get<std::string>();
            out.push_back(detail);
        }
        return out;
    };
    // The wording is SQLite's own and the index names are part of it, so renaming an index or
    // moving to an SQLite that words its plans differently needs a change here.
    const std::vector<std::string> indexed = {
        "SEARCH downloadVideo USING INDEX downloadVideo_unit_id (unit_id=?)",
        "SEARCH downloadVideo USING INDEX downloadVideo_subject_id (subject_id=?)"};
    // The object looks at the file at its path once per turn of the run loop.
    const auto nextTurn = [] {
        auto& loop = foundation::RunLoop::main();
        loop.post([] {});
        loop.runUntilIdle();
    };

    ASSERT_TRUE(dao.insertDataForDownloadedTable(video("v1", "s", "u")));
    EXPECT_EQ(plans(), indexed);

    // The file goes away while the dao is still in use, so what the dao learned about the table
    // and its indexes no longer holds.
    std::filesystem::remove(dao.getdbPath());
    {
        db::Connection old = dao.getVlrDB();
        ASSERT_TRUE(old.open());
        ASSERT_TRUE(old.execute(kOlderTable));
        ASSERT_TRUE(old.execute("insert into downloadVideo (videoId, subject_id, unit_id) values ('old', 's', 'u')"));
    }
    // Without a turn of the loop the dao could still rely on its look at the removed file.
    nextTurn();
    // v1 went with the first file, so the row of the older layout is the one left.
    EXPECT_EQ(ids(dao.getDownloadedVideoWithUnitid("u")), std::vector<std::string>{"old"});
    EXPECT_EQ(plans(), indexed);

    std::filesystem::remove(dao.getdbPath());
    nextTurn();
    // With no file at the path the list is empty but present, so the table has been made again
    // rather than reported as a failure.
    EXPECT_EQ(ids(dao.getDownloadedVideoWithSubjectid("s")), std::vector<std::string>{});
    ASSERT_TRUE(dao.insertDataForDownloadedTable(video("v2", "s", "u")));
    EXPECT_EQ(ids(dao.getDownloadedVideoWithUnitid("u")), std::vector<std::string>{"v2"});
    EXPECT_EQ(plans(), indexed);
}

TEST_F(DownloadedVideoDaoTest, ATableThatCannotBeAlteredAnswersNoAndNone) {
    {
        db::Connection old = dao.getVlrDB();
        ASSERT_TRUE(old.open());
        // Virtual tables refuse ALTER TABLE.
        ASSERT_TRUE(old.execute("create virtual table downloadVideo using fts4(videoId, subject_id)"));
    }
    EXPECT_FALSE(dao.createDownloadedVideoTable());
    // No value means the query could not be answered, which a caller can tell from an empty list;
    // the bool of the lookup below has no such difference.
    EXPECT_FALSE(dao.getDownloadedVideoSubjects().has_value());
    EXPECT_FALSE(dao.insertDataForDownloadedTable(video("v", "s", "u")));
    EXPECT_FALSE(dao.hasDownloadedVideoWithVideoId("v"));
}

}  // namespace downloaded_video_dao_test
