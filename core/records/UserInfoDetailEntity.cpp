/*
 * Holds the description of the profile record, which is created by the first recordClass() call
 * and returned by reference on every later one.
 */
#include "core/records/UserInfoDetailEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& UserInfoDetailEntity::recordClass() {
    // The entries match the struct member for member, in the same order. All are optional text
    // except sex, which is an integer, so only sex has a plain default, 0, in place of an absent
    // state. When a member is added or renamed, change both places: the defaulted operator== picks
    // up a new member by itself, but this list does not.
    static const auto cls = records::describe<UserInfoDetailEntity>(
        "UserInfoDetailEntity", {
                                    ZR_FIELD(UserInfoDetailEntity, age),
                                    ZR_FIELD(UserInfoDetailEntity, avatar),
                                    ZR_FIELD(UserInfoDetailEntity, birthday),
                                    ZR_FIELD(UserInfoDetailEntity, city_id),
                                    ZR_FIELD(UserInfoDetailEntity, login_name),
                                    ZR_FIELD(UserInfoDetailEntity, mobile),
                                    ZR_FIELD(UserInfoDetailEntity, nickname),
                                    ZR_FIELD(UserInfoDetailEntity, profession),
                                    ZR_FIELD(UserInfoDetailEntity, province_id),
                                    ZR_FIELD(UserInfoDetailEntity, region),
                                    ZR_FIELD(UserInfoDetailEntity, school),
                                    ZR_FIELD(UserInfoDetailEntity, security_login_name),
                                    ZR_FIELD(UserInfoDetailEntity, security_mobile),
                                    ZR_FIELD(UserInfoDetailEntity, sex),
                                    ZR_FIELD(UserInfoDetailEntity, sex_info),
                                    ZR_FIELD(UserInfoDetailEntity, specialty),
                                });
    return cls;
}
