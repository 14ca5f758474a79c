/*
 * Describes the user record once and returns the same object each time, so its address can stand
 * for the class.
 */
#include "core/records/UserInfoEntity.h"

#include "core/records/RecordMapping.h"

// RowFiller keeps a pointer to the class it was made for, and its fills() compares addresses, not
// contents. Returning a copy, or building a new description per call, would make that comparison
// fail and leave the pointer dangling; the static object prevents both.
const records::RecordClass& UserInfoEntity::recordClass() {
    static const auto cls =
        records::describe<UserInfoEntity>("UserInfoEntity", {
                                                                ZR_FIELD(UserInfoEntity, user_id),
                                                                ZR_FIELD(UserInfoEntity, nickname),
                                                                ZR_FIELD(UserInfoEntity, avatar),
                                                                ZR_FIELD(UserInfoEntity, level),
                                                                ZR_FIELD(UserInfoEntity, should_bind),
                                                                ZR_FIELD(UserInfoEntity, is_visitor),
                                                                ZR_FIELD(UserInfoEntity, can_binding_guest),
                                                                ZR_FIELD(UserInfoEntity, feedback_has_new_reply),
                                                                ZR_FIELD(UserInfoEntity, open_ad),
                                                                ZR_FIELD(UserInfoEntity, is_publish),
                                                            });
    return cls;
}
