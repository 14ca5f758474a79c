#pragma once
// One feedback thread of the list: "type:content", the date, and a red mark while the thread holds
// an unread answer.
#include <memory>
#include <string>

#include "core/records/FeedbackEntity.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class OpinionsTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kHeight = 78;

    OpinionsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void reloaOpinionsCellWithEntity(const FeedbackEntity& entity);

    const std::shared_ptr<ui::ImageView>& redCirleImageView() const { return redCirleImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    std::shared_ptr<ui::ImageView> redCirleImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
