#pragma once
// The base of every screen: theme background, loading overlay, navigation-bar look, tab bar hidden
// above a stack's root, the logo on a stack's first screen, page views to both analytics
// services, the network tests, toasts, and the opening of a push message's page. It also forwards the enqueuers'
// entries to the download engine (see ZRDownloadOperations.h). Screens read, store and sign out the stored user record
// through UserSession (core/UserSession.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/UserSession.h"
#include "core/records/MessageModel.h"
#include "platform/ui/ViewController.h"

namespace foundation {
struct Error;
}
namespace ui {
class ProgressHUD;
}
struct DownVideoModel;
struct VideoListModel;

class ZRBaseViewController : public ui::ViewController {
public:
    // Text and font size of the loading overlay; life of a toast.
    static constexpr const char* kLoadingText = "数据加载中...";
    static constexpr double kToastDuration = 1.0;

    ZRBaseViewController();
    ~ZRBaseViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The loading overlay, made when the view loads (hidden until a screen shows it).
    const std::shared_ptr<ui::ProgressHUD>& progressHUD() const { return progressHUD_; }
    // Shows or hides the loading overlay, animated.
    void showProgressHUD();
    void hideProgressHUD();
    // Shows the navigation bar, white and opaque, and hides the tab bar (the screens of a thread).
    void showWhiteBarWithoutTabs();
    // The tab bar by stack depth: shown on a navigation stack's root, hidden on a pushed screen.
    void showTabBarByStackDepth();

    // A push message whose page this screen opens when its view loads: given before it loads.
    const std::optional<MessageModel>& messageModel() const { return messageModel_; }
    bool isRemoteNotification() const { return isRemoteNotification_; }
    void setRemoteNotification(const MessageModel& message);

    // --- The stored user record: core/UserSession.h ---
    // A record's dictionary form: every field of its own class under its name, absent texts as "",
    // yes/no as 0 or 1, nested records in the same form.
    template <class Record>
    static auto getObjectData(const Record& record) {
        return record.toFullDictionary();
    }
    // Whole seconds since 1970 of the service's last usable reply.
    static std::int64_t lastRequestSuccessTime();
    // True when the reachability monitor reports no network (also before its first report).
    static bool isNoNetWork();
    // True on a cellular connection now (the PlayWith3G setting is not read).
    static bool isPlayWith3G();

    // --- Toasts ---
    // The error's message as a toast.
    void defaultFailedSolution(const foundation::Error& error);
    // The text as a toast: the loading overlay hides (it stays in the view for later requests),
    // toasts still on show leave the view, and the new one hides itself after kToastDuration.
    void userInteractionSolution(const std::string& text);

    // --- Download engine (forwarded to the installed engine) ---
    // The enqueuers' entries and the two tests (see ZRDownloadOperations.h); false without an engine.
    // isStored and isQueued are the one stored and queued tests: a screen's own test forwards to them.
    bool enqueueDownVideoModel(const DownVideoModel& model);
    bool readyDownloadVideoModelWithVideoListModel(const VideoListModel& video);
    std::size_t readyDownloadVideoModelsWithVideoListModels(const std::vector<VideoListModel>& videos);
    void beginWaitingDownload();
    bool isStored(const std::string& videoId);
    bool isQueued(const std::string& videoId);

private:
    void openMessagePage();

    std::shared_ptr<ui::ProgressHUD> progressHUD_;
    std::optional<MessageModel> messageModel_;
    bool isRemoteNotification_ = false;
};
