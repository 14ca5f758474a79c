#pragma once
// A video of the batch-caching screen: its title (at most 2 lines) and its size ("%.1fM", empty
// for a size below 1 byte). A selectable video's title starts at 15 and the row takes taps; a
// downloaded or queued one's starts at 53, clear of the selection circle it does not get, and
// the row takes no touches.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

struct VideoListModel;

class UnitDownloadTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kSelectableLeft = 15;
    static constexpr double kStoredLeft = 53;

    explicit UnitDownloadTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                       std::string reuseIdentifier = {});

    // Builds the labels (run by the constructor).
    void awakeFromNib();
    void reloadUnitDownloadCellWithVideoListModel_HasLoca_IsDownloading(const VideoListModel& model, bool hasLoca,
                                                                        bool isDownloading);

    const std::shared_ptr<ui::Label>& video_title() const { return video_title_; }
    const std::shared_ptr<ui::Label>& video_size() const { return video_size_; }

private:
    std::shared_ptr<ui::Label> video_title_;
    std::shared_ptr<ui::Label> video_size_;
};
