/*
 * Takes the application through launch, background, foreground and exit, and answers the request
 * configuration's questions about version, network and user. Launch installs the features first,
 * then starts the outward services and puts up a loading screen, which loadingFinished() replaces
 * with the main one. Launch and return to the foreground both measure dayTime() against
 * kSignOutDays: at or past the limit the user is signed out, and below it the foreground asks the
 * service for fresh flags and stores them with the user. Downloads are reached through
 * ZRDownloadOperations::installed(), so installFeatures() has to run before the engine is told to
 * do anything.
 */
#include "app/AppDelegate.h"
#include "platform/foundation/Result.h"
#include "platform/ui/WeakRef.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "account/UserCenterViewController.h"
#include "app/LaunchInfo.h"
#include "app/LoadingViewController.h"
#include "app/ViewController.h"
#include "browse/UnitDetailViewController.h"
#include "core/UserSession.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/net/ZRAPPRequestConfig.h"
#include "core/net/ZRBaseNetAPIManager.h"
#include "core/providers/SystemAppLaunchProvider.h"
#include "core/records/MessageFeedbackModel.h"
#include "core/records/RecommendEntity.h"
#include "core/records/RecordMapping.h"
#include "core/records/UnitDetailModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadFiles.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/services/Settings.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Window.h"
#include "shell/OverlayHost.h"
#include "shell/ZRKeys.h"
#include "shell/ZRMessagePages.h"
#include "app/OpenedPages.h"
#include "support/DetailOpinionsViewController.h"
#include "support/FeedbackTableViewController.h"
#include "support/ShareConfigureView.h"
#include "support/WebActivityViewController.h"

namespace fs = std::filesystem;
using foundation::Json;
using foundation::NotificationCenter;
using foundation::UserDefaults;

namespace {

// The features' parts that the base screens reach through seams, installed while the answers live.
std::vector<foundation::Installation> installFeatures() {
    std::vector<foundation::Installation> installed;
    installed.push_back(ZRDownloadOperations::install(std::make_shared<DownloadEngine>()));
    ZRMessagePages pages;
    pages.makers[1] = [](const Json& package) -> ui::ViewControllerPtr {
        return WebActivityViewController::createWebActivityViewWithEntity(RecommendEntity::fromJson(package));
    };
    pages.makers[2] = [](const Json&) -> ui::ViewControllerPtr {
        return std::make_shared<FeedbackTableViewController>();
    };
    pages.makers[3] = [](const Json& package) -> ui::ViewControllerPtr {
        auto detail = std::make_shared<DetailOpinionsViewController>();
        // A package without the id still opens its page, with an empty id; the unit page below
        // treats a missing unit_id the same way.
        detail->setFeedback_id(MessageFeedbackModel::fromJson(package).feedback_id.value_or(""));
        return detail;
    };
    pages.makers[4] = [](const Json& package) -> ui::ViewControllerPtr {
        return UnitDetailViewController::createUnitDetailViewWithCategory_id(
            UnitDetailModel::fromJson(package).unit_id.value_or(""), "");
    };
    // The table is moved from here, so every maker has to be in it before this line.
    installed.push_back(ZRMessagePages::install(std::move(pages)));
    installed.push_back(installOpenedPages());
    return installed;
}

}  // namespace

// Starts as an empty object rather than null, because mutDict() and createDictionaryWithString()
// hand out references to it without checking the pointer.
AppDelegate::AppDelegate() : mutDict_(std::make_unique<Json>(Json::object())) {}

// The observers go before the members do, so a landscape notification cannot reach an object that
// is partly destroyed.
AppDelegate::~AppDelegate() { removeNotification(); }

