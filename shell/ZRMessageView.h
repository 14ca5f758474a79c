#pragma once
// A white overlay with a short grey bold message, laid over a list that has nothing to show.
// Shown with a 0.3 s fade; hidden with a 0.3 s fade and removed 0.4 s after the hide began.
// The class operations always make a new overlay.
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "shell/FadingView.h"

class ZRMessageView : public FadingView {
public:
    explicit ZRMessageView(const ui::Rect& frame = {});

    // Over `view`'s bounds (the visible part of a scrolled list), the text 20 points from its top.
    static std::shared_ptr<ZRMessageView> showMSGAddedTo_text_animated(ui::View& view, const std::string& text,
                                                                       bool animated);
    // Over `view`'s bounds moved by (xOffset, yOffset), the text at the overlay's top.
    static std::shared_ptr<ZRMessageView> showMSGAddedTo_text_xOffset_yOffset_animated(ui::View& view,
                                                                                       const std::string& text,
                                                                                       float xOffset, float yOffset,
                                                                                       bool animated);
    // As above, with the text moved by (xOffset, yOffset) inside the overlay as well.
    static std::shared_ptr<ZRMessageView> showFullMSGAddedTo(ui::View& view, const std::string& text, float xOffset,
                                                             float yOffset, bool animated);
    // A zero-frame overlay without text.
    static std::shared_ptr<ZRMessageView> showMSGAddedTo_animated(ui::View& view, bool animated);
    // Hides every overlay of this class (or a subclass) among the direct subviews of `view`,
    // always with the fade (`animated` is not used).
    static void hideMSGForView(ui::View& view, bool animated);

    const std::shared_ptr<ui::Label>& msLabel() const { return msLabel_; }
    float xOffset() const { return xOffset_; }
    void setXOffset(float x) { xOffset_ = x; }
    float yOffset() const { return yOffset_; }
    void setYOffset(float y) { yOffset_ = y; }
    const std::string& text() const { return text_; }
    // Puts the text in the label, sizes the label to it and gives it the overlay's width.
    void setText(const std::string& text);

    // Moves the overlay's frame by the offsets, keeping its size.
    void updateMessageFrame();
    // Moves the label's frame by the offsets, keeping its size.
    void updateMessageTextFrame();

private:
    static std::shared_ptr<ZRMessageView> makeOver(ui::View& view, const std::string& text, float xOffset,
                                                   float yOffset);

    std::shared_ptr<ui::Label> msLabel_;
    float xOffset_ = 0;
    float yOffset_ = 0;
    std::string text_;
};
