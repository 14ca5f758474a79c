#pragma once
// Fixture of the problem forms: the package's type lists replaced by lists of the test's own (the
// packaged images stay), the form pushed over a plain screen, and the user's steps on it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Color.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "shell/VelloraColor.h"
#include "support/ProblemFormViewController.h"
#include "tests/app/AppFixture.h"

namespace supporttest {

using apptest::dataReply;
using apptest::Json;

inline const ui::Color kGrey = ui::Color::rgb255(187, 187, 187);
inline const ui::Color kYellow = VelloraColor::themeYellowColor();

class ProblemFormTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        original_ = foundation::Bundle::resourcesPath();
        package_ = home() / "package";
        std::filesystem::create_directories(package_);
        std::filesystem::create_directory_symlink(std::filesystem::absolute(original_ / "images"), package_ / "images");
        foundation::Bundle::setResourcesPath(package_);
    }
    void TearDown() override {
        foundation::Bundle::setResourcesPath(original_);
        AppTest::TearDown();
    }

    // Replaces the package's resource NAME.json.
    void setPackageFile(const std::string& name, const std::string& text) {
        std::ofstream(package_ / (name + ".json"), std::ios::binary | std::ios::trunc) << text;
    }

    // The type field, then the panel's row `name`, then the panel's slide down.
    void chooseType(const std::string& name) {
        tap(currentTypeText());
        tap(name);
        advance(0.5);
    }
    // The text the user writes: a tap into the text, then the keys.
    void write(const std::string& text) {
        focusText();
        type(text);
    }
    // The delete key, `count` times.
    void erase(int count = 1) {
        focusText();
        for (int i = 0; i < count; ++i) ui::Keyboard::shared().deleteBackward();
    }
    void focusText() {
        if (!form()->descriptionTextView()->isFirstResponder()) ui::tap(*form()->descriptionTextView());
    }
    std::string currentTypeText() const { return form()->problemTypesLabel()->text(); }
    ui::Color submitColor() const { return form()->submitButton()->currentTitleColor(); }
    std::string counter() const { return form()->lbCount()->text(); }
    ui::Color counterColor() const { return form()->lbCount()->textColor(); }

    virtual ProblemFormViewController* form() const = 0;

private:
    std::filesystem::path original_;
    std::filesystem::path package_;
};

}  // namespace supporttest