bool AppDelegate::applicationDidFinishLaunching(ui::Application& app, const ui::LaunchOptions& /*options*/) {
    // The package's setting: the status bar starts hidden, so the launch picture fills the screen.
    app.setStatusBarHidden(true);
    window_ = std::make_shared<ui::Window>();
    std::weak_ptr<ui::Window> weakWindow = window_;
    // The provider is kept outside this object, so it holds the window weakly. It looks up the
    // root controller at each call and so follows the change from the loading screen to the main
    // one; without a window or a root it answers null.
    OverlayHost::setRootViewProvider([weakWindow]() -> std::shared_ptr<ui::View> {
        auto window = weakWindow.lock();
        if (!window || !window->rootViewController()) return nullptr;
        return window->rootViewController()->viewPtr();
    });
    // Has to come before the installed() calls below, which find the engine put in place here. The
    // member keeps the features in place after launch returns.
    installedFeatures_ = installFeatures();
    // The stored queue is read on a thread while the first screen is made; downloads go on once it
    // is read.
    if (auto engine = ZRDownloadOperations::installed()) engine->readQueueAhead();

    createNotification();
    // weak_from_this() gives an empty pointer unless a shared_ptr already owns this object, so the
    // step belongs here and not in the constructor.
    ZRAPPRequestConfig::sharedInstance().setDelegate(weak_from_this());

    const auto& settings = services::Settings::current();
    auto& primary = services::PrimaryAnalytics::shared();
    primary.startWithAppkey(settings.analyticsAppKey, 6, "");
    primary.setAppVersion(app_version().value_or(""));
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The answer may come after the delegate is gone; the weak pointer then drops it instead of
    // prolonging the delegate's life.
    primary.checkUpdate([weak](const Json& answer) {
        if (auto self = weak.lock()) self->appUpdate(answer);
    });
    auto& secondary = services::SecondaryAnalytics::shared();
    secondary.startWithAppId(settings.statsAppId, "AppStore");
    secondary.setLogEnabled(false);

    auto share = ShareConfigureView::shareConfig();
    share->connectWeChatWithAppId(settings.weChatAppId);
    share->connectQQWithQConnectAppKey(settings.qqAppId);
    share->connectWeiBoWithAppkey(settings.weiboAppKey);

    auto& defaults = UserDefaults::standard();
    // Registered before the dayTime() check below. Where no reply has been stamped yet, the time
    // given here stands in for one, the age comes out close to 0 days and a first launch does not
    // sign out.
    defaults.registerDefaults(Json{{HasNewVersionKey, false},
                                   {PlayWith3GKey, true},
                                   {IsFirstLaunchKey, true},
                                   {IsHideTipKey, true},
                                   {IsTipUpdateKey, true},
                                   {S_Request_Time, foundation::RunLoop::main().wallNow()}});

    const fs::path folder = DownloadFiles::downloadFolder();
    // With the error_code overload a failed check does not throw; it yields a status that is no
    // directory, so making the folder is tried then too.
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {  // a link in its place is no folder of the app's
        if (!DownloadFiles::ensureDownloadFolder()) foundation::log("cannot make the download folder");
        addSkipBackupAttributeToItemAtURL(folder.string());
    }

    foundation::Reachability::shared().startMonitoring();
    *mutDict_ = Json::object();

    auto loading = LoadingViewController::createLoadingViewController();
    loading->setDelegate(weak_from_this());
    window_->setRootViewController(loading);
    window_->makeKeyAndVisible();

    // Comes before resumeAtLaunch(): signOut() has the engine hold the queue for the old account,
    // and in the other order transfers could start for a user who is signed out a moment later.
    if (dayTime() >= kSignOutDays) {
        signOut();
        NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
    }
    // What the end of the last process interrupted goes on; what the student paused stays.
    if (auto engine = ZRDownloadOperations::installed()) engine->resumeAtLaunch();
    return true;
}

void AppDelegate::loadingFinished() {
    // What the loading screen presents (a console's player) ends first, giving the interface back,
    // so that the root's screens load in the orientation they show in.
    if (auto* loading = window_->rootViewController(); loading && loading->presentedViewController())
        loading->dismissViewControllerAnimated(false);
    window_->setRootViewController(std::make_shared<ViewController>());
    window_->makeKeyAndVisible();
}

void AppDelegate::applicationDidEnterBackground(ui::Application& /*app*/) {
    // Transfers stop before their partial files go.
    if (auto engine = ZRDownloadOperations::installed()) engine->stopTransfers();
    foundation::Sandbox::clearTmp();
    NotificationCenter::defaultCenter().post(AppDidEnterBackgroundKey);
}

void AppDelegate::applicationWillTerminate(ui::Application& /*app*/) {
    // What each transfer holds is written and its row says as much before the process ends.
    if (auto engine = ZRDownloadOperations::installed()) engine->stopTransfers();
}

void AppDelegate::applicationWillEnterForeground(ui::Application& /*app*/) {
    // Comes before the notification, so that observers already find the user signed out when the
    // limit has passed. Flags from a request may still arrive after it.
    refreshLaunchInfo();
    NotificationCenter::defaultCenter().post(AppWillEnterForegroundKey);
}

