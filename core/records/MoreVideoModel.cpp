/*
 * Maps one list of records; filling replaces the whole list, so a second fill does not append to
 * the first.
 */
#include "core/records/MoreVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& MoreVideoModel::recordClass() {
    static const auto cls =
        records::describe<MoreVideoModel>("MoreVideoModel", {
                                                                ZR_FIELD(MoreVideoModel, video_list),
                                                            });
    return cls;
}
