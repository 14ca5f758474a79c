#pragma once
// Changes one profile field.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class UpdateUserInfoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    UpdateUserInfoProvider();

    std::optional<std::string> column_name;  // "sex", "school", "specialty", "profession" or "region"
    std::optional<std::string> value;        // its new value

    void requestUpdateUserInfoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
