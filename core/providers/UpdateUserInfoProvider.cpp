/*
 * Changes a single profile column per request: column_name says which, value what to, and the
 * handler gets the success flag.
 */
#include "core/providers/UpdateUserInfoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

UpdateUserInfoProvider::UpdateUserInfoProvider() { initRequest(ZRAPIConstants::UpdateUserInfo); }

void UpdateUserInfoProvider::requestUpdateUserInfoHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& UpdateUserInfoProvider::requestClass() {
    // The two entries work as a pair. Setting the school, for example, means column_name "school"
    // plus its value; a second column takes another request.
    static const auto cls =
        requests::describe<UpdateUserInfoProvider>("UpdateUserInfoProvider", &ZRBaseInfoProvider::requestClass(),
                                                   {
                                                       ZR_REQUEST_FIELD(UpdateUserInfoProvider, column_name),
                                                       ZR_REQUEST_FIELD(UpdateUserInfoProvider, value),
                                                   });
    return cls;
}
