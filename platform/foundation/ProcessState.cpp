/*
 * Keeps one process-wide list of named resets, in order of first registration, behind a mutex.
 * add() and names() work on the list itself under the lock. resetAll() works on a copy, so a reset
 * added while it runs waits for the next call.
 */
#include "platform/foundation/ProcessState.h"

#include "platform/foundation/Check.h"

#include <algorithm>
#include <mutex>

namespace foundation {
namespace {

struct Entry {
    std::string name;
    std::function<void()> reset;
    ProcessState::Stage stage;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};

Registry& registry() {
    // Built on first use, so static initialisers in other sources can call add() in whatever order
    // they run.
    static Registry r;
    return r;
}

}  // namespace

void ProcessState::add(const std::string& name, std::function<void()> reset, Stage stage) {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const bool known = std::any_of(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.name == name; });
    if (!known) r.entries.push_back({name, std::move(reset), stage});
}

void ProcessState::resetAll() {
    VELLORA_CHECK_MAIN_THREAD();
    std::vector<Entry> entries;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Copied so that the resets run unlocked: one that calls add() would otherwise lock this
        // mutex again on the same thread, which std::mutex does not allow.
        entries = r.entries;
    }
    // Resets may register state they touch for the first time; that state is fresh already.
    for (const Stage stage : {Stage::Objects, Stage::Services, Stage::Foundation})
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->stage == stage) it->reset();
}

std::vector<std::string> ProcessState::names() {
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& e : r.entries) out.push_back(e.name);
    return out;
}

}  // namespace foundation
