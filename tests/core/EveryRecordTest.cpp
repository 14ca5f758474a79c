// One generic test over every record class: filling from a full sample object, the dictionary
// form, the full form and the round trips between them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/records/RecordMapping.h"
#include "core/records/AgeEntity.h"
#include "core/records/AppFamilyEntity.h"
#include "core/records/AppFamilyModel.h"
#include "core/records/AppLaunchEntity.h"
#include "core/records/AvatarEntity.h"
#include "core/records/CategoryModel.h"
#include "core/records/CityEntity.h"
#include "core/records/CommentDetailModel.h"
#include "core/records/CommentEntity.h"
#include "core/records/CommentModel.h"
#include "core/records/DownVideoModel.h"
#include "core/records/DownloadUrlModel.h"
#include "core/records/DownloadVideoInfoEntity.h"
#include "core/records/DownloadVideoInfoModel.h"
#include "core/records/FeedbackChatsEntity.h"
#include "core/records/FeedbackDetailModel.h"
#include "core/records/FeedbackEntity.h"
#include "core/records/FeedbackModel.h"
#include "core/records/ForgotResultEntity.h"
#include "core/records/GradeEntity.h"
#include "core/records/HomeCategoryEntity.h"
#include "core/records/HomeCategoryModel.h"
#include "core/records/HottestVideoModel.h"
#include "core/records/KnowledgeListModel.h"
#include "core/records/LSearchRecordsModel.h"
#include "core/records/LatestVideoModel.h"
#include "core/records/MessageFeedbackModel.h"
#include "core/records/MessageModel.h"
#include "core/records/MoreVideoModel.h"
#include "core/records/PlayVideoModel.h"
#include "core/records/PraiseCategoryModel.h"
#include "core/records/PraiseVideoModel.h"
#include "core/records/ProvinceEntity.h"
#include "core/records/ProvinceModel.h"
#include "core/records/QQGroupsEntity.h"
#include "core/records/QQGroupsModel.h"
#include "core/records/RecommendEntity.h"
#include "core/records/RecommendModel.h"
#include "core/records/SearchSubjectEntity.h"
#include "core/records/SearchVideoModel.h"
#include "core/records/SubCommentEntity.h"
#include "core/records/SubscriptionVideoEntity.h"
#include "core/records/SubscriptionVideoModel.h"
#include "core/records/UnitDetailModel.h"
#include "core/records/UnitListModel.h"
#include "core/records/UnitModel.h"
#include "core/records/UserInfoDetailEntity.h"
#include "core/records/UserInfoEntity.h"
#include "core/records/VideoDetailModel.h"
#include "core/records/VideoEntity.h"
#include "core/records/VideoListModel.h"
#include "core/records/VideoModel.h"
#include "core/records/ZRCategoryEntity.h"
#include "core/records/ZRCheckUpdateModel.h"
#include "core/records/ZRGradeModel.h"
#include "core/records/ZRKnowLedgeModel.h"
#include "core/records/ZRSubjectModel.h"
#include "core/records/ZRSuccessModel.h"
#include "platform/foundation/ClassName.h"

