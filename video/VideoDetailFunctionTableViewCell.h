#pragma once
// The video page's row of three buttons: favourite (tag 0), share (tag 1) and cache (tag 2) with
// the cache state beside it; a tap anywhere on the cache third is a tap on the cache button. Taken
// ready-made from the shared cell file. The cache button turns
// (a keyed layer animation) while the video is being cached.
#include <memory>
#include <string>

#include "core/records/VideoDetailModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"
#include "shell/ZRLabel.h"
#include "video/VideoDetailFunctionDetegate.h"

class VideoDetailFunctionTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kRotationKey = "rotationAnimation";
    // The row as the shared cell file holds it.
    static constexpr const char* kReuseIdentifier = "videoFunctionIdentifier";
    static constexpr double kRowHeight = 50;

    VideoDetailFunctionTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                     std::string reuseIdentifier = {});

    // Adds the row to the shared cell file "Vellora" (again: the same entry).
    static void registerInInterfaceFile();
    // A new row from the shared cell file, buttons in place, tagged and connected.
    static std::shared_ptr<VideoDetailFunctionTableViewCell> loadFromInterfaceFile();

    // Tags the three buttons.
    void awakeFromNib();
    // Shows the cache state: cached, caching (turning) or not cached.
    void reloadDataWithVideoModel(const VideoDetailModel& model, bool hasLocal, bool hasDowning);
    void favoritesButtonAction(ui::Button& sender);
    void shareButtonAction(ui::Button& sender);
    // Stores IsHideTip NO (written through) before reporting.
    void downloadButtonAction(ui::Button& sender);
    void rotateAction();
    void stopRotate();

    VideoDetailFunctionDetegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<VideoDetailFunctionDetegate> delegate) { delegate_ = delegate; }
    // None on a bare row.
    const std::shared_ptr<ui::Button>& favoritesButton() const { return favoritesButton_; }
    const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<ui::Button>& downloadButton() const { return downloadButton_; }
    const std::shared_ptr<ZRLabel>& cacheStateLabel() const { return cacheStateLabel_; }
    const ui::LayerAnimation& rotationAnimation() const { return rotationAnimation_; }

private:
    void report(ui::Button& sender);

    ui::WeakRef<VideoDetailFunctionDetegate> delegate_;
    std::shared_ptr<ui::Button> favoritesButton_;
    std::shared_ptr<ui::Button> shareButton_;
    std::shared_ptr<ui::Button> downloadButton_;
    std::shared_ptr<ZRLabel> cacheStateLabel_;
    std::shared_ptr<ui::Button> cacheAreaButton_;
    ui::LayerAnimation rotationAnimation_;
};
