#pragma once
// A row of the unit page's catalogue: one video of a knowledge point with a play icon, its title
// (two lines at most), its duration and, while the video is cached on the device, a phone mark as
// the row's accessory view.
#include <memory>
#include <optional>
#include <string>

#include "core/records/VideoListModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class KnowledgeListTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "KnowledgeListIdentifier";

    explicit KnowledgeListTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                        std::string reuseIdentifier = kReuseIdentifier);

    // Builds the subviews (also what completes a row taken from an interface file).
    void awakeFromNib();

    // Shows the video: the cached mark when `hasLocal`, the title, and the duration when the video
    // has one; otherwise the duration is cleared and the title centred. `isDownloading` and
    // `isPublish` do not change the row.
    void reloadKnowLedgeListCellWithVideoListModel(const VideoListModel& model, bool hasLocal, bool isDownloading,
                                                   bool isPublish);

    // The duration in seconds that a `video_length` text holds: its leading decimal number, 0 when
    // it has none or is not finite.
    static double videoSeconds(const std::optional<std::string>& videoLength);

    const std::shared_ptr<ui::ImageView>& playImage() const { return playImage_; }
    const std::shared_ptr<ui::Label>& video_title() const { return video_title_; }
    const std::shared_ptr<ui::Label>& video_length() const { return video_length_; }
    const std::shared_ptr<ui::ImageView>& downloadedImage() const { return downloadedImage_; }
    // Whether the title is centred vertically (a video without a duration) rather than placed at
    // the top.
    bool titleCentred() const { return titleCentred_; }

private:
    void placeTitle(bool centred);

    std::shared_ptr<ui::ImageView> playImage_;
    std::shared_ptr<ui::Label> video_title_;
    std::shared_ptr<ui::Label> video_length_;
    std::shared_ptr<ui::ImageView> downloadedImage_;
    bool titleCentred_ = false;
};
