#pragma once
// A row of the unit list: the unit's picture (bordered, the placeholder until it arrives) and its
// name, over an inset bottom line.
#include <memory>
#include <string>

#include "core/records/UnitModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class UnitListTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kImageWidth = 105;
    static constexpr double kImageHeight = 59;

    explicit UnitListTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   std::string reuseIdentifier = {});

    void reloadUnitListCellWithModel(const UnitModel& model);

    const std::shared_ptr<ui::ImageView>& unit_image() const { return unit_image_; }
    const std::shared_ptr<ui::Label>& unit_name() const { return unit_name_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::ImageView> unit_image_;
    std::shared_ptr<ui::Label> unit_name_;
    std::shared_ptr<ui::Label> lineLabel_;
};
