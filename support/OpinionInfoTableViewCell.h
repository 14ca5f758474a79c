#pragma once
// The first row of a feedback thread: the feedback as sent and its date. A fill works out the
// row's height (cellHight): the text's fitted height + 57.
#include <memory>
#include <string>

#include "core/records/FeedbackDetailModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class OpinionInfoTableViewCell : public ui::TableViewCell {
public:
    OpinionInfoTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloadOpinionInfoCellWithModel(const FeedbackDetailModel& model);
    double cellHight = 0;

    const std::shared_ptr<ui::Label>& opinionInfoLabel() const { return opinionInfoLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::Label> opinionInfoLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
