#pragma once
// The offline screens' modal card alert over the whole window: an optional title, message and
// picture, one button across the card's bottom and, in style 1, a done-of-total bar that closes
// the alert when the count reaches the total. Style 1 shows a message, the plain style (0) a title
// and a picture. Make it with std::make_shared; set totalNum and the delegate, then present().
//
// The bar is made at the alert's first drawing after present(), with the counts of that moment.
// Closing fades the alert to alpha 0 over 0.25 s and then removes it; present() does not restore
// the alpha, so a closed alert is never seen again (make a new one for each showing).
#include <cstdint>
#include <memory>
#include <string>

#include "download/DownloadAlertViewDelegate.h"
#include "download/DownloadProgressView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakRef.h"

class DownloadAlertView : public ui::View, public DownloadProgressViewDelegate {
public:
    static constexpr double kFadeDuration = 0.25;
    static constexpr double kCardWidth = 270;

    // Any text may be empty and the picture none; texts are set only when non-empty.
    DownloadAlertView(const std::string& title, const std::string& message, ui::ImagePtr image,
                      const std::string& buttonTitle, std::int32_t alertViewStyle);

    // Builds the card (run by the constructor).
    void awakeFromNib();
    // In style 1 the first drawing after present() makes the bar.
    void draw(const ui::Rect& rect) override;
    void layoutSubviews() override;

    // Tells the delegate the button's tag, then closes.
    void alertButtonAction();
    // Adds `count` finished items and updates the bar.
    void reloadDataWithFileNum(std::int64_t count);
    // The bar reached 100 %: closes without telling the delegate.
    void finishTranslate() override;
    // The flags change nothing.
    void present(bool animated);
    void dismiss(bool animated);

    std::int32_t alertViewStyle = 0;
    std::int64_t num = 0;
    std::int64_t totalNum = 0;

    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& lineLabel() const { return lineLabel_; }
    const std::shared_ptr<ui::Button>& alertButton() const { return alertButton_; }
    // None until the first drawing of a presented progress alert.
    const std::shared_ptr<DownloadProgressView>& progressView() const { return progressView_; }

    DownloadAlertViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ui::WeakRef<DownloadAlertViewDelegate> delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> lineLabel_;
    std::shared_ptr<ui::Button> alertButton_;
    std::shared_ptr<DownloadProgressView> progressView_;
    ui::WeakRef<DownloadAlertViewDelegate> delegate_;
    bool presented_ = false;
};
