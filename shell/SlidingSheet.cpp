/*
 * Moves a sheet between its place just below the screen and y 0 by animating its frame, attaching
 * it to the last window first and detaching it when the way down ends.
 */
#include "shell/SlidingSheet.h"

#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace SlidingSheet {

void slideUp(ui::View& sheet, ui::Size size, double seconds, const std::function<void()>& placed) {
    const auto& windows = ui::Application::shared().windows();
    if (windows.empty()) return;
    sheet.setFrame({0, size.height, size.width, size.height});
    windows.back()->addSubview(sheet.ptr());
    if (placed) placed();
    ui::View::animate(seconds, [&sheet, size] { sheet.setFrame({0, 0, size.width, size.height}); });
}

void slideDown(ui::View& sheet, double seconds) {
    const ui::Rect current = sheet.frame();
    // The completion's copy keeps the sheet alive through the slide, as the animation block holds
    // a bare reference.
    auto self = sheet.ptr();
    ui::View::animate(
        seconds,
        [&sheet, current] {
            sheet.setFrame({0, current.height + 2, current.width, current.height});
        },
        [self](bool) { self->removeFromSuperview(); });
}

}  // namespace SlidingSheet
