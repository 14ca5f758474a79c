/*
 * Sets up what the screens share: background, loading overlay, bar styling and toasts, with short
 * forwards to the network state and the download engine. viewDidLoad creates the overlay, and the
 * methods that use it do nothing with it before then. viewWillAppear styles the bars again on each
 * appearance, so a screen's own bar changes belong after it. A message stored before loading is
 * opened as the last step of viewDidLoad.
 */
#include "shell/ZRBaseViewController.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/net/ZRBaseNetAPIManager.h"
#include "core/records/DownVideoModel.h"
#include "core/records/UserInfoEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PrimaryAnalytics.h"
#include "platform/services/SecondaryAnalytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"
#include "shell/VelloraColor.h"
#include "shell/ZRDownloadOperations.h"
#include "shell/ZRKeys.h"
#include "shell/ZRMessagePages.h"

using foundation::Json;
using foundation::UserDefaults;

ZRBaseViewController::ZRBaseViewController() = default;
ZRBaseViewController::~ZRBaseViewController() = default;

void ZRBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view().setBackgroundColor(VelloraColor::themeGrayColor());

    // The top edge is left out, so content starts below the navigation bar and not under it.
    setEdgesForExtendedLayout(ui::RectEdgeLeft | ui::RectEdgeBottom | ui::RectEdgeRight);
    setExtendedLayoutIncludesOpaqueBars(false);
    setModalPresentationCapturesStatusBarAppearance(false);

    progressHUD_ = std::make_shared<ui::ProgressHUD>(view());
    progressHUD_->setLabelFont(ui::Font::named("Helvetica", 14));
    progressHUD_->setLabelText(kLoadingText);
    progressHUD_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    progressHUD_->setHidden(true);
    view().addSubview(progressHUD_);

    // Only the first screen of a stack gets the logo; on a pushed screen the left side stays free
    // for the back button.
    if (auto* nav = navigationController(); nav && nav->viewControllers().size() == 1) {
        auto logo = std::make_shared<ui::ImageView>(ui::Image::named("logo_nav"));
        navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(logo));
    }

    // Comes last, so this screen is set up before another is pushed over it.
    if (isRemoteNotification_) openMessagePage();
}

void ZRBaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Views a subclass added after loading would cover the overlay, so it is raised again. The
    // superview check skips an overlay that is no longer a direct child of this view.
    if (progressHUD_ && progressHUD_->superview() == &view()) view().bringSubviewToFront(*progressHUD_);

    auto* tabs = tabBarController();
    // Shown first and hidden again below when the stack holds two or more screens: a root screen
    // (1) keeps the tab bar, a pushed one (2) loses it, and a screen without a navigation
    // controller keeps it.
    if (tabs) tabs->tabBar().setHidden(false);
    if (auto* nav = navigationController()) {
        auto& bar = nav->navigationBar();
        bar.setTranslucent(false);
        bar.setTintColor(ui::Color::rgb255(146, 146, 146));
        // The attributes are read, changed in colour only and written back, so the title's other
        // attributes survive.
        auto attributes = bar.titleTextAttributes();
        attributes.color = VelloraColor::LabelTitleColor();
        bar.setTitleTextAttributes(attributes);
        if (tabs && nav->viewControllers().size() >= 2) tabs->tabBar().setHidden(true);
    }

    services::PrimaryAnalytics::shared().beginLogPageView(className());
    services::SecondaryAnalytics::shared().beginLogPageView(className());
}

void ZRBaseViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    services::PrimaryAnalytics::shared().endLogPageView(className());
    services::SecondaryAnalytics::shared().endLogPageView(className());
}

// Applies the depth rule of viewWillAppear by itself, without touching the navigation bar. Without
// a navigation controller the tab bar is shown.
void ZRBaseViewController::showTabBarByStackDepth() {
    auto* tabs = tabBarController();
    if (!tabs) return;
    auto* nav = navigationController();
    tabs->tabBar().setHidden(nav && nav->viewControllers().size() >= 2);
}

void ZRBaseViewController::showProgressHUD() {
    if (progressHUD_) progressHUD_->show(true);
}

void ZRBaseViewController::hideProgressHUD() {
    if (progressHUD_) progressHUD_->hide(true);
}

// Also undoes an earlier hiding or fading of the navigation bar. On a root screen, call it after
// the base viewWillAppear, which would show the tab bar again.
void ZRBaseViewController::showWhiteBarWithoutTabs() {
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(false, false);
        nav->navigationBar().setBarTintColor(ui::Color::whiteColor());
        nav->navigationBar().setAlpha(1.0);
    }
    if (auto* tabs = tabBarController()) tabs->tabBar().setHidden(true);
}

