/*
 * Carries a guest sign-in from the service request to the stored session. requestSignIn puts up
 * the loading overlay and hands the provider a completion with three parts: the held screen, a
 * step that runs signIn, and a step that dismisses the screen. signIn then writes the row, saves
 * the session and posts the reload notice.
 */
#include "account/GuestLogin.h"

#include "account/AccountFormSupport.h"
#include "core/UserSession.h"
#include "core/db/VisitorUserInfoDao.h"
#include "core/providers/UserVisitorLoginProvider.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "shell/ScreenCompletion.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"

namespace GuestLogin {

// `written` starts false, so a RowWrite value outside the three cases would be logged like a
// failed write.
void signIn(VisitorUserInfoDao& dao, RowWrite write, const UserInfoEntity& record) {
    bool written = false;
    switch (write) {
    case RowWrite::Insert: written = dao.visitorRegister(record); break;
    case RowWrite::Overwrite: written = dao.visitorLogin(record); break;
    case RowWrite::CompleteInfo: written = dao.visitorCompleteInfo(record); break;
    }
    if (!written) foundation::log("guest account: the guest row could not be written");
    UserSession::saveUserInfoEntity(record);
    // Posted after the save, so an observer that reads the session finds the new record.
    foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
}

// The success step captures `dao` by reference, so pass a table that lives as long as `screen`.
std::shared_ptr<UserVisitorLoginProvider> requestSignIn(const std::shared_ptr<ZRBaseViewController>& screen,
                                                        VisitorUserInfoDao& dao,
                                                        const std::optional<std::string>& visitorId, RowWrite write) {
    screen->showProgressHUD();
    auto provider = std::make_shared<UserVisitorLoginProvider>();
    provider->visitor_user_id = visitorId;
    // The screen, held until the reply, keeps `dao` for the sign-in.
    provider->requestVisitorLoginHandler(
        completionFor(screencompletion::held(screen.get()),
                      screencompletion::keep([&dao, write](const UserInfoEntity& user) { signIn(dao, write, user); }),
                      [](const auto& self, const UserInfoEntity&) { self->dismissViewControllerAnimated(true); }));
    return provider;
}

}  // namespace GuestLogin
