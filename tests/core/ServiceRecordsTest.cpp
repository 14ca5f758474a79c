// The service's record classes: nesting, member names, the derived flags and the size text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/records/CommentDetailModel.h"
#include "core/records/DownVideoModel.h"
#include "core/records/DownloadUrlModel.h"
#include "core/records/ForgotResultEntity.h"
#include "core/records/HomeCategoryModel.h"
#include "core/records/MessageModel.h"
#include "core/records/RecommendEntity.h"
#include "core/records/RecordMapping.h"
#include "core/records/SubscriptionVideoModel.h"
#include "core/records/UnitDetailModel.h"
#include "core/records/UserInfoEntity.h"
#include "core/records/VideoDetailModel.h"
#include "core/records/ZRCheckUpdateModel.h"
#include "core/records/ZRSuccessModel.h"

namespace service_records_test {

using foundation::Json;

// JSON types are loose on input: the number 17 becomes the text "17", the string "1" becomes true
// and "1048576" becomes an integer. The three rows hold the three states of a nested list that
// later assertions tell apart: filled, present but empty, and absent.
TEST(ServiceRecords, HomeCategoriesFillTwoLevelsDownWithLooseTypes) {
    const auto model = HomeCategoryModel::fromJson(Json::parse(R"({
        "has_subscription": "1",
        "category_list": [
            {"id": 17, "category_id": 3, "category_name": "化学", "has_more": true,
             "video_list": [{"video_id": "v1", "video_length": 125, "video_size": "1048576",
                             "orderby": "2", "is_finished": 0, "extra": {"x": 1}}]},
            {"category_id": "4", "video_list": []},
            {"category_id": "5"}
        ]})"));
    EXPECT_TRUE(model.has_subscription);
    ASSERT_TRUE(model.category_list.has_value());
    const auto& rows = *model.category_list;
    // Stops the test on a wrong count, since rows[2] is indexed below and a short vector would be
    // read past its end.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].objectId, "17");
    EXPECT_EQ(rows[0].category_id, "3");
    EXPECT_EQ(rows[0].category_name, "化学");
    EXPECT_TRUE(rows[0].has_more);
    ASSERT_TRUE(rows[0].video_list && rows[0].video_list->size() == 1);
    const VideoListModel& video = rows[0].video_list->front();
    EXPECT_EQ(video.video_length, "125");
    EXPECT_EQ(video.video_size, 1048576);
    EXPECT_EQ(video.orderby, 2);
    // The video was sent a video_id but no "id", and only "id" fills objectId; the first
    // category's 17 shows the other side.
    EXPECT_FALSE(video.objectId.has_value());
    // An empty array gives an optional that holds an empty vector, while the missing key in the
    // third row gives an optional without a value.
    ASSERT_TRUE(rows[1].video_list.has_value());
    EXPECT_TRUE(rows[1].video_list->empty());
    EXPECT_FALSE(rows[2].video_list.has_value());

    // Writing back must keep empty and absent apart. The dictionary is const, so operator[] needs
    // a key that exists and cannot insert one; absent keys are therefore tested with contains().
    const Json dict = model.toDictionary();
    EXPECT_EQ(dict["category_list"][1]["video_list"], Json::array());
    EXPECT_FALSE(dict["category_list"][2].contains("video_list"));
    EXPECT_FALSE(dict.contains("id"));
    // The value keeps the member's type, not the sender's: 17 came in as a number and leaves as
    // text.
    EXPECT_EQ(dict["category_list"][0]["id"], "17");
}

// "IsPraise" and "isPraise" differ only in the case of one letter and carry opposite values, so a
// lookup that ignored case could let the false replace the true.
TEST(ServiceRecords, UnitDetailKeepsItsMixedCaseMembers) {
    const auto unit = UnitDetailModel::fromJson(Json::parse(R"({
        "IsAttention": true, "IsPraise": "1", "isPraise": false, "praise_count": "12",
        "will_play_time": "3.5", "knowledge_list": [
            {"knowledge_name": "a", "video_list": [{"video_id": "1"}, {"video_id": "2"}, {"video_id": "3"}]},
            {"knowledge_name": "b", "video_list": []}]})"));
    EXPECT_TRUE(unit.IsAttention);
    EXPECT_TRUE(unit.IsPraise);
    // Compares two parses, "12" and 12, so the check is that both spellings give one value,
    // whatever type the member has.
    EXPECT_EQ(unit.praise_count, UnitDetailModel::fromJson(Json{{"praise_count", 12}}).praise_count);
    EXPECT_EQ(unit.will_play_time, 3.5);
    ASSERT_TRUE(unit.knowledge_list && unit.knowledge_list->size() == 2);
    EXPECT_EQ((*unit.knowledge_list)[0].video_list->size(), 3u);
    ASSERT_TRUE((*unit.knowledge_list)[1].video_list.has_value());
    EXPECT_TRUE((*unit.knowledge_list)[1].video_list->empty());
    const Json dict = unit.toDictionary();
    // Flags are written as the number 1. A JSON true would fail here, because nlohmann compares a
    // boolean and a number as unequal.
    EXPECT_EQ(dict["IsPraise"], 1);
    EXPECT_EQ(dict["IsAttention"], 1);
    EXPECT_FALSE(dict.contains("isPraise"));
}

// One reply tree covers a comment's author, its replies, and for each reply both its author and
// the person answered. Optional parts are left out, sent as null or sent empty in different
// places.
TEST(ServiceRecords, CommentsCarryTheirAuthorsAndReplies) {
    const auto detail = VideoDetailModel::fromJson(Json::parse(R"({
        "praise_count": 30, "continuous_play_current_index": 2,
        "continuous_play_videos": [{"video_id": "a"}, {"video_id": "b"}, {"video_id": "c"}, {"video_id": "d"}, {}],
        "comment_list": [
            {"comment_id": "c1", "reply_count": "3", "comment_user": {"user_id": 9, "nickname": "Li"},
             "sub_comment": [{"comment_id": "r1", "real_date": "2015-03-02 10:20:30",
                              "comment_user": {"nickname": "Wang"}, "reply_user": {"nickname": "Li"}},
                             {"comment_id": "r2", "real_date": 1425270000, "reply_user": null}]},
            {"comment_id": "c2", "image": "http://x/p.jpg", "sub_comment": []}]})"));
    EXPECT_EQ(detail.praise_count, "30");
    // The last entry is an empty object and still counts as a video; dropping it would shorten the
    // list to four.
    ASSERT_EQ(detail.continuous_play_videos->size(), 5u);
    // The index counts from zero into this same list: 2 passes "a" and "b" and picks "c".
    EXPECT_EQ((*detail.continuous_play_videos)[detail.continuous_play_current_index].video_id, "c");

    const auto& comments = *detail.comment_list;
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0].reply_count, 3);
    EXPECT_EQ(comments[0].comment_user->user_id, "9");
    EXPECT_FALSE(comments[0].image.has_value());
    EXPECT_EQ(comments[1].image, "http://x/p.jpg");
    EXPECT_FALSE(comments[1].comment_user.has_value());

    const auto& replies = *comments[0].sub_comment;
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].comment_user->nickname, "Wang");
    EXPECT_EQ(replies[0].reply_user->nickname, "Li");
    // real_date keeps the value as sent beside a parsed time. The text "2015-03-02 10:20:30" gives
    // a time; the number in the second reply gives none and stays readable through raw().
    EXPECT_TRUE(replies[0].real_date->time().has_value());
    // A null record reads like a missing one: no value, rather than a user with empty members.
    EXPECT_FALSE(replies[1].reply_user.has_value());
    EXPECT_EQ(replies[1].real_date->raw().json(), 1425270000);  // not a date text: kept as sent
    EXPECT_FALSE(replies[1].real_date->time().has_value());
    EXPECT_TRUE(comments[1].sub_comment && comments[1].sub_comment->empty());

    // Here the comment sits under a "comment" key instead of in a list. The doubled braces make
    // nlohmann build an object with one pair.
    const auto one = CommentDetailModel::fromJson(Json{{"comment", {{"comment_id", "c3"}}}});
    ASSERT_TRUE(one.comment.has_value());
    EXPECT_FALSE(one.comment->sub_comment.has_value());
}