// Only stores a copy and sets the flag. Call it before the view loads, because viewDidLoad is
// where the flag is read.
void ZRBaseViewController::setRemoteNotification(const MessageModel& message) {
    messageModel_ = message;
    isRemoteNotification_ = true;
}

// Does nothing without a stored message, without a page for its type, or when this screen is in no
// navigation stack.
void ZRBaseViewController::openMessagePage() {
    if (!messageModel_) return;
    // A message without a package passes an empty object, so the page maker gets an object and not
    // a null value.
    const Json package = messageModel_->m_package ? messageModel_->m_package->json() : Json::object();
    ui::ViewControllerPtr page = ZRMessagePages::installed().make(messageModel_->m_type, package);
    auto* nav = navigationController();
    if (!page || !nav) return;
    // Has to be set before the push, which is when the tab bar's hiding is decided.
    page->setHidesBottomBarWhenPushed(true);
    // The push goes to the top screen's own navigation controller if it has one, otherwise to this
    // screen's.
    auto* top = nav->topViewController();
    auto* topNav = top ? top->navigationController() : nav;
    (topNav ? topNav : nav)->pushViewController(page, true);
}

std::int64_t ZRBaseViewController::lastRequestSuccessTime() {
    return UserDefaults::standard().integerForKey(S_Request_Time);
}

bool ZRBaseViewController::isNoNetWork() { return !foundation::Reachability::shared().isReachable(); }

// Tests only that the connection runs over the mobile network; whether anything is playing is not
// looked at.
bool ZRBaseViewController::isPlayWith3G() { return foundation::Reachability::shared().isReachableViaWWAN(); }

// --- Toasts ---

void ZRBaseViewController::defaultFailedSolution(const foundation::Error& error) {
    userInteractionSolution(error.message);
}

// Clears earlier overlays first, so messages in quick succession replace each other and do not
// pile up. The screen's own loading overlay is only hidden, because showProgressHUD uses it again;
// the others are removed.
void ZRBaseViewController::userInteractionSolution(const std::string& text) {
    auto& root = view();
    if (progressHUD_ && progressHUD_->superview() == &root) progressHUD_->hide(true);
    for (const auto& hud : ui::ProgressHUD::allHUDsForView(root))
        if (hud != progressHUD_) hud->removeFromSuperview();

    auto toast = std::make_shared<ui::ProgressHUD>(root);
    toast->setMode(ui::ProgressHUDMode::Text);
    toast->setLabelText(text);
    // No member keeps the toast, so it has to leave the view by itself once hidden.
    toast->setRemoveFromSuperViewOnHide(true);
    root.addSubview(toast);
    toast->show(true);
    toast->hide(true, kToastDuration);
}

// --- Download engine ---

namespace {
// Runs `call` on the installed download engine; without one, nothing happens (and a question
// answers no).
template <class Call>
auto withEngine(Call&& call) {
    using Answer = decltype(call(std::declval<ZRDownloadOperations&>()));
    // Answer() is false for a bool, 0 for a count and nothing for void, so one helper serves all
    // the forwards below.
    if (auto engine = ZRDownloadOperations::installed()) return call(*engine);
    return Answer();
}
}  // namespace

void ZRBaseViewController::beginWaitingDownload() {
    withEngine([](ZRDownloadOperations& e) { e.beginWaitingDownload(); });
}
// False can also mean that no engine is installed.
bool ZRBaseViewController::enqueueDownVideoModel(const DownVideoModel& model) {
    return withEngine([&](ZRDownloadOperations& e) { return e.enqueueDownVideoModel(model); });
}
// Goes through the list version with one video and is true only when the engine answers exactly 1;
// without an engine the answer is 0, hence false.
bool ZRBaseViewController::readyDownloadVideoModelWithVideoListModel(const VideoListModel& video) {
    return readyDownloadVideoModelsWithVideoListModels({video}) == 1;
}
std::size_t ZRBaseViewController::readyDownloadVideoModelsWithVideoListModels(
    const std::vector<VideoListModel>& videos) {
    return withEngine([&](ZRDownloadOperations& e) { return e.readyDownloadVideoModelsWithVideoListModels(videos); });
}
// Without an engine this is false for every id, so false alone does not prove that the video is
// not stored.
bool ZRBaseViewController::isStored(const std::string& videoId) {
    return withEngine([&](ZRDownloadOperations& e) { return e.isStored(videoId); });
}
// As with isStored, false also covers the case of no engine.
bool ZRBaseViewController::isQueued(const std::string& videoId) {
    return withEngine([&](ZRDownloadOperations& e) { return e.isQueued(videoId); });
}
