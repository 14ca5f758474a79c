#pragma once
// The system alert made, shown and answered in one call: the cancel block runs when the cancel
// button dismisses the alert, the dismiss block with the position of any other button among the
// other buttons (from 0). The blocks are stored on the alert and released with it; the alert's
// delegate is a process-wide handler, so the alert needs no other owner while it shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

namespace Block {

using DismissBlock = std::function<void(std::int32_t buttonIndex)>;
using CancelBlock = std::function<void()>;

// Creates the alert with the cancel button (index 0 when given) and then the other buttons in
// order, stores the blocks on it and shows it.
std::shared_ptr<ui::AlertView> alertViewWithTitle(const std::string& title, const std::string& message,
                                                  const std::optional<std::string>& cancelButtonTitle,
                                                  const std::vector<std::string>& otherButtonTitles,
                                                  DismissBlock onDismiss, CancelBlock onCancel);

void setDismissBlock(ui::AlertView& alertView, DismissBlock dismissBlock);
DismissBlock dismissBlock(const ui::AlertView& alertView);
void setCancelBlock(ui::AlertView& alertView, CancelBlock cancelBlock);
CancelBlock cancelBlock(const ui::AlertView& alertView);

// The dismissal callback: runs the block the dismissed button calls for, if one is stored. An
// index that names no button runs nothing.
void alertView(ui::AlertView& alertView, std::int64_t didDismissWithButtonIndex);

}  // namespace Block
