#pragma once
// The empty-state text of the personal centre's lists: one message over the view while the list
// shown is empty, none otherwise.
#include <string>

#include "platform/ui/View.h"

namespace EmptyListText {

// With `empty`: shows `text` over `view` (faded in) unless a message already shows there (one on
// its way out does not count), beneath a no-network placeholder on show there. Otherwise hides
// every message of `view`.
void update(ui::View& view, bool empty, const std::string& text);

}  // namespace EmptyListText
