/*
 * Describes a record with one list; that it holds nested records is deduced from the member's
 * type, not stated in the table.
 */
#include "core/records/LatestVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& LatestVideoModel::recordClass() {
    static const auto cls =
        records::describe<LatestVideoModel>("LatestVideoModel", {
                                                                    ZR_FIELD(LatestVideoModel, video_list),
                                                                });
    return cls;
}
