// Every endpoint class, through the real HTTP client against the fake service: the path it posts
// to, its body (own fields, paging, common fields, with their JSON forms) and the shape of what
// its completion receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/net/ZRBaseNetAPIManager.h"
#include "core/providers/CheckUpdateProvider.h"
#include "core/providers/ClearHistoryProvider.h"
#include "core/providers/CollectCategoryProvider.h"
#include "core/providers/DeleteCollectVideoProvider.h"
#include "core/providers/FeedBackProvider.h"
#include "core/providers/GetAppFamilyProvider.h"
#include "core/providers/GetCategoryProvider.h"
#include "core/providers/GetCommentDetailProvider.h"
#include "core/providers/GetDownloadUrlProvider.h"
#include "core/providers/GetDownloadedVideoInfoProvider.h"
#include "core/providers/GetFavoritesListProvider.h"
#include "core/providers/GetFeedbackDetailProvider.h"
#include "core/providers/GetFeedbackListProvider.h"
#include "core/providers/GetHomeCategoryListProvider.h"
#include "core/providers/GetHottestVideoListProvider.h"
#include "core/providers/GetLatestVideoListProvider.h"
#include "core/providers/GetMoreRasterVideoProvider.h"
#include "core/providers/GetPlayVideoUrlProvider.h"
#include "core/providers/GetRecommendVideoProvider.h"
#include "core/providers/GetRelatedVideoProvider.h"
#include "core/providers/GetStudyHistoryProvider.h"
#include "core/providers/GetSubscriptionListProvider.h"
#include "core/providers/GetUnitDetailProvider.h"
#include "core/providers/GetUnitListProvider.h"
#include "core/providers/GetUserCategoryFavoritesProvider.h"
#include "core/providers/GetUserDetailProvider.h"
#include "core/providers/GetVideoCommentProvider.h"
#include "core/providers/GetVideoDetailProvider.h"
#include "core/providers/GetVideoListProvider.h"
#include "core/providers/PraiseCategoryProvider.h"
#include "core/providers/PraiseVideoProvider.h"
#include "core/providers/ReplyFeedbackProvider.h"
#include "core/providers/SearchVideoProvider.h"
#include "core/providers/SystemAppLaunchProvider.h"
#include "core/providers/SystemGetQQGroupsProvider.h"
#include "core/providers/UnCollectCategoryProvider.h"
#include "core/providers/UpdateNickNameProvider.h"
#include "core/providers/UpdatePasswordProvider.h"
#include "core/providers/UpdateUserInfoProvider.h"
#include "core/providers/UserBindingGuestInfoProvider.h"
#include "core/providers/UserCollectVideoProvider.h"
#include "core/providers/UserForgotPasswordProvider.h"
#include "core/providers/UserLoginProvider.h"
#include "core/providers/UserRegisterProvider.h"
#include "core/providers/UserSubscriptionProvider.h"
#include "core/providers/UserSyncHistoryProvider.h"
#include "core/providers/UserUncollectVideoProvider.h"
#include "core/providers/UserUpdateAgeProvider.h"
#include "core/providers/UserUpdateAvatarProvider.h"
#include "core/providers/UserVisitorLoginProvider.h"
#include "core/providers/VideoCorrectionProvider.h"
#include "core/providers/VisitorCompleteInfoProvider.h"
#include "core/providers/WriteCommentProvider.h"
#include "core/providers/ZRGetGradeListProvider.h"
#include "core/providers/ZRGetKnowledgeListProvider.h"
#include "core/providers/ZRGetSubjectListProvider.h"
#include "core/providers/ZRUploadVideoProvider.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/core/ProviderTestSupport.h"

