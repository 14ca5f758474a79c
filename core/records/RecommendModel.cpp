/*
 * Maps one list whose elements are filled by RecommendEntity's table; elements that are not JSON
 * objects are dropped, shortening the list.
 */
#include "core/records/RecommendModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& RecommendModel::recordClass() {
    static const auto cls =
        records::describe<RecommendModel>("RecommendModel", {
                                                                ZR_FIELD(RecommendModel, video_list),
                                                            });
    return cls;
}
