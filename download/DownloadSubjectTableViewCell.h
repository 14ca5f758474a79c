#pragma once
// A subject of the offline overview: its icon and name in the row's own image view and text
// label, and its own bottom line (a 70-high row).
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class DownloadSubjectTableViewCell : public ui::TableViewCell {
public:
    explicit DownloadSubjectTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                          std::string reuseIdentifier = {});

    void awakeFromNib();
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::Label> lineLabel_;
};
