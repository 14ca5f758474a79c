/*
 * Describes a model whose single field is a list of comments; what an element contains is listed
 * in CommentEntity::recordClass().
 */
#include "core/records/CommentModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& CommentModel::recordClass() {
    static const auto cls = records::describe<CommentModel>("CommentModel", {
                                                                                ZR_FIELD(CommentModel, comment_list),
                                                                            });
    return cls;
}
