#pragma once
// The first root screen: a full-screen launch picture. 1.0 s after its view loads it sends the
// launch request (whose reply copies the service's flags into the stored user record and may
// replace the picture); 3.0 s after, it tells its delegate to install the root screen, whatever
// the request did.
#include <memory>
#include <optional>
#include <string>

#include "app/LoadingViewDelegate.h"
#include "core/records/AppLaunchEntity.h"
#include "platform/foundation/ErrorFwd.h"
#include "platform/ui/ImageView.h"
#include "shell/ZRBaseViewController.h"

class SystemAppLaunchProvider;
class VisitorUserInfoDao;

class LoadingViewController : public ZRBaseViewController {
public:
    static constexpr double kRequestDelay = 1.0;
    static constexpr double kHandOverDelay = 3.0;

    static std::shared_ptr<LoadingViewController> createLoadingViewController();
    LoadingViewController();
    ~LoadingViewController() override;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    // Held weakly (the application delegate).
    void setDelegate(std::weak_ptr<LoadingViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The built-in picture for the current screen: "loading1136" on a 568-point-high screen of
    // scale 2, else "loading960" when the application frame is 480 high, else "loadingImage".
    static std::string launchImageName();

    const std::shared_ptr<ui::ImageView>& loadImageView() const { return loadImageView_; }
    const std::shared_ptr<SystemAppLaunchProvider>& appLaunchProvider() const { return appLaunchProvider_; }

    void layoutView();
    void requestData();
    void ImageLoadingFinished();

private:
    void launchReplied(const foundation::Result<AppLaunchEntity>& reply, const std::string& sentForUserId);

    std::weak_ptr<LoadingViewDelegate> delegate_;
    std::shared_ptr<SystemAppLaunchProvider> appLaunchProvider_;
    std::shared_ptr<ui::ImageView> loadImageView_;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao_;
};
