#pragma once
// The offline overview's first row while videos are queued: a round icon, "正在缓存..." and under
// it the number of queued videos, "N个任务" with N in the theme yellow.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/ZRLabel.h"

class CachingTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kCaption = "正在缓存...";

    // Laid out at once (layoutView).
    explicit CachingTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::string reuseIdentifier = {});

    void layoutView();
    void awakeFromNib() {}
    // `count`: the decimal text of the queue's length.
    void reloadDataWithCount(const std::string& count);

    const std::shared_ptr<ZRLabel>& taskCountLabel() const { return taskCountLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& captionLabel() const { return captionLabel_; }

private:
    std::shared_ptr<ZRLabel> taskCountLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> captionLabel_;
};
