#pragma once
// A fresh virtual run loop per test; a test ends with nothing scheduled.
#include <gtest/gtest.h>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::ProcessState::resetAll();
        foundation::RunLoop::main().resetVirtual();
    }
    void TearDown() override {
        loop().runUntilIdle();
        EXPECT_EQ(loop().pendingCount(), 0u) << "a timer or animation is still scheduled";
    }
    static foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    // Ends the current run-loop turn: the layout and display passes run.
    static void endTurn() { loop().runUntilIdle(); }
};

// A view that stands for the window.
class TestWindow : public ui::View {
public:
    using View::View;
    bool isWindow() const override { return true; }
};

inline std::shared_ptr<ui::View> makeView(double x, double y, double w, double h) {
    return std::make_shared<ui::View>(ui::Rect{x, y, w, h});
}

}  // namespace uitest
