/*
 * Holds the process-wide application state and drives it: lifecycle calls move the state and
 * notify the delegate, device turns and presentations choose an interface orientation, and the
 * view controllers on screen decide the status bar. A change of orientation goes through turnTo,
 * which resizes the registered windows and then lays them out by the same path as a change of
 * status bar visibility. Windows are held as raw pointers, so each must be unregistered before it
 * is destroyed.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ContainerView.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::shared() {
    static Application app;
    static const foundation::StateReset reset("ui::Application", &Application::resetShared,
                                              foundation::ProcessState::Stage::Objects);
    return app;
}

// Fields are assigned directly rather than through the setters, so no delegate event fires and no
// window is laid out while the state is being dropped.
void Application::resetShared() {
    Application& app = shared();
    app.delegate_.reset();
    app.state_ = ApplicationState::NotRunning;
    app.windows_.clear();
    app.keyWindow_ = nullptr;
    app.statusBarHidden_ = false;
    app.statusBarStyle_ = StatusBarStyle::Default;
    app.orientation_ = InterfaceOrientation::Portrait;
    app.device_ = InterfaceOrientation::Portrait;
    ViewController::discardPendingTransitions();
    Responder::clearFirstResponder();
    Keyboard::shared().reset();
    AlertCenter::shared().reset();
    ImageLoader::uninstall();
    TabBar::resetAppearance();
}

// --- Status bar ---

void Application::setStatusBarHidden(bool hidden, bool) {
    // An unchanged value stops here, which spares every window a new layout. The style setter
    // needs no layout at all, since a style moves nothing.
    if (hidden == statusBarHidden_) return;
    statusBarHidden_ = hidden;
    statusBarDidChange();
}

void Application::setStatusBarStyle(StatusBarStyle style, bool) { statusBarStyle_ = style; }

Rect Application::screenBounds() const {
    // The screen size is taken as portrait and swapped for landscape: 320 x 568 becomes 568 x 320.
    const Size s = foundation::Screen::bounds();
    if (isLandscape(orientation_)) return {0, 0, s.height, s.width};
    return {0, 0, s.width, s.height};
}

Rect Application::statusBarFrame() const {
    if (statusBarHidden_) return {};
    return {0, 0, screenBounds().width, kStatusBarHeight};
}

Rect Application::portraitFrame() const {
    if (!isLandscape(orientation_)) return applicationFrame();
    const Size s = foundation::Screen::bounds();
    // Subtracts the bar even if it is hidden at present, because the portrait screens underneath
    // show it. A 320 x 568 screen gives (0, 20, 320, 548).
    return {0, kStatusBarHeight, s.width, s.height - kStatusBarHeight};
}

Rect Application::applicationFrame() const {
    const Rect b = screenBounds();
    if (statusBarHidden_) return b;
    return {0, kStatusBarHeight, b.width, b.height - kStatusBarHeight};
}

ViewController* Application::controllerOnScreen() const {
    if (!keyWindow_ || !keyWindow_->rootViewController()) return nullptr;
    // The walk stops below a controller that is being dismissed, so its presenter already counts
    // as on screen and decides the status bar and orientations.
    ViewController* vc = keyWindow_->rootViewController();
    while (vc->presented_ && !vc->presented_->beingDismissed_) vc = vc->presented_.get();
    return vc;
}

void Application::updateStatusBarAppearance() {
    ViewController* vc = controllerOnScreen();
    if (!vc) return;
    // Hidden state and style are looked up along separate chains, since a container may name a
    // different child for each. Both chains must end in a controller that names no child.
    ViewController* forHidden = vc;
    while (ViewController* c = forHidden->childViewControllerForStatusBarHidden()) forHidden = c;
    ViewController* forStyle = vc;
    while (ViewController* c = forStyle->childViewControllerForStatusBarStyle()) forStyle = c;
    // The style is stored first because setStatusBarHidden may lay out the windows at once, and
    // code run by that layout should read the new style.
    statusBarStyle_ = forStyle->preferredStatusBarStyle();
    setStatusBarHidden(forHidden->prefersStatusBarHidden());
}

void Application::statusBarDidChange() {
    // Bars below the status bar move: every container lays out again.
    for (Window* w : windows_) {
        // The window and its containers are all marked before the single layoutIfNeeded call.
        // Layout code reached from here must not register or unregister windows, as that would
        // invalidate this loop over windows_.
        w->setNeedsLayout();
        for (auto& c : w->descendantsOfType<ContainerView>()) c->setNeedsLayout();
        w->layoutIfNeeded();
    }
}

// --- Orientation ---

OrientationMask Application::supportedInterfaceOrientations(Window* window) const {
    // This default is replaced, not intersected, by a delegate answer, so a delegate can also
    // allow upside down.
    OrientationMask mask = kOrientationMaskAllButUpsideDown;
    if (delegate_)
        if (auto m = delegate_->supportedInterfaceOrientationsForWindow(const_cast<Application&>(*this), window))
            mask = *m;
    if (window && window == keyWindow_)
        if (ViewController* vc = controllerOnScreen()) {
            // A controller that shares nothing with the mask is ignored rather than leaving no
            // orientation. With the default mask 13, a controller answering 1 narrows it to 1,
            // while one answering 2 gives 0 and the mask stays 13.
            const OrientationMask narrowed = mask & vc->supportedInterfaceOrientations();
            if (narrowed != 0) mask = narrowed;
        }
    return mask;
}

void Application::attemptRotationToDeviceOrientation() {
    const OrientationMask allowed = supportedInterfaceOrientations(keyWindow_);
    ViewController* onScreen = controllerOnScreen();
    // The current orientation is still allowed, so turning is optional and the controller may
    // refuse it through shouldAutorotate. Below this block the turn is forced and shouldAutorotate
    // is not asked.
    if (allowed & maskOf(orientation_)) {
        if (device_ != orientation_ && (allowed & maskOf(device_)) && (!onScreen || onScreen->shouldAutorotate()))
            turnTo(device_);
        return;
    }
    if (allowed & maskOf(device_)) {
        turnTo(device_);
        return;
    }
    if (onScreen)
        if (auto preferred = onScreen->preferredInterfaceOrientationForPresentation();
            preferred && (allowed & maskOf(*preferred))) {
            turnTo(*preferred);
            return;
        }
    // Last resort, in fixed order of preference. With only landscape allowed, the device upright
    // and no preferred orientation, the result is LandscapeRight. If the delegate allowed nothing,
    // no entry matches and the orientation stays as it is.
    for (auto o : {InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft,
                   InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown}) {
        if (allowed & maskOf(o)) {
            turnTo(o);
            return;
        }
    }
}

void Application::orientForPresentation(const ViewController& presented) {
    // The mask is that of the controller on screen at the time of the call, so the limits of
    // `presented` count here only once it is linked into the presentation chain.
    const OrientationMask allowed = supportedInterfaceOrientations(keyWindow_);
    if (auto preferred = presented.preferredInterfaceOrientationForPresentation();
        preferred && (allowed & maskOf(*preferred))) {
        turnTo(*preferred);
        return;
    }
    attemptRotationToDeviceOrientation();
}

void Application::turnTo(InterfaceOrientation orientation) {
    if (orientation == orientation_) return;
    // Must be set before screenBounds() is read, which depends on it. The frames are then set
    // before the layout pass, so containers lay out in the turned size.
    orientation_ = orientation;
    const Rect bounds = screenBounds();
    for (Window* w : windows_) w->setFrame(bounds);
    statusBarDidChange();
}

void Application::setDeviceOrientation(InterfaceOrientation orientation) {
    // Remembered even when the interface may not follow, so a later attempt can still turn to it.
    device_ = orientation;
    attemptRotationToDeviceOrientation();
}

// --- Driver ---

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
    delegate_ = std::move(delegate);
    state_ = ApplicationState::Inactive;
    // A local copy keeps the delegate alive for the whole call even if it replaces itself through
    // setDelegate. The other lifecycle functions do the same.
    auto keep = delegate_;
    bool answer = true;
    if (keep) answer = keep->applicationDidFinishLaunching(*this, options);
    // Activation happens whatever the delegate answered. The URL is delivered afterwards, to an
    // active application, and only if the answer was true; its own result is not passed on.
    becomeActive();
    if (answer && options.url) openURL(*options.url, options.sourceApplication.value_or(""));
    return answer;
}

void Application::resignActive() {
    if (state_ != ApplicationState::Active) return;
    auto keep = delegate_;
    // The delegate still sees Active here, whereas the "did" events fire after the state has
    // changed.
    if (keep) keep->applicationWillResignActive(*this);
    state_ = ApplicationState::Inactive;
}

void Application::becomeActive() {
    if (state_ == ApplicationState::Active) return;
    state_ = ApplicationState::Active;
    auto keep = delegate_;
    if (keep) keep->applicationDidBecomeActive(*this);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background || state_ == ApplicationState::NotRunning) return;
    // Does nothing when already Inactive, so applicationWillResignActive is not sent twice.
    resignActive();
    state_ = ApplicationState::Background;
    auto keep = delegate_;
    if (keep) keep->applicationDidEnterBackground(*this);
    // Saved after the delegate has run, so that defaults it writes in
    // applicationDidEnterBackground are included. terminate keeps the same order.
    foundation::UserDefaults::saveStandard();
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    auto keep = delegate_;
    if (keep) keep->applicationWillEnterForeground(*this);
    becomeActive();
}

void Application::terminate() {
    auto keep = delegate_;
    if (keep) keep->applicationWillTerminate(*this);
    state_ = ApplicationState::NotRunning;
    foundation::UserDefaults::saveStandard();
}

bool Application::openURL(const std::string& url, const std::string& sourceApplication) {
    auto keep = delegate_;
    return keep ? keep->applicationOpenURL(*this, url, sourceApplication) : false;
}

// --- Windows ---

void Application::registerWindow(Window* window) {
    // A repeated registration keeps the window's first position, which lets makeKey register
    // unconditionally without disturbing creation order.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void Application::unregisterWindow(Window* window) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    // No other window is promoted. Until the next makeKey, controllerOnScreen returns null and the
    // status bar keeps its last appearance.
    if (keyWindow_ == window) keyWindow_ = nullptr;
}

void Application::makeKey(Window* window) {
    registerWindow(window);
    keyWindow_ = window;
    updateStatusBarAppearance();
}

}  // namespace ui
