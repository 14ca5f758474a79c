#pragma once
// The video page's description: the text with a line spacing of 5; a reload computes the row's
// height (cellHight), 10 points below the text.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class VideoDescriptionTableViewCell : public ui::TableViewCell {
public:
    VideoDescriptionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void layoutView();
    void reloadDataWithDescription(const std::string& description);

    const std::shared_ptr<ui::Label>& videoDescriptionLabel() const { return videoDescriptionLabel_; }
    double cellHight = 0;

private:
    std::shared_ptr<ui::Label> videoDescriptionLabel_;
};
