// The process-state registry: stage order, first registration wins, and installation handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/ProcessState.h"

namespace process_state_test {

using foundation::Installation;
using foundation::ProcessState;
using Stage = ProcessState::Stage;

// Registered resets stay for the life of the process, so what they record lives as long.
std::vector<std::string>& heard() {
    // Created on first use and shared by the registered resets and the tests.
    static std::vector<std::string> log;
    return log;
}
// Keeps the names this test registers. The text "order.replaced" also passes the filter, so a
// replaced reset would show up.
std::vector<std::string> heardProbes() {
    std::vector<std::string> out;
    for (const auto& name : heard())
        if (name.rfind("order.", 0) == 0) out.push_back(name);
    return out;
}

// Objects are reset first, then services, then the foundation. Services are registered between the
// two object resets, so neither plain registration order nor its reverse gives the expected list.
TEST(ProcessStateTest, ResetsRunStageByStageTheLatestRegisteredFirst) {
    const auto add = [](const std::string& name, Stage stage) {
        ProcessState::add(
            name, [name] { heard().push_back(name); }, stage);
    };
    add("order.foundation", Stage::Foundation);
    add("order.objects.early", Stage::Objects);
    add("order.services", Stage::Services);
    add("order.objects.late", Stage::Objects);
    // A second registration under a known name changes nothing.
    add("order.services", Stage::Objects);
    ProcessState::add("order.objects.early", [] { heard().push_back("order.replaced"); });

    // Drops earlier entries, so that the list holds one reset only.
    heard().clear();
    ProcessState::resetAll();
    EXPECT_EQ(heardProbes(), (std::vector<std::string>{"order.objects.late", "order.objects.early", "order.services",
                                                       "order.foundation"}));
    const auto names = ProcessState::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "order.services"), 1);
}

// A counter shows when the undo action runs: on destruction, on release or on being assigned over,
// and once for each installation made.
TEST(ProcessStateTest, AnInstallationUndoesItselfOnce) {
    int undone = 0;
    const auto make = [&] { return Installation([&] { ++undone; }); };

    { auto kept = make(); }
    EXPECT_EQ(undone, 1) << "destroyed";

    {
        auto first = make();
        // The move empties the source, so of the two destructors at the end of the block only one
        // undoes.
        Installation moved = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_TRUE(moved);
    }
    EXPECT_EQ(undone, 2) << "moved: undone once, by the new holder";

    {
        auto held = make();
        held.release();
        EXPECT_EQ(undone, 3);
        EXPECT_FALSE(held);
    }
    EXPECT_EQ(undone, 3) << "released early: not again";

    auto target = make();
    target = make();
    EXPECT_EQ(undone, 4) << "assigned over: the old one is undone";
    // Assigning an empty installation also undoes the one held.
    target = Installation();
    EXPECT_EQ(undone, 5);
}

}  // namespace process_state_test
