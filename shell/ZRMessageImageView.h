#pragma once
// A white overlay with the "img_download" picture and a grey bold message under it, the pair
// centred vertically (the picture is left out when the overlay is too low for it). Shown and
// hidden like ZRMessageView.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/FadingView.h"

class ZRMessageImageView : public FadingView {
public:
    explicit ZRMessageImageView(const ui::Rect& frame = {});

    // As large as `view`'s bounds, with the text.
    static std::shared_ptr<ZRMessageImageView> showMSGAddedTo_ImageAddtext_animated(ui::View& view,
                                                                                    const std::string& text,
                                                                                    bool animated);
    // The same, with the content moved by (xOffset, yOffset).
    static std::shared_ptr<ZRMessageImageView> showMSGAddedTo_text_xOffset_yOffset_animated(
        ui::View& view, const std::string& text, float xOffset, float yOffset, bool animated);
    // Hides every overlay of this class (or a subclass) among the direct subviews of `view`,
    // always with the fade (`animated` is not used).
    static void hideMSGForView(ui::View& view, bool animated);

    const std::shared_ptr<ui::View>& messageImageView() const { return messageImageView_; }
    const std::shared_ptr<ui::ImageView>& logoImgView() const { return logoImgView_; }
    const std::shared_ptr<ui::Label>& msLabel() const { return msLabel_; }
    float xOffset() const { return xOffset_; }
    void setXOffset(float x) { xOffset_ = x; }
    float yOffset() const { return yOffset_; }
    void setYOffset(float y) { yOffset_ = y; }
    const std::string& text() const { return text_; }
    // Puts the text in the label; the label keeps its frame.
    void setText(const std::string& text);

    // Places the picture, a 20-point gap and the 30-point label as a block centred in a frame of
    // `frame`'s height; below room for the picture, only the label, centred.
    void updateMessageFrameByViewFrame(const ui::Rect& frame);
    // Moves the content view by the offsets, keeping its size.
    void setImgeFrame();

private:
    std::shared_ptr<ui::View> messageImageView_;
    std::shared_ptr<ui::ImageView> logoImgView_;
    std::shared_ptr<ui::Label> msLabel_;
    float xOffset_ = 0;
    float yOffset_ = 0;
    std::string text_;
};
