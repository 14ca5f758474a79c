#pragma once
// The grades of a subject.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/ZRCategoryEntity.h"

class ZRGetGradeListProvider : public ZRBaseInfoProvider {
public:
    using Handler =
        std::function<void(std::optional<std::vector<ZRCategoryEntity>> grade_list, foundation::OptionalError error)>;

    ZRGetGradeListProvider();

    std::optional<std::string> subject_id;  // the subject whose grades are listed

    void requestGetGradeListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
