/*
 * Stores praise marks for units through the single-statement operations of ZRDataBase. Marking
 * looks the unit up, then updates its row or inserts one. That lookup also creates the table,
 * which neither write does itself, so they rely on it having run first.
 */
#include "core/db/UnitDetailDao.h"

#include <nlohmann/json.hpp>

bool UnitDetailDao::createVideoDetailTable() {
    return createTable("unitDetail (unit_id nvarchar(50) primary key,unit_image nvarchar(150),IsPraise integer)");
}

bool UnitDetailDao::localUnitPraiseWithUnitDetailModel(const UnitDetailModel& model) {
    if (!model.unit_id) return false;
    if (selectVideoExistWithUnitId(*model.unit_id)) return updateForVideoDetailTable(*model.unit_id);
    return insertDataForVideoDetailTable(model);
}

bool UnitDetailDao::removeUnitPraiseWithUnitId(const std::string& unitId) {
    if (!createVideoDetailTable()) return false;
    // An update that matches no row still succeeds, so true does not show that the unit had a row.
    return updataSingleData("update unitDetail set IsPraise = 0 where unit_id = ?", {unitId});
}

bool UnitDetailDao::UnitHasPraiseWithUnitId(const std::string& unitId) {
    if (!createVideoDetailTable()) return false;
    const auto row = selectSingleData("select * from unitDetail where unit_id = ?", {unitId});
    // A missing row, a failed read and a row with IsPraise 0 all give false.
    return row && UnitDetailModel::fromJson(*row).IsPraise;
}

bool UnitDetailDao::selectVideoExistWithUnitId(const std::string& unitId) {
    if (!createVideoDetailTable()) return false;
    return selectSingleData("select * from unitDetail where unit_id = ?", {unitId}).has_value();
}

bool UnitDetailDao::insertDataForVideoDetailTable(const UnitDetailModel& model) {
    if (!model.unit_id) return false;
    // unit_image is not listed and stays NULL; inserting a unit_id that is already stored breaks
    // the primary key and returns false.
    return insertObjectData("insert into unitDetail (unit_id,IsPraise) values (:unit_id,:IsPraise)",
                            model.toDictionary());
}

bool UnitDetailDao::updateForVideoDetailTable(const std::string& unitId) {
    return updataSingleData("update unitDetail set IsPraise = 1 where unit_id = ?", {unitId});
}
