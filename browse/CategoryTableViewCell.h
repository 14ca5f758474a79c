#pragma once
// A row of the category tab: a node's name over a bottom line, inset on every row but the last of
// its section.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/UnitModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class CategoryTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kLineInset = 10;

    explicit CategoryTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   std::string reuseIdentifier = {});

    // Shows entry `index` of `unitList`; the line spans the row when it is the list's last.
    void reloadDatasWithArray(const std::vector<UnitModel>& unitList, std::int64_t index);

    const std::shared_ptr<ui::Label>& gradeLabel() const { return gradeLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::Label> gradeLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
