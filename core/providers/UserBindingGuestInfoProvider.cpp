/*
 * Submits guest_id to bind the guest account and reports back with no result value.
 */
#include "core/providers/UserBindingGuestInfoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

UserBindingGuestInfoProvider::UserBindingGuestInfoProvider() { initRequest(ZRAPIConstants::UserBindingGuestInfo); }

void UserBindingGuestInfoProvider::requestUserBindingGuestInfoHandler(Handler handler) {
    // Handler is a Completion of void, so the error-only call fits: there is no record type to
    // name or member to pick.
    requests::requestErrorOnly(*this, std::move(handler));
}

const requests::ProviderClass& UserBindingGuestInfoProvider::requestClass() {
    static const auto cls = requests::describe<UserBindingGuestInfoProvider>(
        "UserBindingGuestInfoProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(UserBindingGuestInfoProvider, guest_id),
        });
    return cls;
}
