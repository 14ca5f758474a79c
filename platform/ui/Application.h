#pragma once
// The application object: its delegate, its windows (in creation order) and the key window, the
// status bar (hidden state, style, frame) and the interface orientation. The lifecycle events are
// fired by the driver functions at the bottom (tests and the program's entry point call them).
//
// Status bar: 20 points high along the top of the screen while shown; the application frame is
// the screen's bounds (in the interface orientation) less the status bar. Its appearance follows
// the view controllers: the controller on screen (the key window's root, or the top of the chain
// it presents) decides, through childViewControllerForStatusBarHidden/Style; it is read again
// when the root changes, around presentations and on setNeedsStatusBarAppearanceUpdate.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class Application;
class ViewController;
class Window;

enum class StatusBarStyle { Default, LightContent };

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Sets of orientations.
using OrientationMask = unsigned;
inline constexpr OrientationMask kOrientationMaskPortrait = 1u << 0;
inline constexpr OrientationMask kOrientationMaskPortraitUpsideDown = 1u << 1;
inline constexpr OrientationMask kOrientationMaskLandscapeLeft = 1u << 2;
inline constexpr OrientationMask kOrientationMaskLandscapeRight = 1u << 3;
inline constexpr OrientationMask kOrientationMaskLandscape =
    kOrientationMaskLandscapeLeft | kOrientationMaskLandscapeRight;
inline constexpr OrientationMask kOrientationMaskAll = 0xF;
inline constexpr OrientationMask kOrientationMaskAllButUpsideDown =
    kOrientationMaskAll & ~kOrientationMaskPortraitUpsideDown;

constexpr OrientationMask maskOf(InterfaceOrientation o) { return 1u << static_cast<unsigned>(o); }
constexpr bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

enum class ApplicationState { NotRunning, Active, Inactive, Background };

// What the application was launched with.
struct LaunchOptions {
    std::optional<std::string> url;  // opened by another application
    std::optional<std::string> sourceApplication;
};

// Optional operations have empty defaults.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunching(Application& /*app*/, const LaunchOptions& /*options*/) { return true; }
    virtual void applicationWillResignActive(Application& /*app*/) {}
    virtual void applicationDidEnterBackground(Application& /*app*/) {}
    virtual void applicationWillEnterForeground(Application& /*app*/) {}
    virtual void applicationDidBecomeActive(Application& /*app*/) {}
    virtual void applicationWillTerminate(Application& /*app*/) {}
    // Another application opens this one with `url`. The default hands it to applicationHandleOpenURL.
    virtual bool applicationOpenURL(Application& app, const std::string& url,
                                    const std::string& /*sourceApplication*/) {
        return applicationHandleOpenURL(app, url);
    }
    virtual bool applicationHandleOpenURL(Application& /*app*/, const std::string& /*url*/) { return false; }
    // None: the application's own default (all orientations but upside down).
    virtual std::optional<OrientationMask> supportedInterfaceOrientationsForWindow(Application& /*app*/,
                                                                                   Window* /*window*/) {
        return std::nullopt;
    }
};

class Application {
public:
    static constexpr double kStatusBarHeight = 20;

    static Application& shared();
    // Forgets the delegate, the windows, the state and the status bar (tests), and resets the
    // toolkit's other process-wide state (running transitions, first responder and keyboard,
    // dialogs, the remote-image loader, the tab bar appearance). Interface files stay.
    static void resetShared();

    ApplicationDelegate* delegate() const { return delegate_.get(); }
    const std::shared_ptr<ApplicationDelegate>& delegatePtr() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    ApplicationState state() const { return state_; }

    // --- Windows ---
    // Every window alive, in creation order (the last is the front-most).
    const std::vector<Window*>& windows() const { return windows_; }
    Window* keyWindow() const { return keyWindow_; }

    // --- Status bar ---
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    // (0, 0, width, 20) while shown; empty while hidden.
    Rect statusBarFrame() const;
    // The screen's bounds in the interface orientation.
    Rect screenBounds() const;
    // The screen's bounds less the status bar while it shows.
    Rect applicationFrame() const;
    // The application frame a portrait screen lays out in, whatever the interface's orientation:
    // applicationFrame() while portrait; while a landscape screen presented over the portrait ones
    // has the interface turned (a reply may reload one under it), the screen's portrait bounds less
    // the status bar they show.
    Rect portraitFrame() const;
    // Reads the status-bar appearance of the controller on screen again.
    void updateStatusBarAppearance();

    // --- Orientation ---
    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    InterfaceOrientation deviceOrientation() const { return device_; }
    // The delegate's answer for the window (all but upside down without one), narrowed by the
    // supported orientations of the controller on screen.
    OrientationMask supportedInterfaceOrientations(Window* window) const;
    // Turns the interface to the device's orientation when that is allowed and the controller on
    // screen answers shouldAutorotate; keeps it otherwise while it is allowed. An orientation that
    // is no longer allowed always turns: to the device's when allowed, else to the controller's
    // preferred orientation for presentation when allowed, else to the first allowed one
    // (landscape right, landscape left, portrait, upside down). Windows take the turned bounds.
    void attemptRotationToDeviceOrientation();
    // A controller is being presented: its preferred orientation for presentation, when it has
    // one that is allowed, is taken at once; otherwise as attemptRotationToDeviceOrientation.
    void orientForPresentation(const ViewController& presented);

    // --- Driver: fires the lifecycle events as the system would ---
    // Sets the delegate, runs applicationDidFinishLaunching, then becomes active. Answers the
    // launch call's answer.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
    // Resign active, then enter the background.
    void enterBackground();
    // Enter the foreground, then become active.
    void enterForeground();
    void resignActive();
    void becomeActive();
    void terminate();
    // Another application opens this one: applicationOpenURL's answer.
    bool openURL(const std::string& url, const std::string& sourceApplication = {});
    // The device turns; the interface follows when allowed.
    void setDeviceOrientation(InterfaceOrientation orientation);

    // --- Used by windows ---
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void makeKey(Window* window);

private:
    Application() = default;
    void statusBarDidChange();
    void turnTo(InterfaceOrientation orientation);
    // The controller on screen: the key window's root, or the top of the chain it presents.
    ViewController* controllerOnScreen() const;

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::NotRunning;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    InterfaceOrientation device_ = InterfaceOrientation::Portrait;
};

}  // namespace ui
