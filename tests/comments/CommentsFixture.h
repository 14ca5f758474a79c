#pragma once
// The comment screens on the screen harness: comment and reply records as JSON, the service's
// comment replies, and signing in.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/foundation/UserDefaults.h"
#include "shell/ZRKeys.h"
#include "tests/harness/ScreenHarness.h"

namespace commentstest {

using Json = nlohmann::json;

inline constexpr char kCommentsPath[] = "/comment/get_video_comment.aspx";
inline constexpr char kDetailPath[] = "/comment/get_comment_detail.aspx";
inline constexpr char kWritePath[] = "/comment/write_comment.aspx";

// Reply "s<i>" by "同学<i>"; one line of text.
inline Json replyJson(int i) {
    return {{"comment_id", "s" + std::to_string(i)},
            {"content", "回复" + std::to_string(i)},
            {"comment_date", "昨天"},
            {"real_date", "2026-12-01 10:00"},
            {"comment_user", {{"user_id", "u" + std::to_string(i)}, {"nickname", "同学" + std::to_string(i)}}}};
}
// Comment "c<i>" with `replyCount` replies of which `given` come with it.
inline Json commentJson(int i, int replyCount = 0, int given = 0) {
    Json replies = Json::array();
    for (int r = 0; r < given; ++r) replies.push_back(replyJson(r));
    return {{"comment_id", "c" + std::to_string(i)},
            {"content", "评论" + std::to_string(i)},
            {"comment_date", "3分钟前"},
            {"image", ""},
            {"reply_count", replyCount},
            {"sub_comment", replies},
            {"comment_user", {{"user_id", "a" + std::to_string(i)}, {"nickname", "小明"}}}};
}
inline testsupport::ServiceReply dataReply(const Json& data, double delay = 0) {
    return {200, "text/html", Json{{"data", data}}.dump(), delay};
}
inline testsupport::ServiceReply errorReply(int code, const std::string& message, double delay = 0) {
    return {200, "text/html", Json{{"error_code", code}, {"error_message", message}}.dump(), delay};
}

class CommentsTest : public testsupport::ScreenHarness {
protected:
    static void signIn() {
        foundation::UserDefaults::standard().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "u1"}});
    }
    void setWriteAnswer(bool success) { service().setReply(kWritePath, dataReply({{"is_success", success ? 1 : 0}})); }
};

}  // namespace commentstest
