/*
 * Builds the description by which the record mapping knows this reply: one text and five flags.
 * The first call of recordClass() makes it and later calls share it.
 */
#include "core/records/AppLaunchEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& AppLaunchEntity::recordClass() {
    // Static, so that the returned reference stays valid; the initializer runs once even when
    // several threads make the first call together.
    static const auto cls =
        records::describe<AppLaunchEntity>("AppLaunchEntity", {
                                                                  ZR_FIELD(AppLaunchEntity, launch_image),
                                                                  ZR_FIELD(AppLaunchEntity, is_visitor),
                                                                  ZR_FIELD(AppLaunchEntity, can_binding_guest),
                                                                  ZR_FIELD(AppLaunchEntity, feedback_has_new_reply),
                                                                  ZR_FIELD(AppLaunchEntity, open_ad),
                                                                  ZR_FIELD(AppLaunchEntity, is_publish),
                                                              });
    return cls;
}
