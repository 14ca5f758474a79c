#pragma once
// A downloaded video: the play icon, its title on one line and its stored size text, and its own
// bottom line. Used by the downloaded-videos screen and the offline overview; row height 64.
#include <memory>
#include <string>

#include "core/records/DownVideoModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class DownVideoTableViewCell : public ui::TableViewCell {
public:
    explicit DownVideoTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                    std::string reuseIdentifier = {});

    // Builds the subviews (run by the constructor).
    void awakeFromNib();
    // The title and the size text as stored.
    void reloadDataWithEntity(const DownVideoModel& entity);

    const std::shared_ptr<ui::ImageView>& playImage() const { return playImage_; }
    const std::shared_ptr<ui::Label>& videoTitleLabel() const { return videoTitleLabel_; }
    const std::shared_ptr<ui::Label>& cacheSizeLabel() const { return cacheSizeLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    DownVideoModel entity;

private:
    std::shared_ptr<ui::ImageView> playImage_;
    std::shared_ptr<ui::Label> videoTitleLabel_;
    std::shared_ptr<ui::Label> cacheSizeLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
