#pragma once
// A counselor's card: heading "辅导员", a line, the portrait, a name and "见习医师". Its texts are
// fixed; no screen shows it yet.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class CounselorInfoTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 105;
    static constexpr const char* kPlaceholderName = "维老师";

    CounselorInfoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void awakeFromNib();

    const std::shared_ptr<ui::ImageView>& counselorImage() const { return counselorImage_; }
    const std::shared_ptr<ui::Label>& counselorNameLabel() const { return counselorNameLabel_; }
    const std::shared_ptr<ui::Label>& counselorDescription() const { return counselorDescription_; }

private:
    std::shared_ptr<ui::ImageView> counselorImage_;
    std::shared_ptr<ui::Label> counselorNameLabel_;
    std::shared_ptr<ui::Label> counselorDescription_;
};
