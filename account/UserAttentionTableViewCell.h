#pragma once
// A row of the followed courses: the unit's picture (105 × 59, framed) and its name beside it,
// over a hairline.
#include <memory>
#include <string>

#include "core/records/UnitModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class UserAttentionTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "UserAttentionIdentifier";
    static constexpr double kRowHeight = 79;

    explicit UserAttentionTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                        std::string reuseIdentifier = kReuseIdentifier);

    void reloadUserAttentionCellDataWithVideoModel(const UnitModel& unit);

    std::shared_ptr<ui::ImageView> unit_image;
    std::shared_ptr<ui::Label> unit_name;
    std::shared_ptr<ui::View> lineView;

    void layoutSubviews() override;

private:
    void awakeFromNib();
};
