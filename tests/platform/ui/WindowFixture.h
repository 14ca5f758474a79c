/*
 * Gives tests that need a real window a fixture and a screen that logs its own life. The fixture
 * puts a root controller into a key window, and the screen writes each lifecycle call into a log
 * that several screens can share, so one list shows the order across them. Tests steer a screen
 * through its public fields, which are read anew at each query.
 */
#pragma once
// Fresh application, virtual run loop and notification centre per test; a test ends with nothing
// scheduled. Screens that write their lifecycle calls into a shared log.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace windowtest {

class UiTest : public uitest::UiTest {
protected:
    void TearDown() override {
        // The loop is drained and checked before the state is reset, so the check sees what the
        // test itself left behind.
        uitest::UiTest::TearDown();
        foundation::ProcessState::resetAll();
    }

    // A key, visible window with `root`.
    std::shared_ptr<ui::Window> showInWindow(const ui::ViewControllerPtr& root) {
        auto w = std::make_shared<ui::Window>();
        w->setRootViewController(root);
        w->makeKeyAndVisible();
        return w;
    }
};

using Log = std::vector<std::string>;

// Entries have the form "name hook", with a plus sign when the call was animated: screen A
// appearing with animation logs "A willAppear+". The overrides do not call the base class.
class LogVC : public ui::ViewController {
public:
    LogVC(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}
    void viewDidLoad() override {
        add("load");
        // Runs after "load" is written, so whatever the callback logs follows it.
        if (onLoad) onLoad(*this);
    }
    void viewWillAppear(bool a) override { add(a ? "willAppear+" : "willAppear"); }
    void viewDidAppear(bool a) override { add(a ? "didAppear+" : "didAppear"); }
    void viewWillDisappear(bool a) override { add(a ? "willDisappear+" : "willDisappear"); }
    void viewDidDisappear(bool a) override { add(a ? "didDisappear+" : "didDisappear"); }
    bool navigationShouldPopOnBackButton() override {
        // The question is logged even when the answer is no, so a refused pop leaves a trace.
        add("shouldPop");
        return allowPop;
    }
    bool prefersStatusBarHidden() const override { return hidesStatusBar; }
    ui::OrientationMask supportedInterfaceOrientations() const override { return orientations; }
    bool shouldAutorotate() const override { return autorotates; }
    std::optional<ui::InterfaceOrientation> preferredInterfaceOrientationForPresentation() const override {
        return preferred;
    }

    std::function<void(LogVC&)> onLoad;
    bool allowPop = true;
    bool hidesStatusBar = false;
    ui::OrientationMask orientations = ui::kOrientationMaskAllButUpsideDown;
    bool autorotates = true;
    std::optional<ui::InterfaceOrientation> preferred;
    const std::string& name() const { return name_; }

private:
    void add(const std::string& what) { log_->push_back(name_ + " " + what); }
    std::string name_;
    // Shared, so the log can still be read after the screen is gone.
    std::shared_ptr<Log> log_;
};

}  // namespace windowtest
