#pragma once
// The application's own modal alert: a white card in the middle of a black 0.6 dim, in numbered
// styles. 0 and 1: caching is offered in the other application (open it / download it), with its
// icon and name; 4: following needs a signed-in user; 5: caching needs a signed-in user. The open
// button tells the delegate its tag and closes the alert; "以后再说" or a tap anywhere else closes
// it silently. Closing fades the alert out over 0.25 s and then removes it from its superview.
// Make it with std::make_shared.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/ZRAlertViewDelegate.h"

class ZRAlertView : public ui::View {
public:
    static constexpr double kFadeDuration = 0.25;

    // `title`: the other application's name ("" for none); `appIconImageView`: the address of its
    // icon ("" for none), loaded by the remote image loader. The delegate is held strongly.
    ZRAlertView(const std::string& title, const std::string& appIconImageView,
                std::shared_ptr<ZRAlertViewDelegate> deleage, std::int32_t alertViewStyle);
    // The same with the size of the dimmed area (a width of 0: the main screen's size).
    ZRAlertView(const std::string& title, const std::string& appIconImageView,
                std::shared_ptr<ZRAlertViewDelegate> deleage, std::int32_t alertViewStyle, ui::Size alertViewSize);

    const std::shared_ptr<ZRAlertViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ZRAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& appIconImage() const { return appIconImage_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<ui::Button>& openButton() const { return openButton_; }
    const std::shared_ptr<ui::Button>& canceledButton() const { return canceledButton_; }
    ui::Size alertSize() const { return alertSize_; }

    // Adds the alert, opaque and at once, to the overlay host's root view (OverlayHost); `view`
    // is used only while no host is installed.
    void showInView(ui::View& view);
    void openButtonAction(ui::Button& button);
    // Fades the alert out over 0.25 s, then removes it from its superview.
    void tappedCancel();

private:
    void build(const std::string& title, const std::string& appIconImageView,
               std::shared_ptr<ZRAlertViewDelegate> deleage, std::int32_t style);
    void layoutViewWithViewStyle(std::int32_t alertViewStyle);

    std::shared_ptr<ZRAlertViewDelegate> delegate_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::ImageView> appIconImage_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::Button> openButton_;
    std::shared_ptr<ui::Button> canceledButton_;
    ui::Size alertSize_;
};
