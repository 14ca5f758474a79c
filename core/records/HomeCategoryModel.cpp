/*
 * Describes the subscription flag and the rows of the home page; each row is a HomeCategoryEntity,
 * which in turn nests its videos one level deeper.
 */
#include "core/records/HomeCategoryModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& HomeCategoryModel::recordClass() {
    static const auto cls =
        records::describe<HomeCategoryModel>("HomeCategoryModel", {
                                                                      ZR_FIELD(HomeCategoryModel, has_subscription),
                                                                      ZR_FIELD(HomeCategoryModel, category_list),
                                                                  });
    return cls;
}
