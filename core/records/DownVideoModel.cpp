/*
 * Describes a video's texts, download progress and catalogue fields in one static object, built on
 * the first call of recordClass(). Six of the fields, subject_id to orderby, are the ones that
 * takeCatalogue and fillMissingCatalogue in the header copy from other records.
 */
#include "core/records/DownVideoModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& DownVideoModel::recordClass() {
    // DStatus is described as the plain 32-bit number it is stored as, and state() only casts it:
    // a 1 reads back as Waiting, while a 7 becomes a state for which downloadStateName returns
    // null.
    static const auto cls =
        records::describe<DownVideoModel>("DownVideoModel", {
                                                                ZR_FIELD(DownVideoModel, videoTitle),
                                                                ZR_FIELD(DownVideoModel, videoId),
                                                                ZR_FIELD(DownVideoModel, videoUrl),
                                                                ZR_FIELD(DownVideoModel, videoImage),
                                                                ZR_FIELD(DownVideoModel, videoSize),
                                                                ZR_FIELD(DownVideoModel, DStatus),
                                                                ZR_FIELD(DownVideoModel, hasDownLoaded),
                                                                ZR_FIELD(DownVideoModel, downloadSize),
                                                                ZR_FIELD(DownVideoModel, subject_id),
                                                                ZR_FIELD(DownVideoModel, subject_name),
                                                                ZR_FIELD(DownVideoModel, grade_name),
                                                                ZR_FIELD(DownVideoModel, unit_id),
                                                                ZR_FIELD(DownVideoModel, unit_name),
                                                                ZR_FIELD(DownVideoModel, orderby),
                                                            });
    return cls;
}
