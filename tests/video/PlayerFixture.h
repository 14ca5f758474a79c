#pragma once
// The player on the virtual clock: a presenter screen in a key window presents it; the fake
// service answers play-address requests with the sample video it serves itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/UserSession.h"
#include "core/records/UserInfoEntity.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/media/PlayerItem.h"
#include "platform/services/AdService.h"
#include "platform/services/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/ScreenHarness.h"
#include "video/PlayerAdSlot.h"
#include "video/VePlayerViewController.h"
#include "video/VeSlider.h"

namespace playertest {

// A presenter that shows the advertisement it is handed, as the unit page does.
class Presenter : public ZRBaseViewController, public VePlayerViewDelegate {
public:
    void showGDT_ADActionWithGDTMobInterstitial(const std::shared_ptr<services::InterstitialAd>& ad) override {
        received.push_back(ad);
        ad->presentFromRootViewController(weak_from_this());
    }
    std::vector<std::shared_ptr<services::InterstitialAd>> received;
};

inline std::vector<VideoListModel> videos(int count) {
    std::vector<VideoListModel> list;
    for (int i = 1; i <= count; ++i) {
        VideoListModel v;
        v.video_id = "v" + std::to_string(i);
        v.video_title = "视频" + std::to_string(i);
        list.push_back(v);
    }
    return list;
}

inline std::vector<DownVideoModel> localVideos(const std::vector<std::string>& ids) {
    std::vector<DownVideoModel> list;
    for (const auto& id : ids) {
        DownVideoModel v;
        v.videoId = id;
        v.videoTitle = "本地" + id;
        list.push_back(v);
    }
    return list;
}

// The sample video stored as the downloaded file of `videoId`.
inline void storeSample(const std::string& videoId) {
    namespace fs = std::filesystem;
    const fs::path folder = foundation::Sandbox::documents() / DownloadFolderName;
    fs::create_directories(folder);
    fs::copy_file(testsupport::sampleVideoPath(), folder / (videoId + ".mov"), fs::copy_options::overwrite_existing);
}

class PlayerTest : public testsupport::ScreenHarness {
protected:
    static constexpr const char* kPlayPath = "/video/play_video.aspx";

    void SetUp() override {
        ScreenHarness::SetUp();
        loopback().setScript("/media/sample.mov", [](const testsupport::RecordedRequest& request) {
            return testsupport::mediaFileReply(testsupport::sampleVideoPath(), request);
        });
        answerPlayRequests();
        auto& center = foundation::NotificationCenter::defaultCenter();
        openToken = center.addObserver(OpenLandscapeNotificaion, [this](const foundation::Notification&) { ++opened; });
        closeToken =
            center.addObserver(CloseLandscapeNotificaion, [this](const foundation::Notification&) { ++closed; });
        presenter = show(std::make_shared<Presenter>());
    }
    void TearDown() override {
        player.reset();
        ScreenHarness::TearDown();
    }
    static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }

    // The sample video, served over loopback HTTP for the media layer to read.
    std::string sampleURL() { return loopback().baseAddress() + "/media/sample.mov"; }
    // Every play-address request is answered with the served sample.
    void answerPlayRequests() {
        service().setReply(kPlayPath, {200, "text/html", R"({"data":{"play_url":")" + sampleURL() + R"("}})"});
    }
    void signIn(bool openAd) {
        UserInfoEntity user;
        user.user_id = "u1";
        user.open_ad = openAd;
        UserSession::saveUserInfoEntity(user);
    }

