#pragma once
// The outside services as one group.

namespace services {

// Replaces every process-wide service instance with a fresh one and forgets the settings in force
// (tests: each test starts with clean records, default configuration and its own sandbox's
// credential store).
void resetAll();

}  // namespace services
