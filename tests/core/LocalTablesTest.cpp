// Search history, the guest account and the praise marks, on a real file in the sandbox.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/db/SearchRecordsDao.h"
#include "core/db/UnitDetailDao.h"
#include "core/db/VideoDetailDao.h"
#include "core/db/VisitorUserInfoDao.h"
#include "tests/harness/TestEnv.h"

namespace local_tables_test {

using foundation::Json;

// ---- Search history

class SearchRecordsDaoTest : public testsupport::VelloraTest {
protected:
    // Writes through the DAOs and checks the result by reading it back, either with their own
    // getters or with plain select statements that show the rows themselves. The search and guest
    // fixtures hold one DAO that their helpers share, while the praise tests create theirs
    // locally. Several tests build on rows stored by earlier steps, so the order of calls within a
    // test matters. The history helper reduces the records to their texts in the order returned,
    // which lets a single comparison check both content and order.
    std::vector<std::string> history() {
        auto records = dao.getSearchRecords();
        EXPECT_TRUE(records.has_value());
        std::vector<std::string> texts;
        for (const auto& r : records.value_or(std::vector<LSearchRecordsModel>{}))
            texts.push_back(r.search_text.value_or("<absent>"));
        return texts;
    }
    // Takes the texts oldest first. A failed ASSERT leaves this helper but not the calling test,
    // which carries on to its own checks.
    void search(const std::vector<std::string>& texts) {
        for (const auto& t : texts) ASSERT_TRUE(dao.insertDataForSearchRecordsTable(t)) << t;
    }

    SearchRecordsDao dao;
};

TEST_F(SearchRecordsDaoTest, HistoryHoldsTheNewestDistinctTextsFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> searches;
        std::vector<std::string> expected;
    };
    // Searches are listed oldest first and results newest first. In the repetition case "a" is
    // followed by more than ten searches and still stays, because the limit of ten counts distinct
    // texts; "x" comes second, since its last search lies between "b" and "c".
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"a text searched again moves to the front", {"A", "B", "A"}, {"A", "B"}},
        {"twelve texts keep the newest ten",
         {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9", "t10", "t11", "t12"},
         {"t12", "t11", "t10", "t9", "t8", "t7", "t6", "t5", "t4", "t3"}},
        // Many repetitions of one text take one place only.
        {"repetitions use no places",
         {"x", "a", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "b", "x", "c"},
         {"c", "x", "b", "a"}},
        {"the empty text is a text", {"", "q"}, {"q", ""}},
        {"quotes stay unchanged", {"O'Neil", "it's \"x\"');--"}, {"it's \"x\"');--", "O'Neil"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so texts left by the previous case would otherwise take up
        // places in this one.
        ASSERT_TRUE(dao.emptyAllSearchRecords());
        search(c.searches);
        EXPECT_EQ(history(), c.expected);
    }
}

TEST_F(SearchRecordsDaoTest, EmptyingLeavesNoHistoryAndIdsGoOnGrowing) {
    search({"a", "b", "c"});
    // SQL's max() over an empty table gives one row holding null, which counts as 0 here; -1 means
    // that no row came back.
    const auto maxId = [&] {
        const auto row = dao.selectSingleData("select max(search_id) as m from searchRecord");
        return row ? (*row)["m"].is_number() ? (*row)["m"].get<std::int64_t>() : 0 : -1;
    };
    // Has to be read before the table is emptied, while the three rows are still there.
    const auto before = maxId();
    ASSERT_TRUE(dao.emptyAllSearchRecords());
    EXPECT_TRUE(history().empty());
    search({"d"});
    EXPECT_EQ(history(), std::vector<std::string>{"d"});
    // If numbering started over, "d" would get the id of a first row, which isn't above that of
    // the third row "c".
    EXPECT_GT(maxId(), before);
}

// ---- Guest account

class VisitorUserInfoDaoTest : public testsupport::VelloraTest {
protected:
    // Fills more than the guest table stores: avatar, level and open_ad are there so a test can
    // show that they don't come back.
    static UserInfoEntity guest(const char* id, const char* nickname, bool isVisitor = true) {
        Json j = {{"user_id", id}, {"is_visitor", isVisitor}, {"can_binding_guest", true}, {"avatar", "http://a/1.png"},
                  {"level", 3},    {"open_ad", true}};
        // A null pointer leaves the key out, which makes the nickname absent and not empty.
        if (nickname) j["nickname"] = nickname;
        return UserInfoEntity::fromJson(j);
    }
    // Counts the rows directly, because the getter returns one account and wouldn't reveal a
    // second row.
    std::int64_t rowCount() { return dao.selectAllData("select * from visitorUserInfo").size(); }

    VisitorUserInfoDao dao;
};

TEST_F(VisitorUserInfoDaoTest, RegisteredGuestReadsBackWithTheFourColumnsOnly) {
    // An empty table reads as no account, not as an account with empty fields.
    EXPECT_FALSE(dao.getVisitorUserInfo().has_value());
    ASSERT_TRUE(dao.visitorRegister(guest("g1", "游客1")));
    const auto stored = dao.getVisitorUserInfo();
    ASSERT_TRUE(stored.has_value());
    // Starts from a default record, so the comparison also demands that avatar, level and open_ad
    // read back as their defaults.
    UserInfoEntity expected;
    expected.user_id = "g1";
    expected.nickname = "游客1";
    expected.is_visitor = true;
    expected.can_binding_guest = true;
    EXPECT_EQ(*stored, expected);
}

TEST_F(VisitorUserInfoDaoTest, RegisteringAgainReplacesTheOneRow) {
    ASSERT_TRUE(dao.visitorRegister(guest("g1", "first")));
    // A different id on purpose: a write that replaced just the row with the same key would leave
    // two rows.
    ASSERT_TRUE(dao.visitorRegister(guest("g2", "second")));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(dao.getVisitorUserInfo()->user_id, "g2");
    // The same id again: still one row, no key conflict.
    ASSERT_TRUE(dao.visitorRegister(guest("g2", "again")));
    EXPECT_EQ(rowCount(), 1);
    // Shows that the row was written again and not simply left in place because its id was already
    // there.
    EXPECT_EQ(dao.getVisitorUserInfo()->nickname, "again");
}

TEST_F(VisitorUserInfoDaoTest, OnlyAMissingUserIdRefusesTheWrite) {
    ASSERT_TRUE(dao.visitorRegister(guest("g1", "first")));
    UserInfoEntity noId = guest("x", "n");
    // Takes away the id alone, so the refusals that follow can have no other cause.
    noId.user_id.reset();
    EXPECT_FALSE(dao.visitorRegister(noId));
    EXPECT_FALSE(dao.visitorLogin(noId));
    // Both refusals must come before the stored row is touched; deleting first and checking
    // afterwards would lose the guest.
    EXPECT_EQ(dao.getVisitorUserInfo()->user_id, "g1");

    // A reply without a nickname keeps the guest account; the nickname reads back absent.
    ASSERT_TRUE(dao.visitorRegister(guest("g3", nullptr)));
    const auto stored = dao.getVisitorUserInfo();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->user_id, "g3");
    // Absent and not "", so a caller can tell a missing nickname from an empty one.
    EXPECT_FALSE(stored->nickname.has_value());
}

