/*
 * Describes a thread's summary, four texts and a flag, in a static object that the first call of
 * recordClass() builds.
 */
#include "core/records/FeedbackEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& FeedbackEntity::recordClass() {
    // The id, date and content also appear in FeedbackDetailModel, which keeps its own list:
    // renaming one here leaves the other as it was.
    static const auto cls =
        records::describe<FeedbackEntity>("FeedbackEntity", {
                                                                ZR_FIELD(FeedbackEntity, feedback_id),
                                                                ZR_FIELD(FeedbackEntity, feedback_type_name),
                                                                ZR_FIELD(FeedbackEntity, feedback_date),
                                                                ZR_FIELD(FeedbackEntity, feedback_content),
                                                                ZR_FIELD(FeedbackEntity, has_new_reply),
                                                            });
    return cls;
}
