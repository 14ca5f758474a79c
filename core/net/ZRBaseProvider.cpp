/*
 * Links a request object to the shared manager, which takes it from request() and later brings the
 * reply back through parseResponed and responedComplete, or an error through responedComplete
 * alone.
 */
#include "core/net/ZRBaseProvider.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "core/net/ZRBaseNetAPIManager.h"
#include "platform/foundation/Check.h"

void ZRBaseProvider::request() {
    // shared_from_this() needs an existing shared owner.
    VELLORA_CHECK(!weak_from_this().expired());
    ZRBaseNetAPIManager::sharedManager().sendProvider(shared_from_this());
}

void ZRBaseProvider::requestWithResponseHandler(ResponseHandler response, CompleteHandler complete) {
    // Both handlers are read when a reply arrives, so replacing them also affects an earlier send
    // still in flight.
    responseHandler = std::move(response);
    completeHandler = std::move(complete);
    request();
}

std::any ZRBaseProvider::parseResponed(const foundation::Json* data) const {
    if (!responseHandler) return {};
    return responseHandler(data);
}

void ZRBaseProvider::responedComplete(foundation::Result<std::any> outcome) const {
    // A copy, so that a completion that sends the object again may replace the handler it runs in.
    if (const CompleteHandler handler = completeHandler) handler(std::move(outcome));
}

foundation::Json ZRBaseProvider::getDicFromNormalClass() const {
    const requests::ProviderClass* cls = providerClass();
    if (!cls) return foundation::Json::object();
    return requests::writeBody(*cls, *this);
}
