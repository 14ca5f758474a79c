#pragma once
// The returning-guest screen ("游客登录"): the guest's avatar and nickname from the device's guest
// row (read when the view loads); its button signs the guest in again with the row's id,
// overwrites the row with the reply, stores the record, tells the home page to reload and closes
// the modal stack. The request's completion keeps the screen until the reply.
#include <memory>
#include <optional>

#include "core/records/UserInfoEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/ZRBaseViewController.h"

class UserVisitorLoginProvider;
class VisitorUserInfoDao;

class TouristLoginViewController : public ZRBaseViewController {
public:
    static std::shared_ptr<TouristLoginViewController> creatTouristLoginView();
    TouristLoginViewController();
    ~TouristLoginViewController() override;

    const std::shared_ptr<ui::Label>& touristCountLabel() const { return touristCountLabel_; }

    void viewDidLoad() override;

    void touristLoginAction();
    void requestData();

private:
    std::unique_ptr<VisitorUserInfoDao> vUserInfoDao_;
    // The guest row as read when the view loaded.
    std::optional<UserInfoEntity> userInfoEntity_;
    std::shared_ptr<UserVisitorLoginProvider> vUserInfoProvider_;
    std::shared_ptr<ui::ImageView> touristAvatarImageView_;
    std::shared_ptr<ui::Label> touristCountLabel_;
};
