#pragma once
// The success of a guest sign-in, shared by the two guest screens and the guest binding: the
// guest row written with the record (a failed write is logged; the sign-in stands), the record
// stored as the signed-in user, the home page told to reload.
#include "core/records/UserInfoEntity.h"

class VisitorUserInfoDao;

namespace GuestLogin {

enum class RowWrite { Insert, Overwrite, CompleteInfo };

void signIn(VisitorUserInfoDao& dao, RowWrite write, const UserInfoEntity& record);

}  // namespace GuestLogin
