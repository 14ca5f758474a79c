/*
 * Pairs the birth year to send with a callback type that receives an AgeEntity, so the caller gets
 * the resulting age, not just success.
 */
#pragma once
// Changes the birth year.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/AgeEntity.h"

class UserUpdateAgeProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<AgeEntity>;

    UserUpdateAgeProvider();

    // Held as text, whereas the age in the answer is an integer.
    std::optional<std::string> birthday;  // the birth year chosen

    void requestUserUpdateAgeHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
