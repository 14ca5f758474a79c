/*
 * Turns a guest account into a full one by sending a login name and a password digest, and answers
 * with a UserInfoEntity.
 */
#include "core/providers/VisitorCompleteInfoProvider.h"

#include "core/net/ProviderRequest.h"
#include "core/net/ZRAPIConstants.h"
#include "platform/foundation/Expand.h"

VisitorCompleteInfoProvider::VisitorCompleteInfoProvider() { initRequest(ZRAPIConstants::VisitorCompleteInfo); }

void VisitorCompleteInfoProvider::setPassword(const std::optional<std::string>& text) {
    // Nullopt stays nullopt; other text, even empty, is replaced by its digest.
    password_ = text ? std::optional<std::string>(Expand::MD5Hash(*text)) : std::nullopt;
}

void VisitorCompleteInfoProvider::requestVisitorCompleteInfoHandler(Handler handler) {
    requests::requestRecord<UserInfoEntity>(*this, std::move(handler));
}

const requests::ProviderClass& VisitorCompleteInfoProvider::requestClass() {
    static const auto cls = requests::describe<VisitorCompleteInfoProvider>(
        "VisitorCompleteInfoProvider", &ZRBaseInfoProvider::requestClass(),
        {
            ZR_REQUEST_FIELD(VisitorCompleteInfoProvider, login_name),
            ZR_REQUEST_FIELD_NAMED(VisitorCompleteInfoProvider, password_, "password"),
        });
    return cls;
}
