/*
 * Builds the field description of SearchSubjectEntity on the first call of recordClass() and
 * returns that same object from then on.
 */
#include "core/records/SearchSubjectEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& SearchSubjectEntity::recordClass() {
    // A member missing from this list would still take part in operator==, so keep the list and
    // the struct in step.
    static const auto cls =
        records::describe<SearchSubjectEntity>("SearchSubjectEntity", {
                                                                          ZR_FIELD(SearchSubjectEntity, subject_id),
                                                                          ZR_FIELD(SearchSubjectEntity, subject_name),
                                                                          ZR_FIELD(SearchSubjectEntity, total_count),
                                                                          ZR_FIELD(SearchSubjectEntity, video_list),
                                                                      });
    return cls;
}
