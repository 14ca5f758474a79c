/*
 * Submits the current and the new password as MD5 digests. Call both setters, then the request,
 * whose handler receives the isSuccess flag.
 */
#include "core/providers/UpdatePasswordProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "core/records/ZRSuccessModel.h"
#include "platform/foundation/Expand.h"

UpdatePasswordProvider::UpdatePasswordProvider() { initRequest(ZRAPIConstants::UpdatePassword); }

void UpdatePasswordProvider::setOld_password(const std::optional<std::string>& text) {
    // Unset text clears the member, while a set but empty text is still hashed. Pass the raw text:
    // handing the getter's result back in would hash the digest again.
    old_password_ = text ? std::optional<std::string>(Expand::MD5Hash(*text)) : std::nullopt;
}

void UpdatePasswordProvider::setN_password(const std::optional<std::string>& text) {
    n_password_ = text ? std::optional<std::string>(Expand::MD5Hash(*text)) : std::nullopt;
}

void UpdatePasswordProvider::requestUpdatePasswordHandler(Handler handler) {
    requests::requestFlag<ZRSuccessModel>(*this, &ZRSuccessModel::isSuccess, std::move(handler));
}

const requests::ProviderClass& UpdatePasswordProvider::requestClass() {
    // The members end in an underscore, so the field names are spelled out without it.
    static const auto cls = requests::describe<UpdatePasswordProvider>(
        "UpdatePasswordProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD_NAMED(UpdatePasswordProvider, old_password_, "old_password"),
            ZR_REQUEST_FIELD_NAMED(UpdatePasswordProvider, n_password_, "n_password"),
        });
    return cls;
}
