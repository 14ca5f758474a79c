/*
 * Passes reads and writes to ui::Clipboard and keeps a record of the texts set through it. The
 * record belongs to the instance, the current text to the clipboard, so a reset loses only the
 * record here.
 */
#include "platform/services/Pasteboard.h"

#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/ui/Clipboard.h"
#include "platform/services/RecordWindow.h"

namespace services {
namespace {
std::unique_ptr<Pasteboard>& pasteboardSlot() {
    static std::unique_ptr<Pasteboard> instance;
    static const foundation::StateReset reset("services::Pasteboard", [] { instance.reset(); });
    return instance;
}
}  // namespace

Pasteboard& Pasteboard::shared() {
    auto& s = pasteboardSlot();
    if (!s) s = std::make_unique<Pasteboard>();
    return *s;
}

void Pasteboard::reset() { pasteboardSlot().reset(); }

std::optional<std::string> Pasteboard::string() const { return ui::Clipboard::text(); }

void Pasteboard::setString(const std::string& text) {
    ui::Clipboard::setText(text);
    keepRecent(writes_, text);
    // size() counts bytes, not characters: "é" in UTF-8 counts as 2.
    foundation::log("pasteboard: text set (" + std::to_string(text.size()) + " bytes)");
}

}  // namespace services
