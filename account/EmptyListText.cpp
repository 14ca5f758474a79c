#include "account/EmptyListText.h"

#include <algorithm>

#include "shell/ZRMessageView.h"
#include "shell/ZRNoNetWorkView.h"

namespace EmptyListText {

void update(ui::View& view, bool empty, const std::string& text) {
    if (!empty) return ZRMessageView::hideMSGForView(view, true);
    const auto shown = view.subviewsOfType<ZRMessageView>();
    if (std::any_of(shown.begin(), shown.end(), [](const auto& message) { return !message->isRemovalPending(); }))
        return;
    auto message = ZRMessageView::showMSGAddedTo_text_animated(view, text, true);
    // A no-network placeholder on show keeps its retry: the text goes beneath it.
    for (const auto& placeholder : view.subviewsOfType<ZRNoNetWorkView>()) {
        if (placeholder->isRemovalPending()) continue;
        view.insertSubviewBelow(message, *placeholder);
        break;
    }
}

}  // namespace EmptyListText
