#pragma once
// Changes the birth year.
#include <functional>
#include <optional>
#include <string>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/AgeEntity.h"

class UserUpdateAgeProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<AgeEntity> result, foundation::OptionalError error)>;

    UserUpdateAgeProvider();

    std::optional<std::string> birthday;  // the birth year chosen

    void requestUserUpdateAgeHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