namespace endpoint_table_test {
using namespace providertest;
namespace fs = std::filesystem;

using Send = std::function<void(const std::shared_ptr<Outcome>&, const fs::path& home)>;

// One row of the endpoint table. It is filled by position, both in the helpers below and in the
// cases written out in full, so the order of the members matters; upload stands last with a
// default so that other cases can leave it out.
struct EndpointCase {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    std::string name;
    // Starts with a slash. It is both the key under which the reply is set and the value the
    // request's path is compared with.
    std::string path;
    Json ownFields;  // the body beside the common fields
    Json data;       // the reply's data
    Json expected;   // Outcome::result
    // Creates the request object, sets its fields and starts it. The home folder is passed in for
    // the case that needs a file on disk.
    Send send;
    // Switches the test to a body in two parts and to the rule that no request time is stored.
    bool upload = false;
};

// A record: the completion gets the record made from data.
EndpointCase record(std::string name, std::string path, Json own, Send send) {
    // nlohmann reads a braced list of pairs that start with a text as an object, so data is {"id":
    // "r1"}. The outcome holds the id of what arrived, hence the plain "r1".
    return {std::move(name), "/" + path, std::move(own), {{"id", "r1"}}, "r1", std::move(send)};
}
// A member list: the completion gets the elements of that member only.
EndpointCase member(std::string name, std::string path, const char* member, Json own, Send send) {
    // The reply has an id of its own beside the list, so a completion handed the whole record
    // would give "r1" instead of ["m1", "m2"].
    return {std::move(name), "/" + path,     std::move(own), {{"id", "r1"}, {member, {{{"id", "m1"}}, {{"id", "m2"}}}}},
            {"m1", "m2"},    std::move(send)};
}
// A yes-or-no endpoint: the completion gets the record's flag, set here by `flagField`.
EndpointCase flag(std::string name, std::string path, Json flagField, Json own, Send send) {
    // The flag is the whole of the reply's data. A number 1 and a JSON true both have to arrive as
    // true, as is_success and need_update show.
    return {std::move(name), "/" + path, std::move(own), std::move(flagField), true, std::move(send)};
}

// Makes a lambda without captures. The extra arguments become one comma expression, run from left
// to right before the method that sends; with none it is an empty statement. The commas inside a
// list such as {"g1", "g2"} split the macro's arguments, but __VA_ARGS__ joins them again. The
// settings can use p and home by name.
#define SEND(Class, method, ...)                                                   \
    [](const std::shared_ptr<Outcome>& o, [[maybe_unused]] const fs::path& home) { \
        auto p = std::make_shared<Class>();                                        \
        __VA_ARGS__;                                                               \
        p->method(recorder(o));                                                    \
    }

// Passed to flag() by value, so each case moves from its own copy and this one stays as it is.
const Json kSuccess = {{"is_success", 1}};

// Builds the table. Paths are given to the helpers without the leading slash, which they add;
// cases written out in full carry it themselves. A new endpoint needs one more entry here, under a
// name not yet taken.
std::vector<EndpointCase> cases() {
    std::vector<EndpointCase> c;
    // Catalogue and browsing.
    c.push_back(member("GetRecommendVideoProvider", "video/get_recommend_video.aspx", "video_list", Json::object(),
                       SEND(GetRecommendVideoProvider, requestGetRecommendVideoListHandler)));
    // need_video must go out as a JSON true, not as 1 or "true"; the comparison of the bodies
    // tells them apart.
    c.push_back(record("GetHomeCategoryListProvider", "video/get_home_category_list.aspx", {{"need_video", true}},
                       SEND(GetHomeCategoryListProvider, requestGetHomeCategoryListHandler, p->need_video = true)));
    // The paging fields are JSON numbers, while raster_id beside them is a text.
    c.push_back(member("GetMoreRasterVideoProvider", "video/get_raster_video.aspx", "video_list",
                       {{"raster_id", "r9"}, {"start_index", 20}, {"page_size", 10}},
                       SEND(GetMoreRasterVideoProvider, requestGetMoreRasterVideoHandler, p->raster_id = "r9",
                            p->start_index = 20, p->page_size = 10)));
    // Both values are digits but travel as texts: "3" and 3 are different JSON values, so a number
    // here would fail the comparison.
    c.push_back(member(
        "GetCategoryProvider", "category/get_category.aspx", "category_list",
        {{"category_id", "0"}, {"category_level", "3"}},
        SEND(GetCategoryProvider, requestGetCategoryListHandler, p->category_id = "0", p->category_level = "3")));
    // The id differs from one category case to the next, from c1 here to u2 and u3 below, so a
    // value carried over from another entry would show.
    c.push_back(record("GetUnitListProvider", "category/get_unit_list.aspx", {{"category_id", "c1"}},
                       SEND(GetUnitListProvider, requestGetUnitListHandler, p->category_id = "c1")));
    c.push_back(record("GetUnitDetailProvider", "category/get_unit_detail.aspx", {{"category_id", "u2"}},
                       SEND(GetUnitDetailProvider, requestGetUnitDetailHandler, p->category_id = "u2")));
    // Praising answers with a record, unlike collecting just below, which answers yes or no.
    c.push_back(record("PraiseCategoryProvider", "category/praise_category.aspx", {{"category_id", "u3"}},
                       SEND(PraiseCategoryProvider, requestPraiseCategoryHandler, p->category_id = "u3")));
    c.push_back(flag("CollectCategoryProvider", "user/collect_category.aspx", kSuccess, {{"category_id", "u4"}},
                     SEND(CollectCategoryProvider, requestCollectCategoryHandler, p->category_id = "u4")));
    // The class name has a capital C after Un while the path is in lower case; the path is
    // compared letter by letter.
    c.push_back(flag("UnCollectCategoryProvider", "user/uncollect_category.aspx", kSuccess, {{"category_id", "u5"}},
                     SEND(UnCollectCategoryProvider, requestUnCollectCategoryHandler, p->category_id = "u5")));
    c.push_back(member("GetVideoListProvider", "video/get_video_list.aspx", "video_list", {{"category_id", "c6"}},
                       SEND(GetVideoListProvider, requestGetVideoListHandler, p->category_id = "c6")));
    // The list member is subject_list, not video_list. The search text, with its space and Chinese
    // characters, must come through the JSON unchanged, and the empty category_id must be sent as
    // "" rather than left out.
    c.push_back(member(
        "SearchVideoProvider", "video/search_video.aspx", "subject_list",
        {{"search_value", "氧化 反应"}, {"category_id", ""}},
        SEND(SearchVideoProvider, requestSearchVideoHandler, p->search_value = "氧化 反应", p->category_id = "")));
    c.push_back(record("GetSubscriptionListProvider", "subscription/get_subscription_list.aspx", Json::object(),
                       SEND(GetSubscriptionListProvider, requestGetSubscriptionListHandler)));
    // The ids go out as a JSON array of texts, in the order in which they were set.
    c.push_back(flag("UserSubscriptionProvider", "subscription/user_subscription.aspx", kSuccess,
                     {{"subscription_ids", {"g1", "g2"}}},
                     SEND(UserSubscriptionProvider, requestUserSubscriptionHandler,
                          p->subscription_ids = std::vector<std::string>{"g1", "g2"})));
    // start_index is not set here, yet the body must hold 0: the default is sent too, not skipped.
    c.push_back(member("GetLatestVideoListProvider", "video/get_latest_video.aspx", "video_list",
                       {{"start_index", 0}, {"page_size", 10}},
                       SEND(GetLatestVideoListProvider, requestGetLatestVideoListHandler, p->page_size = 10)));
    // The same fields as the latest list, this time with a start index that is set, so the value
    // must come from the object and not from the default.
    c.push_back(member(
        "GetHottestVideoListProvider", "video/get_hottest_video.aspx", "video_list",
        {{"start_index", 30}, {"page_size", 10}},
        SEND(GetHottestVideoListProvider, requestGetHottestVideoListHandler, p->start_index = 30, p->page_size = 10)));
    // This path and the next two end in .ashx, not .aspx.
    c.push_back(member("ZRGetSubjectListProvider", "video/get_subject.ashx", "subject_list", Json::object(),
                       SEND(ZRGetSubjectListProvider, requestGetSubjectListHandler)));
    // The grades are asked for by subject and the knowledge list below by grade, so the two
    // requests differ in their field as well as in their member.
    c.push_back(member("ZRGetGradeListProvider", "video/get_grade.ashx", "grade_list", {{"subject_id", "s1"}},
                       SEND(ZRGetGradeListProvider, requestGetGradeListHandler, p->subject_id = "s1")));
    c.push_back(member("ZRGetKnowledgeListProvider", "video/get_knowledge.ashx", "knowledge_list", {{"grade_id", "g7"}},
                       SEND(ZRGetKnowledgeListProvider, requestGetKnowledgeListHandler, p->grade_id = "g7")));

    // Video, comment and download.
    c.push_back(record("GetVideoDetailProvider", "video/get_video.aspx", {{"video_id", "v1"}},
                       SEND(GetVideoDetailProvider, requestGetVideoDetailHandler, p->video_id = "v1")));
    // The related videos arrive as a list, while the detail request above, with the same single
    // field, gives one record.
    c.push_back(member("GetRelatedVideoProvider", "video/get_related_video.aspx", "video_list", {{"video_id", "v2"}},
                       SEND(GetRelatedVideoProvider, requestGetRelatedVideoHandler, p->video_id = "v2")));
    c.push_back(record("GetPlayVideoUrlProvider", "video/play_video.aspx", {{"video_id", "v3"}},
                       SEND(GetPlayVideoUrlProvider, requestGetPlayVideoUrlHandler, p->video_id = "v3")));
    // Answers with a record, as praising a category does, while the two collect requests that
    // follow give a flag.
    c.push_back(record("PraiseVideoProvider", "video/praise_video.aspx", {{"video_id", "v4"}},
                       SEND(PraiseVideoProvider, requestPraiseVideoHandler, p->video_id = "v4")));
    c.push_back(flag("UserCollectVideoProvider", "user/collect_video.aspx", kSuccess, {{"video_id", "v5"}},
                     SEND(UserCollectVideoProvider, requestUserCollectVideoHandler, p->video_id = "v5")));
    c.push_back(flag("UserUncollectVideoProvider", "user/uncollect_video.aspx", kSuccess, {{"video_id", "v6"}},
                     SEND(UserUncollectVideoProvider, requestUserUncollectVideoHandler, p->video_id = "v6")));
    // Own field and paging together: the id is a text and the two paging values are numbers.
    c.push_back(member("GetVideoCommentProvider", "comment/get_video_comment.aspx", "comment_list",
                       {{"video_id", "v7"}, {"start_index", 10}, {"page_size", 10}},
                       SEND(GetVideoCommentProvider, requestGetVideoCommentHandler, p->video_id = "v7",
                            p->start_index = 10, p->page_size = 10)));
    {
        // Written out because the completion gets a single object taken from a member, which none
        // of the helpers describes. The outer id is "r1" and the inner one "m1", so handing over
        // the wrong level is noticed.
        EndpointCase detail{"GetCommentDetailProvider",
                            "/comment/get_comment_detail.aspx",
                            {{"comment_id", "k1"}},
                            {{"id", "r1"}, {"comment", {{"id", "m1"}}}},
                            "m1",
                            SEND(GetCommentDetailProvider, requestGetCommentDetailHandler, p->comment_id = "k1")};
        c.push_back(std::move(detail));
    }
    // Sets each of the five fields. The image travels as the very text that was set, with its
    // slashes and its equals sign intact after the JSON is parsed.
    c.push_back(flag(
        "WriteCommentProvider", "comment/write_comment.aspx", kSuccess,
        {{"video_id", "v8"}, {"content", "好"}, {"parent_id", "k2"}, {"reply_id", "k3"}, {"comment_image", "/9j/4AA="}},
        SEND(WriteCommentProvider, requestWriteCommentHandler, p->video_id = "v8", p->content = "好",
             p->parent_id = "k2", p->reply_id = "k3", p->comment_image = "/9j/4AA=")));
    // error_type is a number and sits between two texts; the content checks text outside ASCII
    // once more.
    c.push_back(flag("VideoCorrectionProvider", "video/video_correction.aspx", kSuccess,
                     {{"video_id", "v9"}, {"error_type", 3}, {"error_content", "声音不同步"}},
                     SEND(VideoCorrectionProvider, requestVideoCorrectionHandler, p->video_id = "v9", p->error_type = 3,
                          p->error_content = "声音不同步")));
    {
        // Its record needs an address (a reply without one fails).
        EndpointCase address = record(
            "GetDownloadUrlProvider", "video/get_download_url.aspx", {{"video_id", "v10"}, {"current_url", ""}},
            SEND(GetDownloadUrlProvider, requestGetDownloadUrlHandler, p->video_id = "v10", p->current_url = ""));
        // Adds to the data made by record(), which then holds both the id and the address; the
        // expected result stays "r1".
        address.data["download_url"] = "http://127.0.0.1:9/v10.mov";
        c.push_back(std::move(address));
    }
    c.push_back(member("GetDownloadedVideoInfoProvider", "video/get_downloaded_video_info.aspx", "video_list",
                       {{"video_ids", {"v11", "v12"}}},
                       SEND(GetDownloadedVideoInfoProvider, requestGetDownloadedVideoInfoHandler,
                            p->video_ids = std::vector<std::string>{"v11", "v12"})));
    {
        // The clip is written inside the comma expression. The temporary stream lives until the
        // end of that statement, so the file is flushed and closed before the next statement
        // starts the upload. zipFilePath is not among the own fields, so a path that slipped into
        // the JSON part would fail the comparison.
        EndpointCase upload =
            flag("ZRUploadVideoProvider", "upload/upload_video.ashx", kSuccess,
                 {{"video_id", "v13"}, {"video_title", "实验"}, {"video_category_id", "c13"}},
                 SEND(ZRUploadVideoProvider, requestUploadVideoHandler, p->video_id = "v13", p->video_title = "实验",
                      p->video_category_id = "c13", std::ofstream(home / "clip.mov") << "movie-bytes",
                      p->zipFilePath = (home / "clip.mov").string()));
        // flag() leaves this false, and without it the test would look for a plain JSON body.
        upload.upload = true;
        c.push_back(std::move(upload));
    }

    // Account, profile and history.
    c.push_back(record("UserRegisterProvider", "user/register.aspx",
                       {{"login_name", "a@b.cn"},
                        {"password", "e5e86212b9af265ceaa0d65f329d0f32"},
                        {"binding_now", true},
                        {"guest_id", "g-1"}},
                       SEND(UserRegisterProvider, requestUserRegisterHandler, p->login_name = "a@b.cn",
                            p->setPassword("secret1"), p->binding_now = true, p->guest_id = "g-1")));
    // binding_now is not set here and must still be sent, as false; the register case above covers
    // true.
    c.push_back(record("UserLoginProvider", "user/login.aspx",
                       {{"login_name", "a@b.cn"},
                        {"password", "e5e86212b9af265ceaa0d65f329d0f32"},
                        {"binding_now", false},
                        {"guest_id", "g-2"}},
                       SEND(UserLoginProvider, requestUserLoginHandler, p->login_name = "a@b.cn",
                            p->setPassword("secret1"), p->guest_id = "g-2")));
    // A visitor without an id yet sends the field as an empty text, not as a null or a missing
    // key.
    c.push_back(record("UserVisitorLoginProvider", "user/visitor_login.aspx", {{"visitor_user_id", ""}},
                       SEND(UserVisitorLoginProvider, requestVisitorLoginHandler, p->visitor_user_id = "")));
    // Two own fields and no more: the body is compared as a whole, so a binding_now or guest_id
    // copied from the register request would fail here.
    c.push_back(record("VisitorCompleteInfoProvider", "user/visitor_complete_info.aspx",
                       {{"login_name", "c@d.cn"}, {"password", "e5e86212b9af265ceaa0d65f329d0f32"}},
                       SEND(VisitorCompleteInfoProvider, requestVisitorCompleteInfoHandler, p->login_name = "c@d.cn",
                            p->setPassword("secret1"))));
    {
        // Its completion receives a status and no value, which the outcome records as "no result".
        // The reply's data is an empty object, so success cannot depend on a field in it.
        EndpointCase bind{"UserBindingGuestInfoProvider",
                          "/user/binding_guest.aspx",
                          {{"guest_id", "g-3"}},
                          Json::object(),
                          "no result",
                          SEND(UserBindingGuestInfoProvider, requestUserBindingGuestInfoHandler, p->guest_id = "g-3")};
        c.push_back(std::move(bind));
    }
    // The flag has another name in this reply, fgt_result, so a class that reads is_success here
    // would not give true.
    c.push_back(flag("UserForgotPasswordProvider", "user/forgot_password.aspx", {{"fgt_result", 1}},
                     {{"login_name", "a@b.cn"}},
                     SEND(UserForgotPasswordProvider, requestUserForgotPasswordHandler, p->login_name = "a@b.cn")));
    // Each password has its own setter, and the two expected values differ, so old and new cannot
    // change places unnoticed.
    c.push_back(
        flag("UpdatePasswordProvider", "user/update_password.aspx", kSuccess,
             {{"old_password", "e5e86212b9af265ceaa0d65f329d0f32"}, {"n_password", "2c0a09ca2b501adbee433e3c23bca484"}},
             SEND(UpdatePasswordProvider, requestUpdatePasswordHandler, p->setOld_password("secret1"),
                  p->setN_password("n3w-Pass"))));
    // Nothing is set: the body holds just the common fields.
    c.push_back(record("GetUserDetailProvider", "user/get_user_detail.aspx", Json::object(),
                       SEND(GetUserDetailProvider, requestGetUserDetailHandler)));
    c.push_back(flag("UpdateNickNameProvider", "user/update_nickname.aspx", kSuccess, {{"nickname", "小明"}},
                     SEND(UpdateNickNameProvider, requestUpdateNickNameHandler, p->nickname = "小明")));
    // One request carries one column and its new value; "110100" stays a text although it is all
    // digits.
    c.push_back(flag(
        "UpdateUserInfoProvider", "user/update_user_info.aspx", kSuccess,
        {{"column_name", "region"}, {"value", "110100"}},
        SEND(UpdateUserInfoProvider, requestUpdateUserInfoHandler, p->column_name = "region", p->value = "110100")));
    // The year is a text here as well, and the answer is a record instead of a flag.
    c.push_back(record("UserUpdateAgeProvider", "user/update_age.aspx", {{"birthday", "2001"}},
                       SEND(UserUpdateAgeProvider, requestUserUpdateAgeHandler, p->birthday = "2001")));
    // The picture is sent as the text that was set, in the JSON body and not as a separate part.
    c.push_back(record("UserUpdateAvatarProvider", "user/update_avatar.aspx", {{"avatar", "/9j/4AAQ"}},
                       SEND(UserUpdateAvatarProvider, requestUserUpdateAvatarHandler, p->avatar = "/9j/4AAQ")));
    c.push_back(member("GetFavoritesListProvider", "user/get_favorites.aspx", "video_list", Json::object(),
                       SEND(GetFavoritesListProvider, requestGetFavoritesListHandler)));
    // A list with one id must still be an array, ["v14"], not the bare text.
    c.push_back(flag("DeleteCollectVideoProvider", "user/delete_collect_video.aspx", kSuccess,
                     {{"video_id_list", {"v14"}}},
                     SEND(DeleteCollectVideoProvider, requestDeleteCollectVideoHandler,
                          p->video_id_list = std::vector<std::string>{"v14"})));
    c.push_back(member("GetStudyHistoryProvider", "user/get_study_history.aspx", "video_list", Json::object(),
                       SEND(GetStudyHistoryProvider, requestUserGetStudyHistoryHandler)));
    // Posts ids and gets a list of videos back, so the reply is more than a yes or no.
    c.push_back(member("UserSyncHistoryProvider", "user/sync_history.aspx", "video_list",
                       {{"video_ids", {"v15", "v16"}}},
                       SEND(UserSyncHistoryProvider, requestUserUserSyncHistoryHandler,
                            p->video_ids = std::vector<std::string>{"v15", "v16"})));
    // Clearing also answers with a video list, unlike the delete request above, though both send
    // video_id_list.
    c.push_back(member(
        "ClearHistoryProvider", "user/clear_history.aspx", "video_list", {{"video_id_list", {"v17"}}},
        SEND(ClearHistoryProvider, requestClearHistoryHandler, p->video_id_list = std::vector<std::string>{"v17"})));
    // The elements come from unit_list, not from a video list as in the favourites case above.
    c.push_back(member("GetUserCategoryFavoritesProvider", "user/get_user_category_favorites.aspx", "unit_list",
                       Json::object(), SEND(GetUserCategoryFavoritesProvider, requestGetUserCategoryFavoritesHandler)));

    // System and feedback.
    c.push_back(record("SystemAppLaunchProvider", "system/app_launch.aspx",
                       {{"guest_id", "g-4"}, {"feedback_ids", {"f1", "f2"}}},
                       SEND(SystemAppLaunchProvider, requestSystemAppLaunchHandler, p->guest_id = "g-4",
                            p->feedback_ids = std::vector<std::string>{"f1", "f2"})));
    // The flag here is a JSON true under need_update, where the other flag replies hold the number
    // 1.
    c.push_back(flag("CheckUpdateProvider", "system/check_update.aspx", {{"need_update", true}}, Json::object(),
                     SEND(CheckUpdateProvider, requestCheckUpdateHandler)));
    // feedback_type_id is a number, and the reply is a record rather than a flag.
    c.push_back(record("FeedBackProvider", "system/feedback.aspx", {{"feedback_type_id", 2}, {"content", "很好"}},
                       SEND(FeedBackProvider, requestFeedBackHandler, p->feedback_type_id = 2, p->content = "很好")));
    // Asks by a list of ids even when there is one; the detail request below takes a single
    // feedback_id as a text.
    c.push_back(member("GetFeedbackListProvider", "system/get_feedback_list.aspx", "feedback_list",
                       {{"feedback_ids", {"f3"}}},
                       SEND(GetFeedbackListProvider, requestGetFeedbackListHandler,
                            p->feedback_ids = std::vector<std::string>{"f3"})));
    c.push_back(record("GetFeedbackDetailProvider", "system/get_feedback_detail.aspx", {{"feedback_id", "f4"}},
                       SEND(GetFeedbackDetailProvider, requestGetFeedbackDetailHandler, p->feedback_id = "f4")));
    // The text of a reply goes under chat_content, while a first feedback uses content.
    c.push_back(record(
        "ReplyFeedbackProvider", "system/reply_feedback.aspx", {{"feedback_id", "f5"}, {"chat_content", "谢谢"}},
        SEND(ReplyFeedbackProvider, requestReplyFeedbackHandler, p->feedback_id = "f5", p->chat_content = "谢谢")));
    c.push_back(member("SystemGetQQGroupsProvider", "system/get_qq_groups.aspx", "qq_groups", Json::object(),
                       SEND(SystemGetQQGroupsProvider, requestSystemGetQQGroupsHandler)));
    // The list is read from app_list; the method's name has List in it although the class name
    // does not.
    c.push_back(member("GetAppFamilyProvider", "system/get_app_family.aspx", "app_list", Json::object(),
                       SEND(GetAppFamilyProvider, requestGetAppFamilyListHandler)));
    return c;
}

// The common fields of a signed-out device on Wi-Fi.
Json commonFields() {
    // Values that depend on the machine come from foundation::Device, so the test passes on
    // different machines; the rest is written out and must change together with what the client
    // sends. user_id is present but empty.
    Json common = {{"device_version", foundation::Device::systemVersion()},
                   {"screen_size", "320_568"},
                   {"device_info", foundation::Device::machine()},
                   {"device_system", "IOS"},
                   {"app_version", "1.5.0"},
                   {"user_id", ""},
                   {"network_Type", "WIFI"},
                   {"app_channel", "virovu_darorazev_izorid"},
                   {"inter_version", "1.5"}};
    // The identifier is optional, and the key is left out when there is none. The test checks that
    // it is there, because otherwise both sides could lack it and still be equal.
    if (auto id = foundation::Device::identifierForVendor()) common["device_id"] = *id;
    return common;
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndpointCase. It makes a failure show the endpoint's name instead of the raw bytes of the
// struct.
void PrintTo(const EndpointCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// test base class of its own.
class EndpointTableTest : public ProviderTest, public ::testing::WithParamInterface<EndpointCase> {};

// Sets the reply, sends the request and turns the loop until the completion has run, then checks
// three things in turn: what the completion got, what the service received and whether the request
// time was stored.
TEST_P(EndpointTableTest, PostsItsFieldsAndCompletesWithItsShape) {
    const EndpointCase& c = GetParam();
    // The reply is set before the send, so it is in place when the request comes in. Its type says
    // HTML although the body is JSON, so the client must not choose its parser by that header.
    service().setReply(c.path, {200, "text/html; charset=utf-8", Json{{"data", c.data}}.dump()});
    auto outcome = std::make_shared<Outcome>();
    c.send(outcome, home());  // the request object is dropped at once: the manager keeps it
    ASSERT_TRUE(runUntil([&] { return outcome->calls > 0; }));
    // Lets what is still queued run, so that a second call of the completion would be counted by
    // the next check.
    foundation::RunLoop::main().runUntilIdle();

    EXPECT_EQ(outcome->calls, 1);
    // The completion has to run on the thread that turns the main loop, which is this one.
    EXPECT_EQ(outcome->thread, std::this_thread::get_id());
    // The message is built just when the check fails, so error() is not called on a status that is
    // ok.
    EXPECT_TRUE(outcome->status.ok()) << outcome->status.error().message;
    EXPECT_EQ(outcome->result, c.expected);

    const auto requests = service().requests();
    // Must be an ASSERT, as the next line takes the first element. It also catches a request that
    // is sent twice.
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, c.path);
    Json body;
    if (c.upload) {
        // The order of the parts counts: first the fields as JSON, then the file under its own
        // name without the folder.
        ASSERT_EQ(r.parts.size(), 2u);
        EXPECT_EQ(r.parts[0].name, "json");
        EXPECT_EQ(r.parts[1].name, "video");
        EXPECT_EQ(r.parts[1].filename, "clip.mov");
        EXPECT_EQ(r.parts[1].content, "movie-bytes");
        body = Json::parse(r.parts[0].content);
    } else {
        EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
        body = Json::parse(r.body);
    }
    // Starts from the common fields and adds the case's own. For the grade list that is ten common
    // keys, device_id included, plus subject_id, so eleven. An own field with the name of a common
    // one would replace it.
    Json expected = commonFields();
    expected.update(c.ownFields);
    // Compares parsed values, so the order of keys and the escaping do not matter, but a missing
    // key, an extra key or another JSON type fails.
    EXPECT_EQ(body, expected);
    ASSERT_TRUE(expected.contains("device_id"));
    // 36 characters is the length of a UUID written out: 32 digits and 4 hyphens.
    EXPECT_EQ(expected["device_id"].get<std::string>().size(), 36u);

    // An ordinary request leaves its time in the user defaults; an upload must leave the key
    // absent.
    const auto time = foundation::UserDefaults::standard().objectForKey(S_Request_Time);
    if (c.upload) {
        EXPECT_FALSE(time.has_value());
    } else {
        // The time is kept in whole units, so the loop's clock is cut to an integer in the same
        // way. The two agree as long as that clock has not reached the next whole number since the
        // request.
        EXPECT_EQ(time, Json(static_cast<std::int64_t>(foundation::RunLoop::main().now())));
    }
}

// Runs the test once for each case and names it after the endpoint instead of a running number, so
// one endpoint can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(AllEndpoints, EndpointTableTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<EndpointCase>& info) { return info.param.name; });

}  // namespace endpoint_table_test
