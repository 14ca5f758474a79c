/*
 * Needs no input of its own, so a caller can construct it and call the request method straight
 * away.
 */
#pragma once
// The subjects.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/ZRCategoryEntity.h"

class ZRGetSubjectListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<ZRCategoryEntity>>>;

    ZRGetSubjectListProvider();

    // The list is optional, so test it before use.
    void requestGetSubjectListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
