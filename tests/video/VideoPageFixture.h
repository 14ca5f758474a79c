#pragma once
// The video page on the screen harness: detail replies built from small descriptions, the page
// pushed as the video list pushes it, and its table read as "section.row identifier height".
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/records/VideoEntity.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "tests/harness/ScreenHarness.h"
#include "video/VideoDetailViewController.h"

namespace videopage {

using Json = nlohmann::json;

inline constexpr char kDetailPath[] = "/video/get_video.aspx";

inline Json relatedVideo(int i) {
    return {{"video_id", "r" + std::to_string(i)},
            {"video_title", "相关" + std::to_string(i)},
            {"video_image", "http://127.0.0.1:1/r" + std::to_string(i) + ".png"}};
}
inline Json reply(int i) {
    return {{"comment_id", "s" + std::to_string(i)},
            {"content", "回复" + std::to_string(i)},
            {"comment_user", {{"user_id", "u" + std::to_string(i)}, {"nickname", "同学" + std::to_string(i)}}}};
}
// A comment "c<i>" with `replyCount` replies of which `given` come with it.
inline Json comment(int i, int replyCount, int given) {
    Json replies = Json::array();
    for (int r = 0; r < given; ++r) replies.push_back(reply(r));
    return {{"comment_id", "c" + std::to_string(i)},
            {"content", "评论" + std::to_string(i)},
            {"reply_count", replyCount},
            {"sub_comment", replies}};
}

// The detail of video `id` with `related` related videos and the comments given.
inline Json detail(const std::string& id, int related = 0, std::int64_t totalComment = 0,
                   Json comments = Json::array()) {
    Json relatedList = Json::array();
    for (int i = 0; i < related; ++i) relatedList.push_back(relatedVideo(i));
    Json continuous = Json::array();
    for (int i = 0; i < 3; ++i) continuous.push_back(relatedVideo(10 + i));
    return {{"video_id", id},
            {"video_title", "分子"},
            {"video_image", "http://127.0.0.1:1/" + id + ".png"},
            {"play_count", "12"},
            {"video_description", "水"},
            {"praise_count", "5"},
            {"total_comment", totalComment},
            {"comment_list", comments},
            {"related_video", relatedList},
            {"continuous_play_videos", continuous},
            {"continuous_play_current_index", 1}};
}

inline std::string dataOf(const Json& data) { return Json{{"data", data}}.dump(); }

class VideoPageTest : public testsupport::ScreenHarness {
protected:
    void setDetail(const Json& data) { service().setReply(kDetailPath, {200, "text/html", dataOf(data)}); }

    static VideoEntity entity(const std::string& id) {
        VideoEntity video;
        video.video_id = id;
        video.video_title = "分子";
        return video;
    }
    // Pushes the page of video `id` and lets its first reply arrive.
    std::shared_ptr<VideoDetailViewController> open(const std::string& id = "v1", bool answer = true) {
        auto page = VideoDetailViewController::creatVideoDetailViewConytollerWithVideoEntity(entity(id));
        page->setHidesBottomBarWhenPushed(true);
        showPushed(page);
        if (answer) advance(1.0);
        return page;
    }

    // Every row of the page: "section.row identifier height".
    static std::vector<std::string> rows(VideoDetailViewController& page) {
        std::vector<std::string> out;
        auto& table = page.videoDetailTableView();
        for (std::int64_t s = 0; s < page.numberOfSectionsInTableView(table); ++s) {
            for (std::int64_t r = 0; r < page.numberOfRowsInSection(table, s); ++r) {
                const ui::IndexPath path = ui::IndexPath::forRow(r, s);
                auto cell = page.cellForRowAtIndexPath(table, path);
                char height[32];
                std::snprintf(height, sizeof height, "%g", page.heightForRowAtIndexPath(table, path));
                out.push_back(path.toString() + " " + cell->reuseIdentifier() + " " + height);
            }
        }
        return out;
    }
    template <class Cell>
    static std::shared_ptr<Cell> cellAt(VideoDetailViewController& page, std::int64_t section, std::int64_t row = 0) {
        auto& table = page.videoDetailTableView();
        return std::dynamic_pointer_cast<Cell>(page.cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, section)));
    }
    // The page hides the navigation bar; the screens it pushes are popped as their own back does.
    void pop() {
        navigation()->popViewControllerAnimated(false);
        settle();
    }
    static void signIn() {
        foundation::UserDefaults::standard().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "u1"}});
    }
};

}  // namespace videopage
