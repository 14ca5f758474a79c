// The renderer's alerts and action sheets, drawn over the key window with a dimmed backdrop.
#include "platform/ui/RenderState.h"

#include <cstddef>
#include <cstdint>

#include "platform/ui/DialogLayout.h"

namespace ui {

void ViewRenderer::State::drawAlert(const AlertView& alert, const Rect& screen) {
    const DialogLayout layout = layoutDialog(alert, screen);
    const bool sideBySide = layout.buttons.size() == 2;
    fill(layout.panel, kDialogPanel, 13);
    drawPlain(alert.title(), Font::boldSystemFont(17), Color::black(), layout.title, TextAlignment::Center, 0,
              LineBreakMode::WordWrap, false);
    drawPlain(alert.message(), Font::systemFont(13), Color::black(), layout.message, TextAlignment::Center, 0,
              LineBreakMode::WordWrap, false);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const Rect& cell = layout.buttons[i];
        fill({cell.x, cell.y, cell.width, 0.5}, kHairline);
        if (sideBySide && i == 1) fill({cell.x, cell.y, 0.5, cell.height}, kHairline);
        const auto index = static_cast<std::int64_t>(i);
        const bool cancel = index == alert.cancelButtonIndex();
        drawPlain(alert.buttonTitleAtIndex(index), cancel ? Font::boldSystemFont(17) : Font::systemFont(17),
                  Color::systemBlue(), cell, TextAlignment::Center, 1, LineBreakMode::TruncatingMiddle, true);
    }
}

void ViewRenderer::State::drawActionSheet(const ActionSheet& sheet, const Rect& screen) {
    const DialogLayout layout = layoutDialog(sheet, screen);
    const std::int64_t cancel = sheet.cancelButtonIndex();
    if (!layout.panel.isEmpty()) fill(layout.panel, kDialogPanel, 13);
    drawPlain(sheet.title(), Font::systemFont(13), Color::gray(), layout.title, TextAlignment::Center, 0,
              LineBreakMode::WordWrap, true);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        const Rect& cell = layout.buttons[i];
        if (index == cancel) {
            fill(cell, Color::whiteColor(), 13);
            drawPlain(sheet.buttonTitleAtIndex(index), Font::boldSystemFont(20), Color::systemBlue(), cell,
                      TextAlignment::Center, 1, LineBreakMode::TruncatingMiddle, true);
            continue;
        }
        if (cell.y > layout.panel.y + 0.5) fill({cell.x, cell.y, cell.width, 0.5}, kHairline);
        drawPlain(sheet.buttonTitleAtIndex(index), Font::systemFont(20),
                  index == sheet.destructiveButtonIndex() ? kDestructive : Color::systemBlue(), cell,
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
