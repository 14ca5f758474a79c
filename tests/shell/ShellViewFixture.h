#pragma once
// Shared views under test: a fresh virtual run loop, a 320 × 568 root standing for the window
// (installed as the overlay host), and the durations of the animations started.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "shell/OverlayHost.h"

namespace shelltest {

class RootWindow : public ui::View {
public:
    using View::View;
    bool isWindow() const override { return true; }
};

class ShellViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::ProcessState::resetAll();
        loop().resetVirtual();
        root = std::make_shared<RootWindow>(ui::Rect{0, 0, 320, 568});
        OverlayHost::setRootViewProvider([this] { return root; });
        ui::View::setAnimationObserver([this](double duration, double) { animations.push_back(duration); });
    }
    void TearDown() override {
        root.reset();
        loop().runUntilIdle();
        EXPECT_EQ(loop().pendingCount(), 0u) << "a timer or animation is still scheduled";
        foundation::ProcessState::resetAll();
    }

    static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    // Ends the current run-loop turn: pending layout and display passes run.
    static void endTurn() { loop().runUntilIdle(); }
    // The durations heard since the last call.
    std::vector<double> takeAnimations() { return std::exchange(animations, {}); }

    std::shared_ptr<ui::View> root;
    std::vector<double> animations;
};

}  // namespace shelltest
