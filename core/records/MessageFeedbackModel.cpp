/*
 * Maps a single text field; ZR_FIELD turns the member's name into the JSON key, so renaming the
 * member changes the key.
 */
#include "core/records/MessageFeedbackModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& MessageFeedbackModel::recordClass() {
    static const auto cls =
        records::describe<MessageFeedbackModel>("MessageFeedbackModel", {
                                                                            ZR_FIELD(MessageFeedbackModel, feedback_id),
                                                                        });
    return cls;
}
