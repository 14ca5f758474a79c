#pragma once
// Process-wide state (shared instances, installed implementations, hooks, caches) registers, when
// first used, how to return to its starting state; resetAll() returns the whole process to its
// start in one call. Tests call it between cases; the running application never does.
//
//   Keyboard& Keyboard::shared() {
//       static Keyboard k;
//       static const foundation::StateReset reset("Keyboard", [] { k = Keyboard(); });
//       return k;
//   }
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace foundation {

class ProcessState {
public:
    // When a reset runs: screens and installed implementations let go first, then services, then
    // the foundation they all use (notification centre, defaults, the run loop).
    enum class Stage { Objects, Services, Foundation };

    // Registers `reset` under `name`; a name registered before keeps its first reset. Thread-safe.
    static void add(const std::string& name, std::function<void()> reset, Stage stage = Stage::Services);
    // Runs every reset, stage by stage, each stage in the reverse order of registration (what
    // was first used later may lean on what came before it). Main thread.
    static void resetAll();
    // The registered names, in registration order.
    static std::vector<std::string> names();
};

// Registers a reset on construction: a function-local static beside the state it resets.
struct StateReset {
    StateReset(const std::string& name, std::function<void()> reset,
               ProcessState::Stage stage = ProcessState::Stage::Services) {
        ProcessState::add(name, std::move(reset), stage);
    }
};

// Holds an installed implementation: its destructor undoes the installation. Move-only.
class Installation {
public:
    Installation() = default;
    explicit Installation(std::function<void()> uninstall) : uninstall_(std::move(uninstall)) {}
    Installation(Installation&& other) noexcept : uninstall_(std::exchange(other.uninstall_, {})) {}
    Installation& operator=(Installation&& other) noexcept {
        if (this != &other) {
            release();
            uninstall_ = std::exchange(other.uninstall_, {});
        }
        return *this;
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    ~Installation() { release(); }

    // Uninstalls now.
    void release() {
        if (auto uninstall = std::exchange(uninstall_, {})) uninstall();
    }
    explicit operator bool() const { return static_cast<bool>(uninstall_); }

private:
    std::function<void()> uninstall_;
};

}  // namespace foundation
