/*
 * Describes the one nested record of this model; the fields inside that comment are listed
 * separately, in CommentEntity::recordClass().
 */
#include "core/records/CommentDetailModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& CommentDetailModel::recordClass() {
    static const auto cls =
        records::describe<CommentDetailModel>("CommentDetailModel", {
                                                                        ZR_FIELD(CommentDetailModel, comment),
                                                                    });
    return cls;
}
