/*
 * Builds one wrapping label at construction; each reload then fits it to the application's
 * portrait frame width, not the cell's own, and derives the row height, which stays 0 until then.
 */
#include "video/VideoDescriptionTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

VideoDescriptionTableViewCell::VideoDescriptionTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    layoutView();
}

void VideoDescriptionTableViewCell::layoutView() {
    videoDescriptionLabel_ = std::make_shared<ui::Label>();
    videoDescriptionLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    videoDescriptionLabel_->setNumberOfLines(0);
    videoDescriptionLabel_->setFont(ui::Font::systemFont(15));
    videoDescriptionLabel_->setTextColor(VelloraColor::LabelDescriptionColor());
    contentView().addSubview(videoDescriptionLabel_);
}

void VideoDescriptionTableViewCell::reloadDataWithDescription(const std::string& description) {
    const double width = ui::Application::shared().portraitFrame().width;
    // The height is provisional until sizeToFit; a 375-point frame leaves 355 for the text, 10
    // free each side.
    videoDescriptionLabel_->setFrame({10, 0, width - 20, 0});
    if (description.empty()) {
        videoDescriptionLabel_->setText("");
    } else {
        ui::AttributedString text(description);
        text.setLineSpacing(5);
        videoDescriptionLabel_->setAttributedText(text);
    }
    videoDescriptionLabel_->sizeToFit();
    // Must follow sizeToFit: text 40 points high from y 0 gives 50.
    cellHight = videoDescriptionLabel_->bottom() + 10;
}
