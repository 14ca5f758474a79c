#pragma once
// A unit of the downloaded-units screen: its name over its grade, and its own bottom line. Row
// height 58.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class DownloadUnitTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 58;

    explicit DownloadUnitTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                       std::string reuseIdentifier = {});

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
