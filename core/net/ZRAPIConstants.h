#pragma once
// The catalogue of the service's operations: operation number to relative path.
#include <cstdint>
#include <optional>
#include <string>

class ZRAPIConstants {
public:
    // One number per operation, named after the request class that uses it.
    enum RequestNumber : std::int32_t {
        ZRGetGradeList = 0,
        ZRGetKnowledgeList = 1,
        ZRGetSubjectList = 2,
        ZRUploadVideo = 3,
        GetLatestVideoList = 4,
        GetHottestVideoList = 5,
        GetRecommendVideo = 6,
        GetCategory = 7,
        GetVideoList = 8,
        SearchVideo = 9,
        GetDownloadUrl = 10,
        UserRegister = 11,
        UserCollectVideo = 12,
        UserUncollectVideo = 13,
        GetFavoritesList = 14,
        UserLogin = 15,
        UpdatePassword = 16,
        GetUserDetail = 17,
        UserUpdateAvatar = 18,
        UpdateNickName = 19,
        UpdateUserInfo = 20,
        UserSyncHistory = 21,
        GetStudyHistory = 22,
        ClearHistory = 23,
        UserUpdateAge = 24,
        UserForgotPassword = 25,
        DeleteCollectVideo = 29,
        UserVisitorLogin = 30,
        VisitorCompleteInfo = 31,
        UserBindingGuestInfo = 32,
        GetVideoComment = 33,
        GetCommentDetail = 34,
        WriteComment = 35,
        FeedBack = 36,
        CheckUpdate = 37,
        SystemAppLaunch = 38,
        GetAppFamily = 39,
        GetVideoDetail = 41,
        GetRelatedVideo = 42,
        GetPlayVideoUrl = 43,
        PraiseVideo = 44,
        GetHomeVideo = 45,  // no request class uses it
        GetHomeCategoryList = 46,
        GetMoreRasterVideo = 47,
        GetSubscriptionList = 52,
        UserSubscription = 53,
        VideoCorrection = 54,
        SystemGetQQGroups = 55,
        GetFeedbackList = 56,
        GetFeedbackDetail = 57,
        ReplyFeedback = 58,
        GetDownloadedVideoInfo = 59,
        GetUnitList = 60,
        GetUnitDetail = 61,
        PraiseCategory = 62,
        CollectCategory = 63,
        UnCollectCategory = 64,
        GetUserCategoryFavorites = 65,
    };

    ZRAPIConstants() = delete;

    // The relative path of an operation (no leading slash, no query); none for an unknown number.
    static std::optional<std::string> methodForRequest(std::int32_t number);
};
