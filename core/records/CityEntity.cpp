/*
 * Describes a city's id and name, both optional texts, in one static object that recordClass()
 * creates when first asked for it.
 */
#include "core/records/CityEntity.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& CityEntity::recordClass() {
    static const auto cls = records::describe<CityEntity>("CityEntity", {
                                                                            ZR_FIELD(CityEntity, city_id),
                                                                            ZR_FIELD(CityEntity, city_name),
                                                                        });
    return cls;
}
