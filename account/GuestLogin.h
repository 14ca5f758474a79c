#pragma once
// A guest sign-in, shared by the two guest screens and the guest binding: the request (requestSignIn)
// and its success (signIn: the guest row written with the record, a failed write logged while the
// sign-in stands; the record stored as the signed-in user; the home page told to reload).
#include <memory>
#include <optional>
#include <string>

#include "core/records/UserInfoEntity.h"

class UserVisitorLoginProvider;
class VisitorUserInfoDao;
class ZRBaseViewController;

namespace GuestLogin {

enum class RowWrite { Insert, Overwrite, CompleteInfo };

void signIn(VisitorUserInfoDao& dao, RowWrite write, const UserInfoEntity& record);

// The guest sign-in of the two guest screens: the loading overlay shows and the service is asked
// for the guest `visitorId` ("" for a new guest); a success signs in (signIn with `write`) and
// closes the modal stack, a failure shows its message. The request keeps `screen`, and with it
// `dao` (the screen's own), until its reply. Answers the request for the screen to hold.
std::shared_ptr<UserVisitorLoginProvider> requestSignIn(const std::shared_ptr<ZRBaseViewController>& screen,
                                                        VisitorUserInfoDao& dao,
                                                        const std::optional<std::string>& visitorId, RowWrite write);

}  // namespace GuestLogin
