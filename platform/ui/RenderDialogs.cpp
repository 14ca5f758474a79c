// The renderer's alerts and action sheets, drawn over the key window with a dimmed backdrop.
#include "platform/ui/RenderState.h"

#include <cstdint>

namespace ui {

double ViewRenderer::State::textHeight(const std::string& text, const Font& font, double width) {
    return text.empty() ? 0 : TextMeasure::boundingSize(text, font, width).height;
}

void ViewRenderer::State::drawAlert(const AlertView& alert, const Rect& screen) {
    const double w = 270, pad = 16, buttonH = 44, textW = w - 2 * pad;
    const Font titleFont = Font::boldSystemFont(17), messageFont = Font::systemFont(13);
    const double titleH = textHeight(alert.title(), titleFont, textW);
    const double messageH = textHeight(alert.message(), messageFont, textW);
    const double textBlock = pad + titleH + (titleH > 0 && messageH > 0 ? 4 : 0) + messageH + pad;
    const std::int64_t n = alert.numberOfButtons();
    const bool sideBySide = n == 2;
    const double buttonsH = n == 0 ? 0 : sideBySide ? buttonH : buttonH * static_cast<double>(n);
    const Rect panel{screen.midX() - w / 2, screen.midY() - (textBlock + buttonsH) / 2, w, textBlock + buttonsH};
    fill(panel, kDialogPanel, 13);
    drawPlain(alert.title(), titleFont, Color::black(), {panel.x + pad, panel.y + pad, textW, titleH},
              TextAlignment::Center, 0, LineBreakMode::WordWrap, false);
    drawPlain(alert.message(), messageFont, Color::black(),
              {panel.x + pad, panel.maxY() - buttonsH - pad - messageH, textW, messageH}, TextAlignment::Center, 0,
              LineBreakMode::WordWrap, false);
    for (std::int64_t i = 0; i < n; ++i) {
        Rect cell = sideBySide ? Rect{panel.x + w / 2 * static_cast<double>(i), panel.maxY() - buttonH, w / 2, buttonH}
                               : Rect{panel.x, panel.y + textBlock + buttonH * static_cast<double>(i), w, buttonH};
        fill({cell.x, cell.y, cell.width, 0.5}, kHairline);
        if (sideBySide && i == 1) fill({cell.x, cell.y, 0.5, cell.height}, kHairline);
        const bool cancel = i == alert.cancelButtonIndex();
        drawPlain(alert.buttonTitleAtIndex(i), cancel ? Font::boldSystemFont(17) : Font::systemFont(17),
                  Color::systemBlue(), cell, TextAlignment::Center, 1, LineBreakMode::TruncatingMiddle, true);
    }
}

void ViewRenderer::State::drawActionSheet(const ActionSheet& sheet, const Rect& screen) {
    const double margin = 8, buttonH = 57, w = screen.width - 2 * margin;
    const Font titleFont = Font::systemFont(13);
    const std::int64_t n = sheet.numberOfButtons();
    const std::int64_t cancel = sheet.cancelButtonIndex();
    const std::int64_t grouped = n - (cancel >= 0 ? 1 : 0);
    const double titleH = sheet.title().empty() ? 0 : textHeight(sheet.title(), titleFont, w - 32) + 28;
    const double groupH = titleH + buttonH * static_cast<double>(grouped);
    double y = screen.maxY() - margin - (cancel >= 0 ? buttonH + margin : 0) - groupH;
    if (groupH > 0) fill({screen.x + margin, y, w, groupH}, kDialogPanel, 13);
    drawPlain(sheet.title(), titleFont, Color::gray(), {screen.x + margin + 16, y, w - 32, titleH},
              TextAlignment::Center, 0, LineBreakMode::WordWrap, true);
    y += titleH;
    for (std::int64_t i = 0; i < n; ++i) {
        if (i == cancel) continue;
        const Rect cell{screen.x + margin, y, w, buttonH};
        if (y > screen.maxY() - margin - groupH - (cancel >= 0 ? buttonH + margin : 0) + 0.5)
            fill({cell.x, cell.y, cell.width, 0.5}, kHairline);
        drawPlain(sheet.buttonTitleAtIndex(i), Font::systemFont(20),
                  i == sheet.destructiveButtonIndex() ? kDestructive : Color::systemBlue(), cell, TextAlignment::Center,
                  1, LineBreakMode::TruncatingMiddle, true);
        y += buttonH;
    }
    if (cancel >= 0) {
        const Rect cell{screen.x + margin, screen.maxY() - margin - buttonH, w, buttonH};
        fill(cell, Color::whiteColor(), 13);
        drawPlain(sheet.buttonTitleAtIndex(cancel), Font::boldSystemFont(20), Color::systemBlue(), cell,
                  TextAlignment::Center, 1, LineBreakMode::TruncatingMiddle, true);
    }
}

void ViewRenderer::State::drawDialog(const SystemDialog& dialog, const Rect& screen) {
    fill(screen, Color::black().withAlpha(0.4));
    if (auto* alert = dynamic_cast<const AlertView*>(&dialog))
        drawAlert(*alert, screen);
    else if (auto* sheet = dynamic_cast<const ActionSheet*>(&dialog))
        drawActionSheet(*sheet, screen);
}

}  // namespace ui