TEST_F(VisitorUserInfoDaoTest, LoginAndCompleteInfoRewriteTheRow) {
    // Nothing to rewrite on an empty table.
    EXPECT_TRUE(dao.visitorLogin(guest("g1", "n")));
    EXPECT_FALSE(dao.getVisitorUserInfo().has_value());

    ASSERT_TRUE(dao.visitorRegister(guest("g1", "old name")));
    ASSERT_TRUE(dao.visitorLogin(guest("g1", "new name")));
    EXPECT_EQ(dao.getVisitorUserInfo()->nickname, "new name");

    // The record's id, u77, differs from the stored g1, so the row can't be found by the new id.
    // The existing row takes over id, nickname and visitor mark, and the count stays at one.
    ASSERT_TRUE(dao.visitorCompleteInfo(guest("u77", "bound", false)));
    const auto stored = dao.getVisitorUserInfo();
    EXPECT_EQ(stored->user_id, "u77");
    EXPECT_FALSE(stored->is_visitor);
    EXPECT_EQ(rowCount(), 1);
}

// ---- Praise marks

class PraiseDaoTest : public testsupport::VelloraTest {};

TEST_F(PraiseDaoTest, UnitPraiseInsertsThenUpdatesOneRow) {
    UnitDetailDao dao;
    // An unknown unit reads as not praised, the same answer as for a stored unit without the mark.
    EXPECT_FALSE(dao.UnitHasPraiseWithUnitId("u1"));
    EXPECT_FALSE(dao.selectVideoExistWithUnitId("u1"));

    // A row stored without the mark is set by the update, not duplicated.
    UnitDetailModel unit;
    unit.unit_id = "u1";
    unit.unit_name = "第一单元";
    // Creates the row while IsPraise is still false, so that the praise below meets an existing
    // row.
    ASSERT_TRUE(dao.insertDataForVideoDetailTable(unit));
    EXPECT_FALSE(dao.UnitHasPraiseWithUnitId("u1"));
    unit.IsPraise = true;
    ASSERT_TRUE(dao.localUnitPraiseWithUnitDetailModel(unit));
    EXPECT_TRUE(dao.UnitHasPraiseWithUnitId("u1"));
    // Praising again must succeed and leave a single row; it does not toggle the mark.
    ASSERT_TRUE(dao.localUnitPraiseWithUnitDetailModel(unit));
    EXPECT_EQ(dao.selectAllData("select * from unitDetail").size(), 1u);

    // First praise of another unit inserts its row with the record's mark.
    UnitDetailModel other;
    // The quote in the id would end a string literal early if the id were pasted into the SQL
    // text; writing, reading and removing all have to cope with it.
    other.unit_id = "u'2";
    other.IsPraise = true;
    ASSERT_TRUE(dao.localUnitPraiseWithUnitDetailModel(other));
    EXPECT_TRUE(dao.UnitHasPraiseWithUnitId("u'2"));
    EXPECT_FALSE(dao.UnitHasPraiseWithUnitId("u3"));

    // Taking a mark back clears that unit's only; marking again sets it.
    ASSERT_TRUE(dao.removeUnitPraiseWithUnitId("u'2"));
    EXPECT_FALSE(dao.UnitHasPraiseWithUnitId("u'2"));
    EXPECT_TRUE(dao.UnitHasPraiseWithUnitId("u1"));
    // The same record is used again, so the mark must be set although this unit was praised before
    // and then cleared.
    ASSERT_TRUE(dao.localUnitPraiseWithUnitDetailModel(other));
    EXPECT_TRUE(dao.UnitHasPraiseWithUnitId("u'2"));

    UnitDetailModel noId;
    noId.IsPraise = true;
    EXPECT_FALSE(dao.localUnitPraiseWithUnitDetailModel(noId));
    // The two rows are u1 and u'2: neither the repeated marks nor the refused record without an id
    // added one.
    EXPECT_EQ(dao.selectAllData("select * from unitDetail").size(), 2u);
}

