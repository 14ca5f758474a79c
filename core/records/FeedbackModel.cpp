/*
 * Describes a model with one field, the list of thread summaries; the description is made once and
 * shared by later calls.
 */
#include "core/records/FeedbackModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& FeedbackModel::recordClass() {
    static const auto cls =
        records::describe<FeedbackModel>("FeedbackModel", {
                                                              ZR_FIELD(FeedbackModel, feedback_list),
                                                          });
    return cls;
}
