/*
 * Works out a dialog's rectangles from its texts, its button count and the screen. layoutDialog
 * picks the layout by the dialog's dynamic type: an alert is centred, a sheet is built up from the
 * bottom edge. dialogButtonAt computes the same layout afresh, so it agrees with what is drawn
 * only when given the same screen rectangle.
 */
#include "platform/ui/DialogLayout.h"

#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

namespace {

double textHeightIn(const std::string& text, const Font& font, double width) {
    return text.empty() ? 0 : TextMeasure::boundingSize(text, font, width).height;
}

DialogLayout layoutAlert(const AlertView& alert, const Rect& screen) {
    const double w = 270, pad = 16, buttonH = 44, textW = w - 2 * pad;
    const double titleH = textHeightIn(alert.title(), Font::boldSystemFont(17), textW);
    const double messageH = textHeightIn(alert.message(), Font::systemFont(13), textW);
    // The gap of 4 counts only between two texts. With a title 20 high and a message 16 high this
    // is 16 + 20 + 4 + 16 + 16 = 72; two buttons share one row for a panel of 116, three are
    // stacked for 204.
    const double textBlock = pad + titleH + (titleH > 0 && messageH > 0 ? 4 : 0) + messageH + pad;
    const std::int64_t n = alert.numberOfButtons();
    const bool sideBySide = n == 2;
    const double buttonsH = n == 0 ? 0 : sideBySide ? buttonH : buttonH * static_cast<double>(n);
    DialogLayout out;
    out.panel = {screen.midX() - w / 2, screen.midY() - (textBlock + buttonsH) / 2, w, textBlock + buttonsH};
    out.title = {out.panel.x + pad, out.panel.y + pad, textW, titleH};
    out.message = {out.panel.x + pad, out.panel.maxY() - buttonsH - pad - messageH, textW, messageH};
    for (std::int64_t i = 0; i < n; ++i)
        out.buttons.push_back(
            sideBySide ? Rect{out.panel.x + w / 2 * static_cast<double>(i), out.panel.maxY() - buttonH, w / 2, buttonH}
                       : Rect{out.panel.x, out.panel.y + textBlock + buttonH * static_cast<double>(i), w, buttonH});
    return out;
}

DialogLayout layoutSheet(const ActionSheet& sheet, const Rect& screen) {
    const double margin = 8, buttonH = 57, w = screen.width - 2 * margin;
    const std::int64_t n = sheet.numberOfButtons();
    const std::int64_t cancel = sheet.cancelButtonIndex();
    const std::int64_t grouped = n - (cancel >= 0 ? 1 : 0);
    const double titleH = sheet.title().empty() ? 0 : textHeightIn(sheet.title(), Font::systemFont(13), w - 32) + 28;
    const double groupH = titleH + buttonH * static_cast<double>(grouped);
    // Measured up from the bottom. On a screen from 0 to 800 with three buttons, one of them
    // cancel, and no title, the group is 114 high and y = 800 - 8 - 65 - 114 = 613. It ends at
    // 727, and cancel starts 8 below, at 735.
    double y = screen.maxY() - margin - (cancel >= 0 ? buttonH + margin : 0) - groupH;
    DialogLayout out;
    if (groupH > 0) out.panel = {screen.x + margin, y, w, groupH};
    out.title = {screen.x + margin + 16, y, w - 32, titleH};
    y += titleH;
    // Sized up front because slots go by button index, and the cancel button, skipped in the loop,
    // may have any index.
    out.buttons.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    for (std::int64_t i = 0; i < n; ++i) {
        if (i == cancel) continue;
        out.buttons[static_cast<std::size_t>(i)] = {screen.x + margin, y, w, buttonH};
        y += buttonH;
    }
    if (cancel >= 0 && cancel < n)
        out.buttons[static_cast<std::size_t>(cancel)] = {screen.x + margin, screen.maxY() - margin - buttonH, w,
                                                         buttonH};
    return out;
}

}  // namespace

// A dialog of another type gets an empty layout, so dialogButtonAt finds no button and answers -1.
DialogLayout layoutDialog(const SystemDialog& dialog, const Rect& screen) {
    if (auto* alert = dynamic_cast<const AlertView*>(&dialog)) return layoutAlert(*alert, screen);
    if (auto* sheet = dynamic_cast<const ActionSheet*>(&dialog)) return layoutSheet(*sheet, screen);
    return {};
}

std::int64_t dialogButtonAt(const SystemDialog& dialog, const Rect& screen, Point point) {
    const DialogLayout layout = layoutDialog(dialog, screen);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i)
        if (layout.buttons[i].contains(point)) return static_cast<std::int64_t>(i);
    return -1;
}

}  // namespace ui
