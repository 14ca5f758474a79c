/*
 * Describes a model whose only field is a list of videos; the first call of recordClass() builds
 * it, later ones reuse it.
 */
#include "core/records/HottestVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& HottestVideoModel::recordClass() {
    static const auto cls =
        records::describe<HottestVideoModel>("HottestVideoModel", {
                                                                      ZR_FIELD(HottestVideoModel, video_list),
                                                                  });
    return cls;
}