// Either signs out or asks for fresh flags, never both: at kSignOutDays or more it returns before
// a request is made.
void AppDelegate::refreshLaunchInfo() {
    if (dayTime() >= kSignOutDays) {
        signOut();
        auto& center = NotificationCenter::defaultCenter();
        center.post(RefreshRecommendViewKey);
        center.post(RefreshUserCenterKey);
        return;
    }
    // The provider is made from a reference to the DAO, so both are members and outlive this call
    // while the reply is under way.
    vUserInfoDao_ = std::make_unique<VisitorUserInfoDao>();
    appLaunchProvider_ = LaunchInfo::makeRequest(*vUserInfoDao_);
    // Noted before the request leaves, for comparison with the user stored when the reply comes. A
    // reply sent for "7" that arrives when "9" is signed in is dropped.
    const std::string sentFor = UserSession::storedUserId();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    appLaunchProvider_->requestSystemAppLaunchHandler(
        [weak, sentFor](const foundation::Result<AppLaunchEntity>& result) {
            if (auto self = weak.lock()) self->foregroundLaunchReplied(result, sentFor);
        });
}

void AppDelegate::foregroundLaunchReplied(const foundation::Result<AppLaunchEntity>& result,
                                          const std::string& sentForUserId) {
    // A failed request changes nothing; the stored user keeps the flags it had.
    if (!result.ok()) return;
    // The record is read now and not carried along from the time of the request, so that saving it
    // does not undo changes made to it in between.
    auto user = UserSession::getUserInfoEntity();
    if (!user) return;  // a signed-out device without a record keeps none
    // Signed in or out since the request left: the reply is not this user's.
    if (user->user_id.value_or("") != sentForUserId) return;
    LaunchInfo::copyFlags(*user, result.value());
    UserSession::saveUserInfoEntity(user);
}

void AppDelegate::signOut() {
    // The queue waits for the same account; finished videos stay listed and playable offline.
    UserSession::signOut([](const std::string& signedOut) {
        if (auto engine = ZRDownloadOperations::installed()) engine->holdQueueFor(signedOut);
    });
}

// Days since the stamped reply, with fractions. The clock since boot is preferred because setting
// the wall clock does not move it: a mark of 1000 seconds and a present reading of 87400 give
// 86400 / 86400 = 1.0 day.
double AppDelegate::dayTime() {
    auto& defaults = UserDefaults::standard();
    const auto& loop = foundation::RunLoop::main();
    const std::int64_t stamp = defaults.integerForKey(S_Request_Time);
    // The same boot as the last reply's: the time really spent since, whatever the wall clock did.
    const Json mark = defaults.dictionaryForKey(S_Request_Boot);
    // The mark counts only when its wall time equals the stamp and its boot is the present one; a
    // mark left from another reply or boot would measure from the wrong moment. The number check
    // keeps get<double>() below from throwing on a missing or non-numeric value.
    if (mark.is_object() && mark.value("wall", Json()) == Json(stamp) &&
        mark.value("boot", "") == foundation::RunLoop::bootIdentifier() && mark.value("seconds", Json()).is_number()) {
        const double spent = loop.sinceBoot() - mark["seconds"].get<double>();
        // A negative span means that the mark does not fit this clock, so the wall clock decides
        // instead.
        if (spent >= 0) return spent / 86400.0;
    }
    // By the wall clock; a stamp in the future (a clock that stood ahead) counts as now.
    const double now = std::nearbyint(loop.wallNow());
    // A stamp of 1000000 with the clock at 1259200 gives 259200 / 86400 = 3.0 days; with the clock
    // at 900000 the difference is raised to 0.
    return std::max(0.0, now - static_cast<double>(stamp)) / 86400.0;
}

bool AppDelegate::addSkipBackupAttributeToItemAtURL(const std::string& path) {
    foundation::log("URL : " + path);
    // Launch does not look at the answer, so a failure shows only in the log.
    if (foundation::Sandbox::setExcludedFromBackup(path)) return true;
    foundation::log("Error excluding " + fs::path(path).filename().string() + " from backup: no such item");
    return false;
}

// --- URLs and orientation ---

bool AppDelegate::applicationOpenURL(ui::Application& /*app*/, const std::string& url,
                                     const std::string& /*sourceApplication*/) {
    return ShareConfigureView::handleOpenURL(url);
}

bool AppDelegate::applicationHandleOpenURL(ui::Application& /*app*/, const std::string& url) {
    // Both URL entry points lead to the same handler; the source application's name makes no
    // difference to the outcome.
    return ShareConfigureView::handleOpenURL(url);
}

