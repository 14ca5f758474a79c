#pragma once
// One row of the problem-type panel: the name centred, a thin line along the bottom.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ErrorListTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 49;

    ErrorListTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& listLabel() const { return listLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::Label> listLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
