/*
 * Maps the root of the region tree; filling it recurses through ProvinceEntity's table and from
 * there into that of CityEntity.
 */
#include "core/records/ProvinceModel.h"

#include "core/records/RecordMapping.h"

const records::RecordClass& ProvinceModel::recordClass() {
    static const auto cls =
        records::describe<ProvinceModel>("ProvinceModel", {
                                                              ZR_FIELD(ProvinceModel, province_list),
                                                          });
    return cls;
}