namespace every_record_test {

using foundation::Json;
using records::Kind;

// Builds its inputs from each class's own field description, so a record type is tested by being
// listed in AllRecords. A JSON object with one non-default value per described field goes through
// fromJson, and what toDictionary and toFullDictionary write is compared with it and read back.
// The kinds fall into two groups that the tests treat differently: numbers, with yes/no among them
// because it is written as 0 or 1, have no absent state, while the other kinds can be absent.
bool isNumeric(Kind kind) {
    return kind == Kind::Int64 || kind == Kind::Int32 || kind == Kind::Double || kind == Kind::Float ||
           kind == Kind::Bool;
}

// Declared ahead because sampleValue and sampleOf call each other for nested records.
Json sampleOf(const records::RecordClass& cls);

// A value of the field's kind, as the dictionary form writes it, different from the default.
Json sampleValue(const records::Field& f) {
    switch (f.kind) {
    // Uses the field name, so two text fields mixed up in a mapping give different values and fail
    // the comparison.
    case Kind::Text: return std::string(f.name) + "-text";
    // This is 2^53 + 1; a detour through double would give 9007199254740992.
    case Kind::Int64: return 9007199254740993;  // beyond double precision
    case Kind::Int32: return -7;
    case Kind::Double: return 2.5;
    // Like 2.5 above, 0.75 is exact in binary, so passing through a float loses nothing and plain
    // equality holds.
    case Kind::Float: return 0.75;
    // The number 1 and not true, because the JSON comparison treats a boolean and a number as
    // different.
    case Kind::Bool: return 1;
    case Kind::Date: return "2015-03-02 10:20:30";
    case Kind::Dictionary: return {{"k", "v"}, {"n", {1, 2}}};
    // Descends into the element's class. A record class that contained itself would make this
    // recursion endless.
    case Kind::Record: return sampleOf(f.element->elementClass());
    // Two elements, so a list that kept just its first or last record would be noticed.
    case Kind::RecordList: return {sampleOf(f.element->elementClass()), sampleOf(f.element->elementClass())};
    case Kind::ValueList: return {"a", 1, true};
    }
    // Reached only by a kind the switch doesn't name; the null would then fail the comparison in
    // the tests.
    return nullptr;
}

// Starts from an explicit object, so a class without fields gives {} and not null. The "id" key is
// not a described field; the tests add it themselves.
Json sampleOf(const records::RecordClass& cls) {
    Json object = Json::object();
    for (const auto& f : cls.fields) object[std::string(f.name)] = sampleValue(f);
    return object;
}

template <class T>
class EveryRecord : public ::testing::Test {};

using AllRecords =
    ::testing::Types<RecommendModel, RecommendEntity, HomeCategoryModel, HomeCategoryEntity, VideoListModel,
                     CategoryModel, ZRCategoryEntity, ZRGradeModel, ZRSubjectModel, ZRKnowLedgeModel, UnitListModel,
                     UnitModel, UnitDetailModel, KnowledgeListModel, SubscriptionVideoModel, SubscriptionVideoEntity,
                     GradeEntity, SearchVideoModel, SearchSubjectEntity, MoreVideoModel, PraiseCategoryModel,
                     VideoModel, LatestVideoModel, HottestVideoModel, VideoEntity, VideoDetailModel, PlayVideoModel,
                     PraiseVideoModel, UserInfoEntity, AppLaunchEntity, UserInfoDetailEntity, ForgotResultEntity,
                     AvatarEntity, AgeEntity, ZRSuccessModel, ZRCheckUpdateModel, ProvinceModel, ProvinceEntity,
                     CityEntity, CommentModel, CommentDetailModel, CommentEntity, SubCommentEntity, FeedbackModel,
                     FeedbackEntity, FeedbackDetailModel, FeedbackChatsEntity, AppFamilyModel, AppFamilyEntity,
                     QQGroupsModel, QQGroupsEntity, MessageModel, MessageFeedbackModel, DownVideoModel,
                     DownloadUrlModel, DownloadVideoInfoModel, DownloadVideoInfoEntity, LSearchRecordsModel>;
TYPED_TEST_SUITE(EveryRecord, AllRecords);

TYPED_TEST(EveryRecord, FillsEveryFieldAndRoundTripsThroughItsDictionaryForm) {
    const records::RecordClass& cls = TypeParam::recordClass();
    // Catches a description that carries another class's name, as can happen when one is copied.
    EXPECT_EQ(cls.name, foundation::className(typeid(TypeParam)));

    Json sample = sampleOf(cls);
    // Given as a number and expected back as the text "42", since objectId is a text.
    sample["id"] = 42;
    // Must leave no trace: the size expected below is the described fields plus one, and that one
    // is "id".
    sample["not_a_field"] = "ignored";
    const TypeParam record = TypeParam::fromJson(sample);
    const Json dict = record.toDictionary();

    // Every field was filled and is written back as it came (a transforming setter aside).
    EXPECT_EQ(dict.size(), cls.fields.size() + 1);
    EXPECT_EQ(dict["id"], "42");
    for (const auto& f : cls.fields) {
        const std::string key(f.name);
        // Must stop the test here, because reading a missing key of a const Json with [] is
        // undefined.
        ASSERT_TRUE(dict.contains(key)) << key;
        // A field with its own setter may store something other than the sample, so just its
        // presence is checked.
        if (!f.assign) {
            EXPECT_EQ(dict[key], sample[key]) << key;
        }
    }

    // The second pass also requires that a transforming setter leave its own output unchanged.
    const TypeParam back = TypeParam::fromJson(dict);
    EXPECT_TRUE(back == record) << back.toDictionary();
    EXPECT_EQ(back.toDictionary(), dict);

    // A copy is equal, and a record differing in one field is not.
    TypeParam other = record;
    EXPECT_TRUE(other == record);
    // The id is the sole difference, so equality has to cover objectId as well as the class's own
    // fields.
    other.objectId = "43";
    EXPECT_FALSE(other == record);
}

TYPED_TEST(EveryRecord, DefaultRecordWritesOnlyItsNumbers) {
    const records::RecordClass& cls = TypeParam::recordClass();
    const TypeParam empty;
    const Json dict = empty.toDictionary();
    std::size_t numbers = 0;
    for (const auto& f : cls.fields) {
        const std::string key(f.name);
        if (isNumeric(f.kind)) {
            ++numbers;
            // A missing key falls back to null, which isn't equal to 0, so absence fails here too.
            EXPECT_EQ(dict.value(key, Json()), 0) << key;
        } else {
            EXPECT_FALSE(dict.contains(key)) << key;
        }
    }
    // Rules out extra keys, for example an "id" written for a record that has none.
    EXPECT_EQ(dict.size(), numbers);
    EXPECT_TRUE(TypeParam::fromJson(dict) == empty);
    // Null input gives the same default record as reading back the written zeros.
    EXPECT_TRUE(TypeParam::fromJson(Json()) == empty);
}

TYPED_TEST(EveryRecord, FullFormHoldsEveryFieldAndReadsBack) {
    const records::RecordClass& cls = TypeParam::recordClass();

    const Json emptyFull = TypeParam().toFullDictionary();
    EXPECT_EQ(emptyFull.size(), cls.fields.size());
    for (const auto& f : cls.fields) {
        const std::string key(f.name);
        // In this form an absent value is written as "" instead of being left out, so the key set
        // is the same for an empty and a filled record.
        EXPECT_EQ(emptyFull.value(key, Json()), isNumeric(f.kind) ? Json(0) : Json("")) << key;
    }

    Json sample = sampleOf(cls);
    sample["id"] = 42;
    const TypeParam record = TypeParam::fromJson(sample);
    const Json full = record.toFullDictionary();
    // The id was read into the record, yet this form has no place for it.
    EXPECT_FALSE(full.contains("id"));
    EXPECT_EQ(full.size(), cls.fields.size());

    TypeParam expected = record;
    // The id is lost on the way through the full form, so it is cleared before comparing; the
    // remaining fields must survive.
    expected.objectId.reset();
    EXPECT_TRUE(TypeParam::fromJson(full) == expected) << TypeParam::fromJson(full).toDictionary();
}

}  // namespace every_record_test
