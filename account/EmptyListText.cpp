#include "account/EmptyListText.h"

#include <algorithm>

#include "shell/ZRMessageView.h"

namespace EmptyListText {

void update(ui::View& view, bool empty, const std::string& text) {
    if (!empty) return ZRMessageView::hideMSGForView(view, true);
    const auto shown = view.subviewsOfType<ZRMessageView>();
    if (std::any_of(shown.begin(), shown.end(), [](const auto& message) { return !message->isRemovalPending(); }))
        return;
    ZRMessageView::showMSGAddedTo_text_animated(view, text, true);
}

}  // namespace EmptyListText
