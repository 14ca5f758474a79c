#pragma once
// A video list row: a thumbnail and the title (any number of lines) over a hairline along the
// bottom. Screens take it ready-made from the shared cell file (loadFromInterfaceFile); a row
// made with the constructor has no parts.
#include <memory>
#include <string>

#include "shell/VideoListTableCellDelegate.h"
#include "core/records/VideoEntity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class VideoListTableViewCell : public ui::TableViewCell {
public:
    // The row as the shared cell file holds it.
    static constexpr const char* kReuseIdentifier = "cardIdentifierDefault";
    static constexpr double kRowHeight = 100;

    explicit VideoListTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                    std::string reuseIdentifier = {});

    // Adds the row to the shared cell file "Vellora" (again: the same entry).
    static void registerInInterfaceFile();
    // A new row from the shared cell file, thumbnail in place and completed by awakeFromNib().
    static std::shared_ptr<VideoListTableViewCell> loadFromInterfaceFile();

    // Completes a row that has its thumbnail: border, title and bottom line.
    void awakeFromNib();

    // Keeps the record and shows its picture (placeholder until it arrives) and title.
    void reloadDataWithEntity(const VideoEntity& entity);
    // The thumbnail's action; it does nothing (the thumbnail takes no touches, a tap is the row's).
    void playButtonAction() {}

    // None on a bare row.
    const std::shared_ptr<ui::Button>& playVideoButton() const { return playVideoButton_; }
    const std::shared_ptr<ui::Label>& videoTitleLabel() const { return videoTitleLabel_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    const VideoEntity& entity() const { return entity_; }

    VideoListTableCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<VideoListTableCellDelegate> delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<ui::Button> playVideoButton_;
    std::shared_ptr<ui::Label> videoTitleLabel_;
    std::shared_ptr<ui::Label> lineLabel_;
    VideoEntity entity_;
    ui::WeakRef<VideoListTableCellDelegate> delegate_;
};
