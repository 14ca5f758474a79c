#pragma once
// The home page launched to the root tabs against the fake service, with canned banner and
// category replies, and readers for its requests, toasts and usage events.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "browse/RecommendViewController.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshControl.h"
#include "tests/app/AppFixture.h"

namespace apptest {

inline constexpr char kBannerPath[] = "/video/get_recommend_video.aspx";
inline constexpr char kMoreVideosPath[] = "/video/get_raster_video.aspx";

// One usage event as a service heard it.
struct Event {
    std::string name;
    services::AnalyticsAttributes attributes;
    bool operator==(const Event&) const = default;
};
inline void PrintTo(const Event& e, std::ostream* os) {
    *os << e.name << "{";
    for (const auto& [k, v] : e.attributes) *os << k << "=" << v << ";";
    *os << "}";
}

// A video of a list: "<prefix> video <i>" of unit "unit-<prefix>-<i>".
inline Json videoJson(const std::string& prefix, int i, const std::string& color = "FF8800") {
    const std::string n = std::to_string(i);
    return {{"video_id", prefix + "v" + n},
            {"video_title", prefix + " video " + n},
            {"video_image", "http://pictures.test/" + prefix + n + ".png"},
            {"subject_name", "化学"},
            {"subject_color", color},
            {"unit_id", "unit-" + prefix + "-" + n},
            {"unit_name", "unit " + prefix + " " + n}};
}

// The JSON text of `count` videos "<prefix> video <i>" of unit "unit-<prefix>-<i>" (long lists:
// written as text, quicker than JSON values).
inline std::string videoListText(const std::string& prefix, int count) {
    std::string text = "[";
    text.reserve(static_cast<std::size_t>(count) * (80 + 3 * prefix.size()));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text.append(i > 0 ? R"(,{"video_id":")" : R"({"video_id":")").append(prefix).append("v").append(n);
        text.append(R"(","video_title":")").append(prefix).append(" video ").append(n);
        text.append(R"(","unit_id":"unit-)").append(prefix).append("-").append(n).append(R"("})");
    }
    return text + "]";
}

// `count` banner items "banner <i>" of unit "unit-b<i>"; item 1 is an activity page.
inline std::string bannerReply(int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        Json item = {{"video_title", "banner " + n},
                     {"video_image", "http://pictures.test/b" + n + ".png"},
                     {"unit_id", "unit-b" + n},
                     {"unit_name", "unit b" + n},
                     {"is_activity", i == 1}};
        if (i == 1) item["activity_url"] = "http://pages.test/activity/1.html";
        items.push_back(item);
    }
    return dataReply({{"video_list", items}});
}

// `count` categories "c<i>" (id "id-c<i>"), each with four videos and more to come.
inline std::string categoriesReply(int count, bool hasSubscription) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string name = "c" + std::to_string(i);
        Json videos = Json::array();
        for (int j = 0; j < 4; ++j) videos.push_back(videoJson(name, j));
        list.push_back(
            {{"category_id", "id-" + name}, {"category_name", name}, {"has_more", true}, {"video_list", videos}});
    }
    return dataReply({{"has_subscription", hasSubscription}, {"category_list", list}});
}

class HomeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        defaults().setBool(IsFirstLaunchKey, false);
        setBanner(0);
        setCategories(0);
    }

    void setBanner(int count) { service().setReply(kBannerPath, {200, "text/html", bannerReply(count)}); }
    void setCategories(int count, bool hasSubscription = false) {
        service().setReply(kHomeCategoriesPath, {200, "text/html", categoriesReply(count, hasSubscription)});
    }

    // Launches to the root tabs; online, waits for the home page's two replies.
    void openHome(bool online = true) {
        launchToRoot();
        if (online) {
            waitForRequests(kBannerPath, 1);
            waitForRequests(kHomeCategoriesPath, 1);
        }
        settle();
    }
    RecommendViewController* home() const {
        return dynamic_cast<RecommendViewController*>(stack(0)->viewControllers().at(0).get());
    }
    ui::RefreshHeader& refreshHeader() const { return *ui::RefreshHeader::of(home()->recommendTableView()); }
    void pullDown() { refreshHeader().pull(); }
    static void post(const char* name) { foundation::NotificationCenter::defaultCenter().post(name); }

    // Taps the centre of `view`; true when the touch landed on it (or inside it).
    static bool tapOn(ui::View& view) {
        ui::View* hit = ui::tap(view);
        return hit && hit->isDescendantOf(view);
    }

    // The text of the newest toast on the screen, "" when none shows.
    static std::string toastText(ui::ViewController& screen) {
        for (auto& hud : ui::ProgressHUD::allHUDsForView(screen.view()))
            if (hud->mode() == ui::ProgressHUDMode::Text && hud->isShowing()) return hud->labelText();
        return "";
    }
    static Json bodyOf(const testsupport::RecordedRequest& request) { return Json::parse(request.body); }

    static void signIn() { defaults().setObject(UserDefaultLoginInfoKey, Json{{"user_id", "u1"}}); }

    // Usage events heard since the last clearEvents(), by the first and the second service.
    std::vector<Event> events() const { return since(services::PrimaryAnalytics::shared(), primarySeen_); }
    std::vector<Event> secondaryEvents() const { return since(services::SecondaryAnalytics::shared(), secondarySeen_); }
    void clearEvents() {
        primarySeen_ = services::PrimaryAnalytics::shared().events().size();
        secondarySeen_ = services::SecondaryAnalytics::shared().events().size();
    }

private:
    static std::vector<Event> since(const services::AnalyticsService& service, std::size_t seen) {
        std::vector<Event> out;
        const auto all = service.events();
        for (std::size_t i = seen; i < all.size(); ++i) out.push_back({all[i].name, all[i].attributes});
        return out;
    }
    std::size_t primarySeen_ = 0;
    std::size_t secondarySeen_ = 0;
};

}  // namespace apptest
