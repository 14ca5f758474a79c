/*
 * Shows the built-in launch picture while two independent timers run. The first sends the launch
 * request, whose successful reply can update the stored user and the picture; the second hands
 * over to the delegate. Neither waits for the other, so a slow or failed request never delays the
 * hand-over, and a reply may arrive after it.
 */
#include "app/LoadingViewController.h"

#include "app/LaunchInfo.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/SystemAppLaunchProvider.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Timer.h"
#include "platform/net/DataFetcher.h"
#include "platform/ui/Application.h"
#include "platform/ui/FontEngine.h"

// The header only forward-declares VisitorUserInfoDao, and destroying the unique_ptr to it needs
// the full type, so both of these are defined here.
LoadingViewController::LoadingViewController() = default;
LoadingViewController::~LoadingViewController() = default;

std::shared_ptr<LoadingViewController> LoadingViewController::createLoadingViewController() {
    return std::make_shared<LoadingViewController>();
}

std::string LoadingViewController::launchImageName() {
    // Every device here is a phone.
    if (foundation::Screen::bounds().height == 568 && foundation::Screen::scale() == 2.0) return "loading1136";
    // The match is exact and uses the application frame, not the screen: a frame of 460 would fall
    // through to loadingImage.
    if (ui::Application::shared().applicationFrame().height == 480) return "loading960";
    return "loadingImage";
}

void LoadingViewController::viewDidLoad() {
    // The fonts and the drawing libraries load during the screen's fixed seconds, off the main
    // thread; its own text is measured from the advances known ahead.
    ui::FontEngine::openInBackground();
    ZRBaseViewController::viewDidLoad();
    layoutView();
    // shared_from_this needs a shared_ptr owner, so create the screen through
    // createLoadingViewController, not on the stack.
    auto self = std::static_pointer_cast<LoadingViewController>(shared_from_this());
    foundation::performAfterDelay(self, kRequestDelay, [](LoadingViewController& screen) { screen.requestData(); });
    foundation::performAfterDelay(self, kHandOverDelay,
                                  [](LoadingViewController& screen) { screen.ImageLoadingFinished(); });
    vUserInfoDao_ = std::make_unique<VisitorUserInfoDao>();
}

void LoadingViewController::layoutView() {
    loadImageView_ = std::make_shared<ui::ImageView>();
    loadImageView_->setBackgroundColor(ui::Color::clear());
    loadImageView_->setImage(ui::Image::named(launchImageName()));
    view().insertSubview(loadImageView_, 0);
    loadImageView_->pin().edges(view());
}

void LoadingViewController::requestData() {
    // Covers a call that comes before viewDidLoad has made the DAO.
    if (!vUserInfoDao_) vUserInfoDao_ = std::make_unique<VisitorUserInfoDao>();
    appLaunchProvider_ = LaunchInfo::makeRequest(*vUserInfoDao_);
    // The reply is for the user signed in now; a reply that finds another user keeps its flags.
    const std::string sentFor = UserSession::storedUserId();
    // The handler holds a strong reference, so the screen outlives its replacement as root for as
    // long as the handler is kept.
    auto self = std::static_pointer_cast<LoadingViewController>(shared_from_this());
    appLaunchProvider_->requestSystemAppLaunchHandler(
        [self, sentFor](const foundation::Result<AppLaunchEntity>& result) { self->launchReplied(result, sentFor); });
}

void LoadingViewController::launchReplied(const foundation::Result<AppLaunchEntity>& reply,
                                          const std::string& sentForUserId) {
    // Cleared before the result is checked, so a failed request leaves no provider behind either.
    appLaunchProvider_.reset();
    if (!reply.ok()) return;
    const AppLaunchEntity* result = &reply.value();
    const auto placeholder = ui::Image::named(launchImageName());

    if (UserSession::storedUserId() == sentForUserId) {
        UserInfoEntity user;
        if (!UserSession::islogin()) user = UserSession::getUserInfoEntity().value_or(UserInfoEntity{});
        LaunchInfo::copyFlags(user, *result);
        UserSession::saveUserInfoEntity(user);
    }

    // A missing launch_image becomes an empty address. The built-in picture stays unless the image
    // view exists and the address is fetchable.
    const std::string address = result->launch_image.value_or("");
    if (loadImageView_ && net::HttpDataFetcher::isFetchableURL(address))
        loadImageView_->setImageWithURL(address, placeholder);
}

void LoadingViewController::ImageLoadingFinished() {
    if (auto delegate = delegate_.lock()) delegate->loadingFinished();
}
