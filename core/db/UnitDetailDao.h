#pragma once
// Praise marks of units given while signed out: table unitDetail, one row per unit.
#include <string>

#include "core/db/ZRDataBase.h"
#include "core/records/UnitDetailModel.h"

class UnitDetailDao : public ZRDataBase {
public:
    // Marks the unit: sets IsPraise to 1 in its row, or inserts a row with the record's own
    // IsPraise. False without a `unit_id`.
    [[nodiscard]] bool localUnitPraiseWithUnitDetailModel(const UnitDetailModel& model);
    // Takes the mark back (IsPraise 0 in the unit's row) when the praise it stood for failed.
    [[nodiscard]] bool removeUnitPraiseWithUnitId(const std::string& unitId);
    // True when the unit's row has IsPraise 1.
    bool UnitHasPraiseWithUnitId(const std::string& unitId);
    [[nodiscard]] bool createVideoDetailTable();
    bool selectVideoExistWithUnitId(const std::string& unitId);
    [[nodiscard]] bool insertDataForVideoDetailTable(const UnitDetailModel& model);
    [[nodiscard]] bool updateForVideoDetailTable(const std::string& unitId);
};
