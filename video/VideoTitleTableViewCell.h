#pragma once
// The video page's first row: the title, the play count, the error-report button (signed-in users
// only) and, until the cache button is first used, the tip bubble "点我缓存视频" over it. Every
// title row hides its bubble on "HideTipPop".
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"
#include "video/VideoTitleTableViewDelegate.h"

inline constexpr char HideTipPopKey[] = "HideTipPop";

class VideoTitleTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kTipText = "点我缓存视频";

    VideoTitleTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void layoutView();
    void reloadTitleDataWithTitle(const std::string& title, const std::string& playCount);
    void hideTipPopAction();
    void gotoErrorRecoveryViewAction();
    static bool islogin();

    const std::shared_ptr<ui::Label>& videoTitleLabel() const { return videoTitleLabel_; }
    const std::shared_ptr<ui::Label>& playCountLabel() const { return playCountLabel_; }
    const std::shared_ptr<ui::Button>& errorRecoveryButton() const { return errorRecoveryButton_; }
    const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<ui::ImageView>& tipImageView() const { return tipImageView_; }

    VideoTitleTableViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<VideoTitleTableViewDelegate> delegate) { delegate_ = delegate; }

    double cellHight = 0;

private:
    std::shared_ptr<ui::Label> videoTitleLabel_;
    std::shared_ptr<ui::Label> playCountLabel_;
    std::shared_ptr<ui::Button> errorRecoveryButton_;
    std::shared_ptr<ui::Label> tipLabel_;
    std::shared_ptr<ui::ImageView> tipImageView_;
    ui::WeakRef<VideoTitleTableViewDelegate> delegate_;
    foundation::ObserverToken hideTipObserver_;
};
