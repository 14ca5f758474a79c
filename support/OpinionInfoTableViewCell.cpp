/*
 * Shows one feedback text with its date and a separating line. The constructor creates the labels
 * without frames; each fill sets the texts, stacks the labels from top to bottom and leaves the
 * resulting row height in cellHight, which is 0 until the first fill.
 */
#include "support/OpinionInfoTableViewCell.h"

#include "platform/ui/Application.h"
#include "shell/VelloraColor.h"

OpinionInfoTableViewCell::OpinionInfoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    opinionInfoLabel_ = std::make_shared<ui::Label>();
    opinionInfoLabel_->setFont(ui::Font::systemFont(17));
    opinionInfoLabel_->setTextColor(VelloraColor::LabelTitleColor());
    opinionInfoLabel_->setNumberOfLines(0);
    content.addSubview(opinionInfoLabel_);

    timeLabel_ = std::make_shared<ui::Label>();
    timeLabel_->setFont(ui::Font::systemFont(12));
    timeLabel_->setTextColor(ui::Color::rgb255(187, 187, 187));
    content.addSubview(timeLabel_);

    lineLabel_ = std::make_shared<ui::Label>();
    lineLabel_->setBackgroundColor(ui::Color::lightGray());
    content.addSubview(lineLabel_);
}

void OpinionInfoTableViewCell::reloadOpinionInfoCellWithModel(const FeedbackDetailModel& model) {
    const double width = ui::Application::shared().portraitFrame().width;
    // The height of 0 is a placeholder: sizeToFit replaces it once the text is set, wrapping
    // within width - 15.
    opinionInfoLabel_->setFrame({10, 10, width - 15, 0});
    opinionInfoLabel_->setText(model.feedback_content.value_or(""));
    opinionInfoLabel_->sizeToFit();
    const ui::Rect text = opinionInfoLabel_->frame();
    timeLabel_->setText(model.feedback_date.value_or(""));
    timeLabel_->setFrame({text.x, text.maxY() + 15, 200, 21});
    lineLabel_->setFrame({0, timeLabel_->frame().maxY() + 10.5, width, 0.5});
    // With a fitted text height of 40 the text ends at 50, the date spans 65 to 86, the line ends
    // at 97, and cellHight is 97.
    cellHight = timeLabel_->frame().maxY() + 11;
}
