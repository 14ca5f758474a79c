#pragma once
// The knowledge points of a grade.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/ZRCategoryEntity.h"

class ZRGetKnowledgeListProvider : public ZRBaseInfoProvider {
public:
    using Handler = std::function<void(std::optional<std::vector<ZRCategoryEntity>> knowledge_list,
                                       foundation::OptionalError error)>;

    ZRGetKnowledgeListProvider();

    std::optional<std::string> grade_id;  // the grade whose knowledge points are listed

    void requestGetKnowledgeListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
