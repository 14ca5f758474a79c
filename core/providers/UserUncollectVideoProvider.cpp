/*
 * Sends one video id to the endpoint that removes a favourite and reports the result as a bool.
 */
#include "core/providers/UserUncollectVideoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

UserUncollectVideoProvider::UserUncollectVideoProvider() { initRequest(ZRAPIConstants::UserUncollectVideo); }

void UserUncollectVideoProvider::requestUserUncollectVideoHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& UserUncollectVideoProvider::requestClass() {
    // Built once, on the first call; later calls return a reference to the same object, which
    // lives until the program ends.
    static const auto cls = requests::describe<UserUncollectVideoProvider>(
        "UserUncollectVideoProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(UserUncollectVideoProvider, video_id),
        });
    return cls;
}
