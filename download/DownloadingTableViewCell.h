#pragma once
// A row of the downloading screen: thumbnail, title, progress bar, loaded and total size, and the
// state icon and text ("缓存中", "等待中", "暂停"). Row height 85.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableViewCell.h"

struct DownVideoModel;
enum class DownloadState : std::int32_t;

class DownloadingTableViewCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 85;

    // Laid out at once (layoutView).
    explicit DownloadingTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                      std::string reuseIdentifier = {});

    void layoutView();
    void awakeFromNib() {}

    // Thumbnail (the placeholder until the picture comes), title, progress and sizes.
    // `fileLength`: the bytes of the whole file as the video's transfer knows them (0: unknown),
    // the total when the record's size text gives none.
    void reloadDataWithVideoModel(const DownVideoModel& model, std::int64_t fileLength = 0);
    // The bar and "loadedM/totalM" for `bytes` loaded of `totalMegabytes` (0: unknown, empty bar).
    void showDownloadSize(double bytes, double totalMegabytes);
    // Downloading, waiting or paused; any other state (a finished record's) shows none.
    void showState(DownloadState state);
    // Why a paused row failed ("" none), after the sizes until the row shows otherwise (filling
    // the row clears it).
    void showReason(const std::string& reason);

    // The megabytes the record's size text starts with ("12.5M": 12.5; "" or text: 0).
    static double leadingMegabytes(const DownVideoModel& model);
    // The total of the bar and the size text: the size text's, else the known file length's.
    static double totalMegabytes(const DownVideoModel& model, std::int64_t fileLength);

    const std::shared_ptr<ui::Button>& playVideoButton() const { return playVideoButton_; }
    const std::shared_ptr<ui::Label>& videoTitleLabel() const { return videoTitleLabel_; }
    const std::shared_ptr<ui::ProgressView>& downProgressView() const { return downProgressView_; }
    const std::shared_ptr<ui::ImageView>& downStatusImage() const { return downStatusImage_; }
    const std::shared_ptr<ui::Label>& downStatusLabel() const { return downStatusLabel_; }
    const std::shared_ptr<ui::Label>& downSizeLabel() const { return downSizeLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

private:
    void showSizeLine();

    std::string sizeText_;
    std::string reason_;
    std::shared_ptr<ui::Button> playVideoButton_;
    std::shared_ptr<ui::Label> videoTitleLabel_;
    std::shared_ptr<ui::ProgressView> downProgressView_;
    std::shared_ptr<ui::ImageView> downStatusImage_;
    std::shared_ptr<ui::Label> downStatusLabel_;
    std::shared_ptr<ui::Label> downSizeLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
};
