/*
 * Declares the rename action: nickname goes in and a bool comes out through the handler.
 */
#pragma once
// Changes the nickname.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UpdateNickNameProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UpdateNickNameProvider();

    // A plain member, so it holds the text exactly as assigned.
    std::optional<std::string> nickname;  // the new nickname

    void requestUpdateNickNameHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
