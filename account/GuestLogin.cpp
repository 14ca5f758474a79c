#include "account/GuestLogin.h"

#include "core/db/VisitorUserInfoDao.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"

namespace GuestLogin {

void signIn(VisitorUserInfoDao& dao, RowWrite write, const UserInfoEntity& record) {
    bool written = false;
    switch (write) {
    case RowWrite::Insert: written = dao.visitorRegister(record); break;
    case RowWrite::Overwrite: written = dao.visitorLogin(record); break;
    case RowWrite::CompleteInfo: written = dao.visitorCompleteInfo(record); break;
    }
    if (!written) foundation::log("guest account: the guest row could not be written");
    ZRBaseViewController::saveUserInfoEntity(record);
    foundation::NotificationCenter::defaultCenter().post(RefreshRecommendViewKey);
}

}  // namespace GuestLogin
