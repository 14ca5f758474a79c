/*
 * Makes the launch request from the guest id and this device's feedback ids, and hands the
 * AppLaunchEntity to the handler.
 */
#include "core/providers/SystemAppLaunchProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"

SystemAppLaunchProvider::SystemAppLaunchProvider() { initRequest(ZRAPIConstants::SystemAppLaunch); }

void SystemAppLaunchProvider::requestSystemAppLaunchHandler(Handler handler) {
    requests::requestRecord<AppLaunchEntity>(*this, std::move(handler));
}

const requests::ProviderClass& SystemAppLaunchProvider::requestClass() {
    // The two fields differ in type: guest_id is one optional string, feedback_ids an optional
    // list, so two threads are held as two strings.
    static const auto cls =
        requests::describe<SystemAppLaunchProvider>("SystemAppLaunchProvider", &ZRBaseInfoProvider::requestClass(),
                                                    {
                                                        ZR_REQUEST_FIELD(SystemAppLaunchProvider, guest_id),
                                                        ZR_REQUEST_FIELD(SystemAppLaunchProvider, feedback_ids),
                                                    });
    return cls;
}
