/*
 * Gives list tests a fixed starting state, scripted service answers and a way to read back what
 * the user would see. A test scripts a path with `reply` or `refuse`, shows a screen, lets the
 * harness deliver the answers and then checks the rows, messages and placeholders. The readers
 * look at whichever screen is on top at the time of the call, so they follow pushes and pops.
 * Network status and login record live in shared objects, which is why both are set before each
 * test.
 */
#pragma once
// The personal centre's lists under test: a signed-in user, WiFi, sample units and videos in the
// service's reply form, and readers of the rows and overlays on show.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/VideoTableViewCell.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Driver.h"
#include "shell/ZRBaseTableViewController.h"
#include "shell/ZRKeys.h"
#include "shell/ZRMessageView.h"
#include "shell/ZRNoNetWorkView.h"
#include "tests/harness/ScreenHarness.h"

namespace liststest {

using foundation::Json;

// The name derives from the id, so `unit("2")` is titled "单元2" and a test can tell from a row's
// title which unit it shows.
inline Json unit(const std::string& id) {
    return Json{{"unit_id", id}, {"unit_name", "单元" + id}, {"unit_image", ""}};
}
inline Json video(const std::string& id) {
    return Json{{"video_id", id},
                {"video_title", "视频" + id},
                {"video_image", ""},
                {"subject_name", "化学"},
                {"subject_color", "ff8800"}};
}
inline Json videos(const std::vector<std::string>& ids) {
    Json list = Json::array();
    for (const auto& id : ids) list.push_back(video(id));
    return Json{{"video_list", list}};
}

class ListsTest : public testsupport::ScreenHarness {
protected:
    // The harness is set up first; the network status and login record are then put on top of it.
    void SetUp() override {
        ScreenHarness::SetUp();
        setNetwork(foundation::NetworkStatus::ViaWiFi);
        signIn();
    }

    static void setNetwork(foundation::NetworkStatus status) { foundation::Reachability::shared().setStatus(status); }
    // Writes the login record directly, so no sign-in request appears among those a test counts.
    static void signIn() {
        foundation::UserDefaults::standard().setObject(
            UserDefaultLoginInfoKey, Json{{"user_id", "u-1"}, {"nickname", "小明"}, {"is_visitor", 0}});
    }
    static void signOut() { foundation::UserDefaults::standard().removeObjectForKey(UserDefaultLoginInfoKey); }

    void reply(const std::string& path, const Json& data, double delay = 0) {
        // The payload is wrapped under "data", as the service does, so callers pass only what is
        // inside. A later call for the same path sets a new answer.
        service().setReply(path, {200, "text/html", Json{{"data", data}}.dump(), delay});
    }
    void refuse(const std::string& path, const std::string& message) {
        // A refusal also travels with status 200; only the error fields in the body mark it as a
        // failure.
        service().setReply(path, {200, "text/html", Json{{"error_code", 2001}, {"error_message", message}}.dump(), 0});
    }

    // --- What the top screen shows ---
    ui::TableView& table() const { return *dynamic_cast<ZRBaseTableViewController&>(*top()).tableView(); }
    // Each visible row's first text (a video's or unit's title).
    std::vector<std::string> rowTitles() const {
        std::vector<std::string> titles;
        for (const auto& cell : table().visibleCells()) {
            // Video cells are read through their title label, since they hold other texts too,
            // such as the subject.
            if (auto video = std::dynamic_pointer_cast<VideoTableViewCell>(cell)) {
                titles.push_back(video->videoTitleLabel()->text());
                continue;
            }
            const auto texts = ui::Driver::visibleTexts(*cell);
            // A row without text still adds an entry, so positions in the result match the visible
            // rows.
            titles.push_back(texts.empty() ? "" : texts.front());
        }
        return titles;
    }
    // Empty-state messages on the top screen's view, not on their way out.
    std::size_t messagesShown() const {
        std::size_t count = 0;
        // Adds 1 for a message that stays and 0 for one already being removed.
        for (const auto& message : top()->view().subviewsOfType<ZRMessageView>()) count += !message->isRemovalPending();
        return count;
    }
    bool placeholderShows() const {
        for (const auto& placeholder : top()->view().subviewsOfType<ZRNoNetWorkView>())
            if (!placeholder->isRemovalPending()) return true;
        return false;
    }
    void tapPlaceholder() {
        auto placeholders = top()->view().subviewsOfType<ZRNoNetWorkView>();
        ASSERT_FALSE(placeholders.empty()) << "no placeholder";
        // Sends the action to the last placeholder's button without hit testing, so it works even
        // if something covers the button.
        placeholders.back()->noNetWorkButton()->sendActions(ui::ControlEvent::TouchUpInside);
    }
};

}  // namespace liststest