TEST(ServiceRecords, ListFieldsNameTheirElementClass) {
    // Looks a field up in the class description and returns its element's class name. A field that
    // is not found and a field without an element class both give "none".
    const auto elementOf = [](const records::RecordClass& cls, std::string_view field) {
        const records::Field* f = cls.field(field);
        return f && f->element ? f->element->elementClass().name : std::string_view("none");
    };
    EXPECT_EQ(elementOf(VideoDetailModel::recordClass(), "comment_list"), "CommentEntity");
    EXPECT_EQ(elementOf(VideoDetailModel::recordClass(), "related_video"), "VideoEntity");
    EXPECT_EQ(elementOf(HomeCategoryModel::recordClass(), "category_list"), "HomeCategoryEntity");
    // The element class is also set for a single nested record, not just for lists.
    EXPECT_EQ(elementOf(CommentEntity::recordClass(), "comment_user"), "UserInfoEntity");
    // The ids are plain JSON values, so there is no record class to name.
    EXPECT_EQ(elementOf(SubscriptionVideoModel::recordClass(), "subscription_ids"), "none");
}

// The payload stays raw JSON inside the message and becomes a typed record in a second step, when
// the caller passes it to the class it wants. A null payload counts as absent.
TEST(ServiceRecords, PushMessagePayloadFillsTheRecordOfItsPage) {
    EXPECT_FALSE(MessageModel::fromJson(Json{{"m_type", 1}, {"m_package", nullptr}}).m_package.has_value());

    const auto message = MessageModel::fromJson(Json::parse(
        R"({"m_type": "1", "m_package": {"activity_url": "http://a", "is_activity": 1, "video_title": "t"}})"));
    EXPECT_EQ(message.m_type, 1);
    ASSERT_TRUE(message.m_package.has_value());
    const auto entity = RecommendEntity::fromJson(message.m_package->json());
    EXPECT_EQ(entity.activity_url, "http://a");
    EXPECT_TRUE(entity.is_activity);
    // Filling the RecommendEntity leaves the payload as it was, so the message writes it back
    // unchanged.
    EXPECT_EQ(message.toDictionary()["m_package"], message.m_package->json());
}

TEST(ServiceRecords, SubscriptionIdsAreEditedInPlaceAndWrittenBack) {
    auto model = SubscriptionVideoModel::fromJson(Json::parse(R"({"subscription_ids": ["1", "2", 3]})"));
    ASSERT_TRUE(model.subscription_ids.has_value());
    // A reference, so the erase and the append change the model itself; with a copy,
    // toDictionary() would still write the old list.
    auto& ids = *model.subscription_ids;
    std::erase_if(ids, [](const records::JsonValue& id) { return id.text() == "2"; });
    ids.emplace_back("7");
    // Elements keep their own JSON type. From "1", "2" and 3, the text "2" is erased and "7" goes
    // to the end, while 3 is still a number and not "3".
    EXPECT_EQ(model.toDictionary()["subscription_ids"], Json::parse(R"(["1", 3, "7"])"));
}

// The full form writes members that were never set, as "" or 0, and flags as 0 or 1. objectId is
// set to "5" here yet has no key in the result, so it is lost on the way back.
TEST(ServiceRecords, StoredUserRecordUsesTheFullForm) {
    UserInfoEntity user;
    user.objectId = "5";
    user.user_id = "u1";
    user.is_visitor = true;
    const Json stored = user.toFullDictionary();
    // Compares the whole object, so an extra key fails as surely as a wrong value; the order of
    // keys does not matter.
    EXPECT_EQ(stored, Json::parse(R"({"user_id": "u1", "nickname": "", "avatar": "", "level": 0,
        "should_bind": 0, "is_visitor": 1, "can_binding_guest": 0, "feedback_has_new_reply": 0,
        "open_ad": 0, "is_publish": 0})"));
    const auto back = UserInfoEntity::fromJson(stored);
    // Unset does not survive the full form: the nickname had no value before and comes back as an
    // empty text.
    EXPECT_EQ(back.nickname, "");
    EXPECT_TRUE(back.is_visitor);
    EXPECT_FALSE(back.objectId.has_value());

    // A row of the guest table: columns as numbers, texts and nulls.
    const auto guest = UserInfoEntity::fromJson(Json::parse(
        R"({"user_id": "g1", "nickname": "游客", "is_visitor": 1, "can_binding_guest": 0, "avatar": null})"));
    EXPECT_EQ(guest.user_id, "g1");
    EXPECT_TRUE(guest.is_visitor);
    // A null column leaves an optional text without a value, while the columns missing from the
    // row leave level at 0 and open_ad false.
    EXPECT_FALSE(guest.avatar.has_value());
    EXPECT_EQ(guest.level, 0);
    EXPECT_FALSE(guest.open_ad);
}

TEST(ServiceRecords, QueuedVideoKeepsItsStateThroughBothForms) {
    const auto queued = DownVideoModel::fromJson(Json::parse(R"({"videoId": "v9", "videoTitle": "T",
        "videoSize": "3.0M", "DStatus": "2", "hasDownLoaded": true, "downloadSize": 1536.5, "orderby": 4})"));
    EXPECT_EQ(queued.DStatus, 2);
    EXPECT_TRUE(queued.hasDownLoaded);
    EXPECT_EQ(queued.downloadSize, 1536.5f);

    const Json set = queued.toDictionary();
    // The set form leaves out members without a value, which is why reading it back gives a record
    // equal to the first.
    EXPECT_FALSE(set.contains("grade_name"));
    EXPECT_FALSE(set.contains("videoUrl"));
    EXPECT_EQ(set["DStatus"], 2);
    EXPECT_TRUE(DownVideoModel::fromJson(set) == queued);

    const Json full = queued.toFullDictionary();
    // The full form has its 14 keys even though only seven members were sent.
    EXPECT_EQ(full.size(), 14u);
    EXPECT_EQ(full["videoUrl"], "");
    const auto fromFull = DownVideoModel::fromJson(full);
    EXPECT_EQ(fromFull.videoUrl, "");  // present and empty, unlike the set form's absent address
    EXPECT_EQ(fromFull.DStatus, 2);
    EXPECT_EQ(fromFull.downloadSize, 1536.5f);
}

// Success means exactly 1, in any of its spellings: 1, "1" or true. Other non-zero numbers such as
// 2 and -1 count as failure, as do null and a missing key.
TEST(ServiceRecords, DerivedFlags) {
    struct Case {
        const char* object;
        bool isSuccess;
    };
    for (const Case& c : {Case{R"({"is_success": 1})", true}, Case{R"({"is_success": "1"})", true},
                          Case{R"({"is_success": true})", true}, Case{R"({"is_success": 0})", false},
                          Case{R"({"is_success": 2})", false}, Case{R"({"is_success": -1})", false},
                          Case{R"({"is_success": null})", false}, Case{R"({})", false}}) {
        EXPECT_EQ(ZRSuccessModel::fromJson(Json::parse(c.object)).isSuccess(), c.isSuccess) << c.object;
    }
    EXPECT_TRUE(ForgotResultEntity::fromJson(Json{{"fgt_result", 1}}).hasRegister());
    EXPECT_FALSE(ForgotResultEntity::fromJson(Json{{"fgt_result", 0}}).hasRegister());
    // The same rule as isSuccess(): 2 is not 1, so a plain non-zero test would give the wrong
    // answer.
    EXPECT_FALSE(ForgotResultEntity::fromJson(Json{{"fgt_result", 2}}).hasRegister());
    EXPECT_TRUE(ZRCheckUpdateModel::fromJson(Json{{"need_update", true}}).need_update);
    EXPECT_TRUE(ZRCheckUpdateModel::fromJson(Json{{"need_update", "1"}}).need_update);
    EXPECT_FALSE(ZRCheckUpdateModel::fromJson(Json{{"need_update", 0}}).need_update);
}

TEST(ServiceRecords, DownloadSizeBecomesMegabyteText) {
    struct Case {
        const char* object;
        std::optional<std::string> text;
    };
    // Bytes are divided by 1048576 and shown with one decimal: 1572864 gives 1.5, and 104857 gives
    // 0.09999, rounded to 0.1. Text counts by its leading number, or as 0 without one. Null, an
    // object or a missing key gives no text at all.
    const Case cases[] = {
        {R"({"video_size": 1048576})", "1.0M"},
        {R"({"video_size": 3145728})", "3.0M"},
        {R"({"video_size": 0})", "0.0M"},
        {R"({"video_size": 1572864})", "1.5M"},
        {R"({"video_size": 104857})", "0.1M"},
        {R"({"video_size": 52428.8})", "0.1M"},
        {R"({"video_size": "3145728"})", "3.0M"},
        {R"({"video_size": "3145728 bytes"})", "3.0M"},
        {R"({"video_size": "3.0M"})", "3.0M"},  // already display text: kept, so it reads back
        {R"({"video_size": "abc"})", "0.0M"},
        {R"({"video_size": null})", std::nullopt},
        {R"({"video_size": {"bytes": 1}})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const auto model = DownloadUrlModel::fromJson(Json::parse(c.object));
        EXPECT_EQ(model.video_size(), c.text);
        // The model writes its display text, so reading must keep "3.0M" as it is; taken as a byte
        // count, the leading 3 would turn into "0.0M".
        EXPECT_TRUE(DownloadUrlModel::fromJson(model.toDictionary()) == model);
    }
    DownloadUrlModel made;
    // The setter follows the rules of parsing for numbers and for text: 2097152 is twice 1048576,
    // and "4194304" is four times it.
    made.setVideo_size(2097152.0);
    EXPECT_EQ(made.video_size(), "2.0M");
    made.setVideo_size("4194304");
    EXPECT_EQ(made.video_size(), "4.0M");
    // 5767168 is 5.5 times 1048576 and below 2^24, so the float holds it exactly.
    EXPECT_EQ(DownloadUrlModel::sizeText(static_cast<float>(5767168)), "5.5M");
}

}  // namespace service_records_test
