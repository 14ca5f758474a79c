/*
 * Submits the nickname member as the new name and reports the isSuccess flag of the answer.
 */
#include "core/providers/UpdateNickNameProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"

UpdateNickNameProvider::UpdateNickNameProvider() { initRequest(ZRAPIConstants::UpdateNickName); }

void UpdateNickNameProvider::requestUpdateNickNameHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& UpdateNickNameProvider::requestClass() {
    // describe runs on the first call only; later calls return the same object, so its address
    // stays the same for the whole run.
    static const auto cls =
        requests::describe<UpdateNickNameProvider>("UpdateNickNameProvider", &ZRBaseInfoProvider::requestClass(),
                                                   {
                                                       ZR_REQUEST_FIELD(UpdateNickNameProvider, nickname),
                                                   });
    return cls;
}
