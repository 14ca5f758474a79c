#pragma once
// Searches videos; the hits come grouped by subject.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/SearchSubjectEntity.h"

class SearchVideoProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<SearchSubjectEntity>>>;

    SearchVideoProvider();

    std::optional<std::string> search_value;  // the words searched for, as typed
    std::optional<std::string> category_id;   // the category or subject searched in ("" for none)

    void requestSearchVideoHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
