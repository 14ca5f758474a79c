/*
 * Describes one chat message, three texts and the number that tells the user's messages from the
 * service's.
 */
#include "core/records/FeedbackChatsEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& FeedbackChatsEntity::recordClass() {
    // Kept static because callers receive a reference; the first call builds it and later calls
    // skip the initializer.
    static const auto cls =
        records::describe<FeedbackChatsEntity>("FeedbackChatsEntity", {
                                                                          ZR_FIELD(FeedbackChatsEntity, chat_id),
                                                                          ZR_FIELD(FeedbackChatsEntity, chat_content),
                                                                          ZR_FIELD(FeedbackChatsEntity, chat_type),
                                                                          ZR_FIELD(FeedbackChatsEntity, chat_date),
                                                                      });
    return cls;
}
