/*
 * Maps two texts and a list of nested cities; the filler recurses into the table of CityEntity for
 * each array element that is an object and skips the others.
 */
#include "core/records/ProvinceEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ProvinceEntity::recordClass() {
    static const auto cls =
        records::describe<ProvinceEntity>("ProvinceEntity", {
                                                                ZR_FIELD(ProvinceEntity, province_id),
                                                                ZR_FIELD(ProvinceEntity, province_name),
                                                                ZR_FIELD(ProvinceEntity, city_list),
                                                            });
    return cls;
}
