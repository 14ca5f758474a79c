/*
 * Finds the relative path of an operation number by binary search in a constant table. The search
 * relies on the rows being in ascending order, which a compile-time check enforces. Numbers have
 * gaps, so a number is not a row index: 29 stands at index 26. ZRBaseInfoProvider::initRequest
 * takes the result and turns a missing path into an empty one.
 */
#include "core/net/ZRAPIConstants.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

using Entry = std::pair<std::int32_t, std::string_view>;

// Sorted by number.
constexpr std::array<Entry, 58> kCatalogue{{
    {0, "video/get_grade.ashx"},
    {1, "video/get_knowledge.ashx"},
    {2, "video/get_subject.ashx"},
    {3, "upload/upload_video.ashx"},
    {4, "video/get_latest_video.aspx"},
    {5, "video/get_hottest_video.aspx"},
    {6, "video/get_recommend_video.aspx"},
    {7, "category/get_category.aspx"},
    {8, "video/get_video_list.aspx"},
    {9, "video/search_video.aspx"},
    {10, "video/get_download_url.aspx"},
    {11, "user/register.aspx"},
    {12, "user/collect_video.aspx"},
    {13, "user/uncollect_video.aspx"},
    {14, "user/get_favorites.aspx"},
    {15, "user/login.aspx"},
    {16, "user/update_password.aspx"},
    {17, "user/get_user_detail.aspx"},
    {18, "user/update_avatar.aspx"},
    {19, "user/update_nickname.aspx"},
    {20, "user/update_user_info.aspx"},
    {21, "user/sync_history.aspx"},
    {22, "user/get_study_history.aspx"},
    {23, "user/clear_history.aspx"},
    {24, "user/update_age.aspx"},
    {25, "user/forgot_password.aspx"},
    {29, "user/delete_collect_video.aspx"},
    {30, "user/visitor_login.aspx"},
    {31, "user/visitor_complete_info.aspx"},
    {32, "user/binding_guest.aspx"},
    {33, "comment/get_video_comment.aspx"},
    {34, "comment/get_comment_detail.aspx"},
    {35, "comment/write_comment.aspx"},
    {36, "system/feedback.aspx"},
    {37, "system/check_update.aspx"},
    {38, "system/app_launch.aspx"},
    {39, "system/get_app_family.aspx"},
    {41, "video/get_video.aspx"},
    {42, "video/get_related_video.aspx"},
    {43, "video/play_video.aspx"},
    {44, "video/praise_video.aspx"},
    {45, "video/get_home_video.aspx"},
    {46, "video/get_home_category_list.aspx"},
    {47, "video/get_raster_video.aspx"},
    {52, "subscription/get_subscription_list.aspx"},
    {53, "subscription/user_subscription.aspx"},
    {54, "video/video_correction.aspx"},
    {55, "system/get_qq_groups.aspx"},
    {56, "system/get_feedback_list.aspx"},
    {57, "system/get_feedback_detail.aspx"},
    {58, "system/reply_feedback.aspx"},
    {59, "video/get_downloaded_video_info.aspx"},
    {60, "category/get_unit_list.aspx"},
    {61, "category/get_unit_detail.aspx"},
    {62, "category/praise_category.aspx"},
    {63, "user/collect_category.aspx"},
    {64, "user/uncollect_category.aspx"},
    {65, "user/get_user_category_favorites.aspx"},
}};

// A row out of order stops the build. So does a row removed without lowering the array size: the
// unfilled last element would be number 0 after 65. Equal numbers pass, since neither is less than
// the other, and the search would then return the first of them.
static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

}  // namespace

std::optional<std::string> ZRAPIConstants::methodForRequest(std::int32_t number) {
    // Gives the first row whose number is not below the one asked for, which need not be a match:
    // 40 lands on the row of 41, -1 on the row of 0, and 66 on the end.
    const auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), number,
                                     [](const Entry& e, std::int32_t n) { return e.first < n; });
    // The end test has to come first, because the end iterator must not be dereferenced. The
    // comparison then rejects a neighbouring row, so 40 gives none.
    if (it == kCatalogue.end() || it->first != number) return std::nullopt;
    return std::string(it->second);
}