std::optional<ui::OrientationMask> AppDelegate::supportedInterfaceOrientationsForWindow(ui::Application& /*app*/,
                                                                                        ui::Window* /*window*/) {
    // One flag serves the whole application: the window asked about is ignored, and exactly one of
    // the two masks is answered.
    return isLandscape_ ? ui::kOrientationMaskLandscape : ui::kOrientationMaskPortrait;
}

void AppDelegate::createNotification() {
    auto& center = NotificationCenter::defaultCenter();
    // The callbacks capture a plain this, so they may live no longer than the object; holding
    // their tokens as members is what lets removeNotification() end them in time.
    openLandscapeObserver_ =
        center.addObserver(OpenLandscapeNotificaion, [this](const foundation::Notification&) { openLandscape(); });
    closeLandscapeObserver_ =
        center.addObserver(CloseLandscapeNotificaion, [this](const foundation::Notification&) { closeLandscape(); });
}

void AppDelegate::removeNotification() {
    openLandscapeObserver_.reset();
    closeLandscapeObserver_.reset();
}

// --- New-version prompt ---

void AppDelegate::appUpdate(const Json& answer) {
    // An answer that is no object, or whose "update" is missing, unreadable or false, ends here
    // without a prompt. A missing or unreadable "update_log" only leaves the message empty.
    if (!answer.is_object()) return;
    const auto update = answer.find("update");
    if (update == answer.end() || !records::boolOf(*update).value_or(false)) return;
    std::string log;
    if (const auto it = answer.find("update_log"); it != answer.end()) log = records::textOf(*it).value_or("");
    updateAlert_ = ui::AlertView::create("发现新版本", log, ui::WeakRef<ui::AlertViewDelegate>(weak_from_this()),
                                         std::string("下次再说"), {"现在更新"});
    // The delayed block owns a reference of its own, so the alert lives until it is shown even if
    // the delegate goes or a later answer replaces updateAlert_.
    auto alert = updateAlert_;
    foundation::dispatchAfter(kUpdatePromptDelay, [alert] { alert->show(); });
}

void AppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, std::int64_t index) {
    // Index 0 is the cancel button and 1 the first of the others, the one that accepts the update.
    // The order of the titles in appUpdate() therefore matters.
    if (index == 1) services::URLOpener::shared().openURL(appStorePageURL());
}

std::string AppDelegate::appStorePageURL() {
    const auto& settings = services::Settings::current();
    return services::Settings::withId(settings.appStorePage, settings.appStoreId);
}

// --- Query parsing ---

const Json& AppDelegate::createDictionaryWithString(const std::string& text) {
    // Pairs are added to the one shared object: those of earlier calls stay, a repeated key takes
    // its latest value, and the reference answered shows later changes. Text without a '?' adds
    // nothing.
    const auto question = text.find('?');
    if (question == std::string::npos) return *mutDict_;
    const std::string query = text.substr(question + 1);
    std::size_t start = 0;
    // For "a=1&b=2", of size 7, the pieces start at 0 and 4, and the last one moves start to 8,
    // which ends the loop. A start equal to the size is still valid for substr and gives an empty
    // piece, which is skipped for want of a '='.
    while (start <= query.size()) {
        const auto end = std::min(query.find('&', start), query.size());
        const std::string piece = query.substr(start, end - start);
        if (const auto eq = piece.find('='); eq != std::string::npos) {
            // The value stops at a second '=': in "k=v=w" eq is 1 and valueEnd 3, so one
            // character, "v", is kept and the rest left out. "k=" stores an empty text. Nothing is
            // percent-decoded.
            const auto valueEnd = piece.find('=', eq + 1);
            (*mutDict_)[piece.substr(0, eq)] =
                piece.substr(eq + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - eq - 1);
        }
        start = end + 1;
    }
    return *mutDict_;
}

const Json& AppDelegate::mutDict() const { return *mutDict_; }

// --- Request configuration ---

std::optional<std::string> AppDelegate::device_system() { return kDeviceSystem; }
std::optional<std::string> AppDelegate::app_version() { return foundation::Bundle::shortVersion(); }
std::optional<std::string> AppDelegate::network_Type() { return ZRAPPRequestConfig::networkTypeOfReachability(); }
std::optional<std::string> AppDelegate::app_channel() { return kAppChannel; }
std::optional<std::string> AppDelegate::inter_version() { return kInterVersion; }
// Read from the session at each call and not kept here, so an account change shows the next time
// the id is asked for.
std::optional<std::string> AppDelegate::user_id() { return UserSession::storedUserId(); }
std::optional<std::string> AppDelegate::notification_id() { return notificationToken_; }
