#pragma once
// The application delegate: the start-up sequence, the two-day sign-out rule at launch and on
// each return to the foreground, the repeated launch request, background clean-up, the
// orientation switch while a player is on screen, URL hand-back to the share configuration, the
// new-version prompt, and the application's answers to the request configuration.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/LoadingViewDelegate.h"
#include "core/net/ZRAPPConfigDelegate.h"
#include "core/records/AppLaunchEntity.h"
#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

class SystemAppLaunchProvider;
class VisitorUserInfoDao;

class AppDelegate : public ui::ApplicationDelegate,
                    public ZRAPPConfigDelegate,
                    public LoadingViewDelegate,
                    public ui::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr const char* kDeviceSystem = "IOS";
    static constexpr const char* kAppChannel = "virovu_darorazev_izorid";
    static constexpr const char* kInterVersion = "1.5";
    // The age of the last reply, in days, at which the user is signed out.
    static constexpr double kSignOutDays = 2.0;
    static constexpr double kUpdatePromptDelay = 5.0;

    AppDelegate();
    ~AppDelegate() override;

    // --- Application lifecycle ---
    bool applicationDidFinishLaunching(ui::Application& app, const ui::LaunchOptions& options) override;
    void applicationDidEnterBackground(ui::Application& app) override;
    void applicationWillTerminate(ui::Application& app) override;
    void applicationWillEnterForeground(ui::Application& app) override;
    bool applicationOpenURL(ui::Application& app, const std::string& url,
                            const std::string& sourceApplication) override;
    bool applicationHandleOpenURL(ui::Application& app, const std::string& url) override;
    std::optional<ui::OrientationMask> supportedInterfaceOrientationsForWindow(ui::Application& app,
                                                                               ui::Window* window) override;

    // --- Request configuration ---
    std::optional<std::string> device_system() override;
    std::optional<std::string> app_version() override;
    std::optional<std::string> network_Type() override;
    std::optional<std::string> app_channel() override;
    std::optional<std::string> inter_version() override;
    std::optional<std::string> user_id() override;
    std::optional<std::string> notification_id() override;

    // The loading screen is done: the root screen `ViewController` becomes the window's root.
    void loadingFinished() override;

    // The new-version prompt's buttons: 1 opens the application's store page.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, std::int64_t index) override;

    // The age of the service's last reply in days.
    static double dayTime();
    // On return to the foreground: the two-day rule, else the launch request.
    void refreshLaunchInfo();
    // Marks the item excluded from backups; false (logged) when that fails.
    static bool addSkipBackupAttributeToItemAtURL(const std::string& path);
    // The first analytics service's update answer.
    void appUpdate(const foundation::Json& answer);
    // Parses the query of a URL text into mutDict (pairs of earlier calls stay) and answers it.
    // A text without "?" adds nothing; pieces without "=" are skipped.
    const foundation::Json& createDictionaryWithString(const std::string& text);

    void createNotification();
    void removeNotification();
    void openLandscape() { isLandscape_ = true; }
    void closeLandscape() { isLandscape_ = false; }

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    bool isLandscape() const { return isLandscape_; }
    const foundation::Json& mutDict() const;
    const std::shared_ptr<SystemAppLaunchProvider>& appLaunchProvider() const { return appLaunchProvider_; }
    const std::optional<std::string>& notificationToken() const { return notificationToken_; }

    // The store page the prompt opens.
    static std::string appStorePageURL();

private:
    // The two-day rule's sign-out: empties the stored user record, holds the download queue for
    // the account signed out, and synchronises.
    static void signOut();
    void foregroundLaunchReplied(const foundation::Result<AppLaunchEntity>& result, const std::string& sentForUserId);

    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<foundation::Json> mutDict_;
    bool isLandscape_ = false;
    std::shared_ptr<SystemAppLaunchProvider> appLaunchProvider_;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao_;
    std::optional<std::string> notificationToken_;
    std::shared_ptr<ui::AlertView> updateAlert_;
    foundation::ObserverToken openLandscapeObserver_;
    foundation::ObserverToken closeLandscapeObserver_;
    // The features' implementations behind the base's interfaces, uninstalled with the delegate.
    std::vector<foundation::Installation> installedFeatures_;
};
