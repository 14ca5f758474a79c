#pragma once
// The shared video row: a thumbnail, the title (two lines at most) and a subject badge in the
// subject's colour, over a hairline along the bottom. Screens take it ready-made from the shared
// cell file (loadFromInterfaceFile); a row made with the constructor has no parts.
#include <memory>
#include <optional>
#include <string>

#include "shell/VideoTableViewCellDelegate.h"
#include "core/records/VideoEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class VideoTableViewCell : public ui::TableViewCell {
public:
    // The row as the shared cell file holds it.
    static constexpr const char* kReuseIdentifier = "VideoIdentifier";
    static constexpr double kRowHeight = 80;

    explicit VideoTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                std::string reuseIdentifier = {});

    // Adds the row to the shared cell file "Vellora" (again: the same entry).
    static void registerInInterfaceFile();
    // A new row from the shared cell file, thumbnail in place and completed by awakeFromNib().
    static std::shared_ptr<VideoTableViewCell> loadFromInterfaceFile();

    // Completes a row that has its thumbnail: border, title, badge and bottom line.
    void awakeFromNib();

    // Keeps the record and shows its picture (placeholder until it arrives), title and badge.
    void reloadDataWithEntity(const VideoListModel& entity);
    void reloadDataWithEntity(const VideoEntity& entity);
    // The thumbnail's action; it does nothing (the thumbnail takes no touches).
    void playButtonAction() {}

    // None on a bare row.
    const std::shared_ptr<ui::Button>& playVideoButton() const { return playVideoButton_; }
    const std::shared_ptr<ui::Label>& videoTitleLabel() const { return videoTitleLabel_; }
    const std::shared_ptr<ui::Label>& subjectLabel() const { return subjectLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }

    // The record last shown (the one of the overload used).
    const VideoListModel& videoListModel() const { return videoListModel_; }
    const std::optional<VideoEntity>& videoEntity() const { return videoEntity_; }

    VideoTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<VideoTableViewCellDelegate> delegate) { delegate_ = delegate; }

    // A height an owning screen may keep here; the row leaves it as set (0 at first).
    double cellHight = 0;

private:
    void fill(const std::optional<std::string>& image, const std::optional<std::string>& title,
              const std::optional<std::string>& subjectName, const std::optional<std::string>& subjectColor);

    std::shared_ptr<ui::Button> playVideoButton_;
    std::shared_ptr<ui::Label> videoTitleLabel_;
    std::shared_ptr<ui::Label> subjectLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
    VideoListModel videoListModel_;
    std::optional<VideoEntity> videoEntity_;
    ui::WeakRef<VideoTableViewCellDelegate> delegate_;
};
