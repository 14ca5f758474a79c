/*
 * Builds an alert whose answers run callbacks stored on the alert itself, under the addresses of
 * two file-level variables. A single stateless handler is the delegate of the alerts made here; on
 * dismissal it passes the alert back to alertView(), which chooses the block by the button's index
 * and calls it.
 */
#include "shell/Block.h"

namespace Block {
namespace {

// Keys of the values attached to an alert (their addresses).
char kDismissBlockKey;
char kCancelBlockKey;

class Handler : public ui::AlertViewDelegate {
public:
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, std::int64_t index) override {
        Block::alertView(alert, index);
    }
};

Handler& handler() {
    static Handler instance;
    return instance;
}

template <typename T>
void store(ui::AlertView& alert, const void* key, T block) {
    // An empty block is stored as null, which stored() turns back into an empty T, so a caller
    // must test the result before calling it.
    alert.setAssociatedValue(key, block ? std::make_shared<T>(std::move(block)) : nullptr);
}

template <typename T>
T stored(const ui::AlertView& alert, const void* key) {
    // The cast is unchecked, so a key must be read with the same T it was stored with. The caller
    // gets a copy, which stays valid even if the block replaces the stored one while it runs.
    const auto value = std::static_pointer_cast<T>(alert.associatedValue(key));
    return value ? *value : T{};
}

}  // namespace

std::shared_ptr<ui::AlertView> alertViewWithTitle(const std::string& title, const std::string& message,
                                                  const std::optional<std::string>& cancelButtonTitle,
                                                  const std::vector<std::string>& otherButtonTitles,
                                                  DismissBlock onDismiss, CancelBlock onCancel) {
    auto alert = ui::AlertView::create(title, message, &handler(), cancelButtonTitle);
    setDismissBlock(*alert, std::move(onDismiss));
    setCancelBlock(*alert, std::move(onCancel));
    for (const auto& other : otherButtonTitles) alert->addButtonWithTitle(other);
    alert->show();
    return alert;
}

void setDismissBlock(ui::AlertView& alertView, DismissBlock dismissBlock) {
    store(alertView, &kDismissBlockKey, std::move(dismissBlock));
}

DismissBlock dismissBlock(const ui::AlertView& alertView) { return stored<DismissBlock>(alertView, &kDismissBlockKey); }

void setCancelBlock(ui::AlertView& alertView, CancelBlock cancelBlock) {
    store(alertView, &kCancelBlockKey, std::move(cancelBlock));
}

CancelBlock cancelBlock(const ui::AlertView& alertView) { return stored<CancelBlock>(alertView, &kCancelBlockKey); }

void alertView(ui::AlertView& alertView, std::int64_t didDismissWithButtonIndex) {
    const std::int64_t index = didDismissWithButtonIndex;
    if (index < 0 || index >= alertView.numberOfButtons()) return;
    const std::int64_t cancel = alertView.cancelButtonIndex();
    if (index == cancel) {
        if (auto block = cancelBlock(alertView)) block();
        return;
    }
    // The position among the other buttons: the cancel button, when it comes first, is not counted.
    const std::int64_t position = cancel >= 0 && cancel < index ? index - 1 : index;
    // With the cancel button at 0, index 2 gives position 1; with a negative cancel index it stays
    // 2.
    if (auto block = dismissBlock(alertView)) block(static_cast<std::int32_t>(position));
}

}  // namespace Block