    template <class Record>
    void open(std::vector<Record> list, std::int64_t index, bool local = false, bool withDelegate = true) {
        player = VePlayerViewController::createAVPlayerViewWithEntityArray(std::move(list), index, true, local);
        if (withDelegate) player->setDelegate(presenter);
        presenter->presentViewController(player, true);
        loop().runUntilIdle();
    }
    // Lets the replies due now come, then waits for the current item's probe (read from the
    // sample on another thread) to end.
    bool itemShown() {
        waitForReplies();
        return runUntil(
            [&] {
                return player->player() && player->player()->currentItem() &&
                       player->player()->currentItem()->isProbeFinished();
            },
            15.0);
    }
    std::string lastToast() {
        for (const auto& hud : ui::ProgressHUD::allHUDsForView(player->view()))
            if (hud != player->progressHUD() && hud->isShowing()) return hud->labelText();
        return "";
    }
    std::vector<std::string> requestedIds() {
        std::vector<std::string> ids;
        for (const auto& r : service().requestsTo(kPlayPath))
            ids.push_back(nlohmann::json::parse(r.body).value("video_id", ""));
        return ids;
    }
    static std::string imageOf(const ui::Button& button) {
        auto image = button.imageForState(ui::ControlState::Normal);
        return image ? image->name() : "";
    }
    std::size_t hidePending() const {
        return foundation::pendingPerformRequests(player.get(), VePlayerViewController::kHideRequestKey);
    }
    double position() const { return player->player()->currentTime().seconds(); }

    // --- The finger ---
    // A point over the video that no panel covers (the player's screen).
    static constexpr ui::Point kOverTheVideo{300, 150};
    // The centre of `view` in the player's screen.
    ui::Point centreOf(const ui::View& view) const {
        return view.convertPointTo({view.width() / 2, view.height() / 2}, &player->view());
    }
    // What a finger waits for, as a student's does: the end of a presentation (windows take no
    // touches during one) and of a toast over the player (it takes the touches meant for the
    // controls below it). The clock moves only while one of them is in the way.
    void waitUntilTouchable() {
        for (int i = 0; i < 50 && (ui::ViewController::isTransitionRunning() || !lastToast().empty()); ++i)
            loop().advance(0.1);
    }
    // A finger's tap on the centre of `view`, through the player's screen, once it can reach it;
    // the test fails when the touch begins outside `view`.
    void fingerOn(const ui::View& view) {
        waitUntilTouchable();
        const ui::View* hit = ui::tapAt(player->view(), centreOf(view));
        std::string where = "nothing";
        if (hit) hit->describe(where = {});
        EXPECT_TRUE(hit && hit->isDescendantOf(view)) << "the tap landed on " << where;
    }
    // The title panel's back arrow.
    const ui::View& backArrow() const { return *player->panels().titleView()->subviews().front(); }
    // A tap on the back arrow; faded-out panels are first shown by a tap over the video.
    void tapBack() {
        waitUntilTouchable();
        if (player->panels().hidden()) ui::tapAt(player->view(), kOverTheVideo);
        fingerOn(backArrow());
    }
    // A finger down on the thumb of `slider`.
    ui::Finger touchThumb(const ui::Slider& slider) {
        waitUntilTouchable();
        const ui::Rect bounds = slider.bounds();
        const ui::Rect thumb = slider.thumbRectForBounds(bounds, slider.trackRectForBounds(bounds), slider.value());
        return ui::Finger::down(
            player->view(),
            slider.convertPointTo({thumb.x + thumb.width / 2, thumb.y + thumb.height / 2}, &player->view()));
    }
    // Moves a finger that holds `slider` along its track until the slider stands at `value`.
    void slideTo(ui::Finger& finger, const ui::Slider& slider, float value) const {
        const ui::Rect bounds = slider.bounds();
        const ui::Rect track = slider.trackRectForBounds(bounds);
        const double travel = track.width - slider.thumbRectForBounds(bounds, track, 0).width;
        const double along = (value - slider.value()) / (slider.maximumValue() - slider.minimumValue()) * travel;
        const ui::Point from = slider.convertPointTo({0, 0}, &player->view());
        const ui::Point to = slider.convertPointTo({along, 0}, &player->view());
        finger.moveBy({to.x - from.x, to.y - from.y});
    }

    std::shared_ptr<Presenter> presenter;
    std::shared_ptr<VePlayerViewController> player;
    int opened = 0;
    int closed = 0;
    foundation::ObserverToken openToken;
    foundation::ObserverToken closeToken;
};

}  // namespace playertest
