/*
 * Maps a message's integer and its free-form payload; the payload is taken only from a JSON object
 * at most 64 levels deep, otherwise the member keeps its value.
 */
#include "core/records/MessageModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& MessageModel::recordClass() {
    static const auto cls = records::describe<MessageModel>("MessageModel", {
                                                                                ZR_FIELD(MessageModel, m_type),
                                                                                ZR_FIELD(MessageModel, m_package),
                                                                            });
    return cls;
}
