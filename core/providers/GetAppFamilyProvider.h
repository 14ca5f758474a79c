/*
 * Declares a request without fields of its own: construct it and call the request method.
 */
#pragma once
// The maker's other applications.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/AppFamilyEntity.h"

class GetAppFamilyProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<AppFamilyEntity>>>;

    GetAppFamilyProvider();

    // The list is optional in the handler's result, so test for it before iterating.
    void requestGetAppFamilyListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
