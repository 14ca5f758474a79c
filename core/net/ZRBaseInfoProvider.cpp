/*
 * Fills the common fields while a request object is constructed and describes them in a table from
 * which the body is written. The values are a snapshot: a delegate or user that changes later does
 * not alter an existing object. An endpoint's constructor then calls initRequest, and the manager
 * builds the body again when the object is sent.
 */
#include "core/net/ZRBaseInfoProvider.h"

#include <cstdio>

#include "core/net/ZRAPIConstants.h"
#include "core/net/ZRAPPRequestConfig.h"
#include "platform/foundation/Device.h"

#include <nlohmann/json.hpp>

ZRBaseInfoProvider::ZRBaseInfoProvider() {
    device_id = foundation::Device::identifierForVendor();
    device_version = foundation::Device::systemVersion();
    const foundation::Size bounds = foundation::Screen::bounds();
    char size[64];
    // Sizes are rounded to whole numbers, so bounds of 390 by 844 give "390_844".
    std::snprintf(size, sizeof size, "%.0f_%.0f", bounds.width, bounds.height);
    screen_size = size;
    device_info = foundation::Device::machine();

    // sharedInstance() checks for the main thread, so request objects must be made there.
    ZRAPPRequestConfig& config = ZRAPPRequestConfig::sharedInstance();
    device_system = config.device_system();
    app_version = config.app_version();
    user_id = config.user_id();
    network_Type = config.network_Type();
    app_channel = config.app_channel();
    inter_version = config.inter_version();
    notification_id = config.notification_id();
}

void ZRBaseInfoProvider::initRequest(std::int32_t number) {
    // An unknown number leaves the path empty instead of failing here.
    method = ZRAPIConstants::methodForRequest(number).value_or("");
    // The body comes from the virtual providerClass(), which during construction resolves to the
    // class whose constructor is running. Called from a base constructor, this would leave out the
    // fields of derived classes. Fields set afterwards are still sent, because sendProvider
    // rebuilds the body and replaces these parameters.
    parameters = records::JsonValue(getDicFromNormalClass());
}

const requests::ProviderClass& ZRBaseInfoProvider::requestClass() {
    // Built on the first call and then shared, so the pointer that providerClass() returns stays
    // valid between requests.
    static const auto cls =
        requests::describe<ZRBaseInfoProvider>("ZRBaseInfoProvider", nullptr,
                                               {
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, device_id),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, device_version),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, screen_size),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, device_info),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, device_system),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, app_version),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, user_id),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, network_Type),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, app_channel),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, inter_version),
                                                   ZR_REQUEST_FIELD(ZRBaseInfoProvider, notification_id),
                                               });
    return cls;
}
