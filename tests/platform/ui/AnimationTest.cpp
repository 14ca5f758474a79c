/*
 * Checks when `View::animate` applies its changes, runs its completion and tells the observer. The
 * tests move the fixture's run loop clock by hand, so times are exact and nothing really waits.
 * Changed values can be read straight after the call, while completions come once the loop has
 * advanced by delay plus duration.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/UiFixture.h"

namespace animation_test {

using namespace ui;
using uitest::makeView;

class AnimationTest : public uitest::UiTest {};

TEST_F(AnimationTest, ValuesChangeAtOnceAndTheCompletionRunsAfterDelayPlusDuration) {
    auto overlay = makeView(0, 0, 100, 100);
    auto parent = makeView(0, 0, 320, 480);
    parent->addSubview(overlay);
    std::vector<double> finishedAt;
    const double start = loop().now();

    // Fade out over 0.3 s; leave the superview 0.4 s after the fade begins.
    View::animate(
        0.3, [&] { overlay->setAlpha(0); },
        [&](bool finished) {
            EXPECT_TRUE(finished);
            finishedAt.push_back(loop().now() - start);
        });
    // With an empty change block this serves as a timer: 0.1 + 0.3 = 0.4 s from the start, which
    // is 0.1 s after the fade's completion.
    View::animate(
        0.3, 0.1, [] {},
        [&](bool) {
            finishedAt.push_back(loop().now() - start);
            overlay->removeFromSuperview();
        });
    EXPECT_EQ(overlay->alpha(), 0) << "readers see the final value at once";

    // Stops 1 ms short of the fade's end; the next step of 0.001 reaches it.
    loop().advance(0.299);
    EXPECT_TRUE(finishedAt.empty());
    loop().advance(0.001);
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_NEAR(finishedAt[0], 0.3, 1e-6);
    EXPECT_EQ(overlay->superview(), parent.get());
    loop().advance(0.1);
    ASSERT_EQ(finishedAt.size(), 2u);
    EXPECT_NEAR(finishedAt[1], 0.4, 1e-6);
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(AnimationTest, ZeroDurationCompletesOnTheNextTurn) {
    bool done = false;
    View::animate(
        0, [] {}, [&](bool) { done = true; });
    EXPECT_FALSE(done);
    endTurn();
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, TheObserverHearsEachAnimationAsItStarts) {
    std::vector<std::pair<double, double>> heard;
    View::setAnimationObserver([&](double duration, double delay) { heard.emplace_back(duration, delay); });
    View::animate(0.25, [] {});
    View::animate(
        0.3, 0.1, [] {}, [](bool) {});
    // The observer refers to the local `heard`, so it is removed before the test ends. The 1 s
    // animation that follows must leave the list unchanged.
    View::setAnimationObserver({});
    View::animate(1, [] {});
    EXPECT_EQ(heard, (std::vector<std::pair<double, double>>{{0.25, 0}, {0.3, 0.1}}));
    // Long enough for both observed animations to finish: 0.25 s, and 0.1 + 0.3 = 0.4 s.
    loop().advance(0.4);
}

}  // namespace animation_test
