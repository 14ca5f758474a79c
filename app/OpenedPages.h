#pragma once
// The pages the features open in one another through the shell (ZRPages), made by the features
// that own them.
#include "platform/foundation/ProcessState.h"

// Installs the makers while the answer lives.
[[nodiscard]] foundation::Installation installOpenedPages();
