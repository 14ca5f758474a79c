#pragma once
// The knowledge points of a grade.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/ZRCategoryEntity.h"

class ZRGetKnowledgeListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<ZRCategoryEntity>>>;

    ZRGetKnowledgeListProvider();

    std::optional<std::string> grade_id;  // the grade whose knowledge points are listed

    void requestGetKnowledgeListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
