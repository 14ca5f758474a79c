/*
 * Ties three JSON names to members for the generic filler and writers; the table is built on the
 * first call and shared afterwards, so the returned reference stays valid until program exit.
 */
#include "core/records/KnowledgeListModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& KnowledgeListModel::recordClass() {
    static const auto cls =
        records::describe<KnowledgeListModel>("KnowledgeListModel", {
                                                                        ZR_FIELD(KnowledgeListModel, knowledge_id),
                                                                        ZR_FIELD(KnowledgeListModel, knowledge_name),
                                                                        ZR_FIELD(KnowledgeListModel, video_list),
                                                                    });
    return cls;
}
