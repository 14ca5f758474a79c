/*
 * Maps one text field; an absent text is left out of the plain dictionary and written as "" in the
 * full one.
 */
#include "core/records/PlayVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& PlayVideoModel::recordClass() {
    static const auto cls = records::describe<PlayVideoModel>("PlayVideoModel", {
                                                                                    ZR_FIELD(PlayVideoModel, play_url),
                                                                                });
    return cls;
}
