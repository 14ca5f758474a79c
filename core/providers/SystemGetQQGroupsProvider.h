/*
 * Declares a request without inputs of its own whose handler takes an optional vector of
 * QQGroupsEntity.
 */
#pragma once
// The QQ groups to join.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/QQGroupsEntity.h"

class SystemGetQQGroupsProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<QQGroupsEntity>>>;

    // Construction sets up the endpoint; making the request is a separate call.
    SystemGetQQGroupsProvider();

    void requestSystemGetQQGroupsHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