TEST_F(PraiseDaoTest, VideoPraisedTwiceKeepsOneRowWithItsFields) {
    VideoDetailDao dao;
    EXPECT_FALSE(dao.VideoHasPraiseWithVideoId("v1"));
    // The input includes a comment_list, which the row expected below doesn't have, and leaves out
    // several yes/no fields.
    auto video = VideoDetailModel::fromJson(Json{{"video_id", "v1"},
                                                 {"video_title", "分子"},
                                                 {"video_image", "i.png"},
                                                 {"youku_id", "y1"},
                                                 {"total_comment", 4},
                                                 {"play_count", "12"},
                                                 {"video_description", "d"},
                                                 {"can_download", true},
                                                 {"is_praise", true},
                                                 {"praise_count", "5"},
                                                 {"comment_list", Json::array({{{"comment_id", "c"}}})}});
    ASSERT_TRUE(dao.localPraiseWithVideoDetailModel(video));
    // The second call must succeed on the row stored by the first, without a key conflict or a
    // duplicate.
    ASSERT_TRUE(dao.localPraiseWithVideoDetailModel(video));
    EXPECT_TRUE(dao.VideoHasPraiseWithVideoId("v1"));
    const auto rows = dao.selectAllData("select * from videoDetail");
    // Stops the test before rows[0] is read from an empty result.
    ASSERT_EQ(rows.size(), 1u);
    // Compares the whole row, so an added or dropped column fails as well. Booleans are stored as
    // 1 or 0, and those missing from the input, such as is_download, as 0.
    EXPECT_EQ(rows[0], (Json{{"video_id", "v1"},
                             {"video_image", "i.png"},
                             {"video_title", "分子"},
                             {"youku_id", "y1"},
                             {"total_comment", 4},
                             {"play_count", "12"},
                             {"video_description", "d"},
                             {"can_download", 1},
                             {"is_download", 0},
                             {"has_more_related", 0},
                             {"is_collected", 0},
                             {"is_praise", 1},
                             {"praise_count", "5"}}));
}

TEST_F(PraiseDaoTest, AVideoLackingTextsCanStillBePraisedButNotOneLackingItsId) {
    VideoDetailDao dao;
    VideoDetailModel bare;
    bare.video_id = "v2";
    bare.is_praise = true;
    ASSERT_TRUE(dao.localPraiseWithVideoDetailModel(bare));
    EXPECT_TRUE(dao.VideoHasPraiseWithVideoId("v2"));
    const auto row = dao.selectSingleData("select * from videoDetail where video_id = ?", {std::string("v2")});
    ASSERT_TRUE(row.has_value());
    // The row can be read as a record directly because its column names are the field names.
    const auto back = VideoDetailModel::fromJson(*row);
    // A text that was never set must come back absent; stored as "", it would count as a text.
    EXPECT_FALSE(back.video_title.has_value());
    EXPECT_FALSE(back.praise_count.has_value());

    VideoDetailModel noId;
    // Title and mark are present, so the missing id is the one thing both write paths can object
    // to.
    noId.video_title = "t";
    noId.is_praise = true;
    EXPECT_FALSE(dao.localPraiseWithVideoDetailModel(noId));
    EXPECT_FALSE(dao.insertDataForVideoDetailTable(noId));
    EXPECT_EQ(dao.selectAllData("select * from videoDetail").size(), 1u);
}

}  // namespace local_tables_test
