/*
 * Takes a subject id and yields an optional list of ZRCategoryEntity, the element type also used
 * for subjects and knowledge points, so the three levels can be handled alike.
 */
#pragma once
// The grades of a subject.
#include <optional>
#include <string>
#include <vector>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"
#include "core/records/ZRCategoryEntity.h"

class ZRGetGradeListProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<std::optional<std::vector<ZRCategoryEntity>>>;

    ZRGetGradeListProvider();

    std::optional<std::string> subject_id;  // the subject whose grades are listed

    void requestGetGradeListHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
