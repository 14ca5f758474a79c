/*
 * Describes a thread's id, text and date together with its nested list of messages; recordClass()
 * creates the description once, on first use.
 */
#include "core/records/FeedbackDetailModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& FeedbackDetailModel::recordClass() {
    // The elements of chats_list list their fields in FeedbackChatsEntity::recordClass(), so a new
    // message field is added there, not here.
    static const auto cls = records::describe<FeedbackDetailModel>("FeedbackDetailModel",
                                                                   {
                                                                       ZR_FIELD(FeedbackDetailModel, feedback_id),
                                                                       ZR_FIELD(FeedbackDetailModel, feedback_content),
                                                                       ZR_FIELD(FeedbackDetailModel, feedback_date),
                                                                       ZR_FIELD(FeedbackDetailModel, chats_list),
                                                                   });
    return cls;
}
