/*
 * Lists the members of one application entry for the generic record code.
 */
#include "core/records/AppFamilyEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& AppFamilyEntity::recordClass() {
    static const auto cls =
        records::describe<AppFamilyEntity>("AppFamilyEntity", {
                                                                  ZR_FIELD(AppFamilyEntity, app_description),
                                                                  ZR_FIELD(AppFamilyEntity, app_id),
                                                                  ZR_FIELD(AppFamilyEntity, app_logo),
                                                                  ZR_FIELD(AppFamilyEntity, app_name),
                                                                  ZR_FIELD(AppFamilyEntity, download_url),
                                                                  ZR_FIELD(AppFamilyEntity, skip_code),
                                                              });
    return cls;
}
