#pragma once
// The personal centre's header card: background picture, round avatar, name, a line under it and
// the bind button. Taken from the shared cell file "Vellora"; the card as loaded shows the
// signed-out content with the bind button hidden.
#include <memory>

#include "account/UCHeaderTableViewCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakRef.h"

class UCHeaderTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "userheadercardIdentifier";
    static constexpr double kRowHeight = 109;
    static constexpr const char* kSignedOutName = "点击登录";
    static constexpr const char* kSignedOutSubtitle = "登录后享受更多功能";

    explicit UCHeaderTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   std::string reuseIdentifier = {});

    static void registerInInterfaceFile();
    static std::shared_ptr<UCHeaderTableViewCell> loadFromInterfaceFile();
    // Completes a card that has its outlets: avatar look, texts and the bind button.
    void awakeFromNib();

    UCHeaderTableViewCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<UCHeaderTableViewCellDelegate> delegate) { delegate_ = delegate; }

    // Outlets of the cell file; the bind button is made by the card itself.
    std::shared_ptr<ui::ImageView> bgImageView;
    std::shared_ptr<ui::ImageView> userAvatarImageView;
    std::shared_ptr<ui::Label> UserNameLabel;
    std::shared_ptr<ui::Label> SubtitleLabel;
    std::shared_ptr<ui::Button> visitorCompleteButton;

    // Shows the bind button titled `title` at its fixed place: 82 × 24, 10 below the name, 12 right
    // of the avatar.
    void showBindButton(const std::string& title);

private:
    ui::WeakRef<UCHeaderTableViewCellDelegate> delegate_;
};
