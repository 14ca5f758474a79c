#pragma once
// The first-guest screen ("游客登录"): explains guest mode; its button asks the service for a new
// guest account, keeps it as the device's guest row, signs it in, tells the home page to reload
// and closes the modal stack. The request's completion keeps the screen until the reply.
#include <memory>

#include "platform/ui/Button.h"
#include "shell/ZRBaseViewController.h"

class UserVisitorLoginProvider;
class VisitorUserInfoDao;

class TouristRegisterViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<TouristRegisterViewController> creatTouristRegisterView();
    TouristRegisterViewController();
    ~TouristRegisterViewController() override;

    void viewDidLoad() override;

    void touristLoginAction();
    void requestData();

private:
    std::shared_ptr<ui::Button> guestButton_;
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao_;
    std::shared_ptr<UserVisitorLoginProvider> vUserLoginProvider_;
};
