// The checks of the code's own promises: a failed check, a call off the main thread to what must
// run on it, and an entry handed what its header rules out abort with the file and line in a build
// with checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/foundation/Check.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Player.h"
#include "platform/net/DownloadOperation.h"
#include "platform/services/Keychain.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "tests/harness/ScratchTree.h"

namespace check_test {

// Runs `call` on a thread of its own and waits for it.
void offMainThread(const std::function<void()>& call) { std::thread(call).join(); }

// One entry that must run on the main thread. The text in what becomes part of the test's name, so
// it holds only letters, digits and underscores and is unique in the suite.
struct MainThreadCase {
    const char* what;
    std::function<void()> call;
};

// Runs one death test for each case. The case stores its call as a function, so nothing of it runs
// until the body invokes it inside the death statement.
class CheckDeathTest : public ::testing::TestWithParam<MainThreadCase> {
protected:
    // A skip during set-up keeps the test body from running, so a build without the checks reports
    // these cases as skipped and does not wait for an abort that cannot come.
    void SetUp() override {
#ifndef VELLORA_CHECKS
        GTEST_SKIP() << "this build has no checks";
#endif
        // The child process runs the test from its start: no other thread of this one is copied.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// The call runs on a second thread inside the child process, and the child must die with the
// main-thread condition in its error output. A crash for another reason does not match the pattern
// and fails the test.
TEST_P(CheckDeathTest, AMainThreadOnlyCallFromAnotherThreadAborts) {
    const auto& c = GetParam();
    // Shows that the body itself is on the main thread, without which the helper's new thread
    // would prove nothing about a call from elsewhere.
    EXPECT_TRUE(foundation::isMainThread());
    EXPECT_DEATH(offMainThread(c.call), "check failed: ::foundation::isMainThread\\(\\)");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CheckDeathTest,
    ::testing::Values(
        MainThreadCase{"run_loop_schedule", [] { foundation::RunLoop::main().schedule(1.0, [] {}); }},
        MainThreadCase{"run_loop_cancel", [] { foundation::RunLoop::main().cancel(1); }},
        MainThreadCase{"view_add_subview", [] { ui::View().addSubview(std::make_shared<ui::View>()); }},
        MainThreadCase{"notification_post",
                       [] { foundation::NotificationCenter::defaultCenter().post("name", nullptr); }},
        MainThreadCase{"keyed_perform_request", [] { foundation::cancelPreviousPerformRequestsWithTarget(nullptr); }},
        MainThreadCase{"player_create", [] { media::Player::create(); }},
        MainThreadCase{"download_operation_make",
                       [] { net::DownloadOperation::make({"http://127.0.0.1/video.mp4"}, "video.mp4"); }},
        MainThreadCase{"keychain", [] { services::Keychain::shared(); }},
        MainThreadCase{"url_opener", [] { services::URLOpener::shared().openURL("https://example.com"); }}),
    [](const ::testing::TestParamInfo<MainThreadCase>& info) { return std::string(info.param.what); });

// A table of three rows in one section, laid out; `rows` is what its data source answers.
struct ThreeRows : ui::TableViewDataSource {
    // Tests change this after the layout, so the source's answer can differ from the three rows
    // the table was laid out with.
    std::int64_t rows = 3;
    std::int64_t numberOfRowsInSection(ui::TableView&, std::int64_t) override { return rows; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return std::make_shared<ui::TableViewCell>();
    }
};

// Lays the table out before handing it over, so that it has already asked for its rows when the
// call under test begins. Source and table are held here until the call returns. The cases call
// this inside the death statement, so the table is built in the child process that is to abort.
void onTable(const std::function<void(ui::TableView&, ThreeRows&)>& use) {
    auto source = std::make_shared<ThreeRows>();
    auto table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 320, 480});
    table->setDataSource(source);
    table->layoutIfNeeded();
    use(*table, *source);
}

// One call that breaks an entry's precondition, with the condition expected in the message. That
// text is a regular expression, so parentheses, dots and asterisks taken from the code are
// escaped.
struct PreconditionCase {
    const char* what;
    const char* failed;  // the condition the failure names, as a pattern
    std::function<void()> call;
};

class PreconditionDeathTest : public ::testing::TestWithParam<PreconditionCase> {
protected:
    void SetUp() override {
#ifndef VELLORA_CHECKS
        GTEST_SKIP() << "this build has no checks";
#endif
        // Set here as well, since this suite does not share the set-up of the one above.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// The case's pattern is appended to the fixed prefix, so an abort by a different check fails the
// test even though the process died.
TEST_P(PreconditionDeathTest, AnEntryHandedWhatItsHeaderRulesOutAborts) {
    const auto& c = GetParam();
    EXPECT_DEATH(c.call(), std::string("check failed: ") + c.failed);
}

// Some patterns stop in the middle of the condition, such as the two for deleted and inserted
// rows, and so leave the remaining arguments of the check open.
INSTANTIATE_TEST_SUITE_P(
    Entries, PreconditionDeathTest,
    ::testing::Values(
        PreconditionCase{"table_cell_of_a_missing_section", "validRow\\(ip\\)",
                         [] { onTable([](ui::TableView& t, ThreeRows&) {
                                  // Sections count from 0 and the table has one, so section 1 is
                                  // the first that is missing.
                                  t.cellForRowAtIndexPath({1, 0});
                              }); }},
        PreconditionCase{"table_scroll_past_the_last_row", "validRow\\(ip\\)",
                         [] {
                             onTable([](ui::TableView& t, ThreeRows&) {
                                 // The rows are 0, 1 and 2, so row 3 is the nearest one past the
                                 // end.
                                 t.scrollToRowAtIndexPath({0, 3}, ui::TableViewScrollPosition::Top, false);
                             });
                         }},
        PreconditionCase{
            "table_select_a_negative_row", "validRow\\(\\*ip\\)",
            [] { onTable([](ui::TableView& t, ThreeRows&) {
                     // The section exists and only the row is wrong, which shows that the check
                     // has a lower bound too.
                     t.selectRowAtIndexPath(ui::IndexPath{0, -1}, false);
                 }); }},
        PreconditionCase{"table_rows_of_a_missing_section", "validSection\\(section\\)",
                         [] { onTable([](ui::TableView& t, ThreeRows&) { t.numberOfRowsInSection(1); }); }},
        PreconditionCase{"table_delete_a_row_it_never_had", "rowsWithin\\(u\\.deletedRows",
                         [] {
                             onTable([](ui::TableView& t, ThreeRows& rows) {
                                 // Two rows is the right count after deleting one of three, so the
                                 // only thing wrong is the index 5, which the table never had.
                                 rows.rows = 2;
                                 t.deleteRowsAtIndexPaths({{0, 5}});
                             });
                         }},
        PreconditionCase{"table_insert_past_the_new_end", "rowsWithin\\(u\\.insertedRows",
                         [] {
                             onTable([](ui::TableView& t, ThreeRows& rows) {
                                 // Four rows fits one insertion into three. The new rows are 0 to
                                 // 3, so index 7 lies past the new end while the count itself
                                 // agrees.
                                 rows.rows = 4;
                                 t.insertRowsAtIndexPaths({{0, 7}});
                             });
                         }},
        PreconditionCase{"defaults_registered_from_an_array", "dict\\.is_object\\(\\)",
                         [] {
                             foundation::UserDefaults defaults(std::filesystem::temp_directory_path() /
                                                               "check-test-defaults.json");
                             // An array is valid JSON but has no keys to register defaults under,
                             // so the entry's check for an object has to stop it.
                             defaults.registerDefaults(foundation::Json::array({1, 2}));
                         }}),
    [](const ::testing::TestParamInfo<PreconditionCase>& info) { return std::string(info.param.what); });

// The pattern leaves the line number open as digits, so the test survives edits that move the
// check, while the file name and the condition's text must match.
TEST(CheckTest, AFailedCheckNamesItsConditionFileAndLine) {
#ifndef VELLORA_CHECKS
    GTEST_SKIP() << "this build has no checks";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The attribute keeps the compiler quiet about a variable that may be named only inside
    // checks.
    [[maybe_unused]] const int answer = 41;
    EXPECT_DEATH(VELLORA_CHECK(answer == 42), "CheckTest\\.cpp:[0-9]+: check failed: answer == 42");
    // A check that holds lets the test carry on to its end.
    VELLORA_CHECK(answer == 41);
}

// A helper that only a check calls compiles without a warning under either compiler, with the
// checks compiled in and out (clang calls a function used in no evaluated expression unneeded).
class CheckCompileTest : public testsupport::ScratchTreeTest {};

TEST_F(CheckCompileTest, AHelperOnlyACheckCallsIsNoUnusedFunction) {
    // The helper sits in an unnamed namespace, so the compiler can see that nothing outside the
    // file calls it and would warn if the check did not count as a use.
    plant({{"helper.cpp",
            "#include \"platform/foundation/Check.h\"\n"
            "namespace {\n"
            "bool positive(int x) { return x > 0; }\n"
            "}  // namespace\n"
            "void take(int x) { VELLORA_CHECK(positive(x)); }\n"}});
    for (const char* compiler : {"g++", "clang++"}) {
        // A compiler that the shell cannot find is passed over, so with neither installed the test
        // passes without compiling anything.
        if (std::system(("command -v " + std::string(compiler) + " >/dev/null 2>&1").c_str()) != 0) continue;
        // The second flag leaves the macro undefined, which covers the build where the check is
        // compiled out.
        for (const char* checks : {"-DVELLORA_CHECKS", "-UVELLORA_CHECKS"}) {
            std::string output;
            // Warnings become errors, so an unused-function warning shows as a non-zero exit, and
            // the syntax-only run writes no object file. The quoted include is looked up from the
            // source root.
            EXPECT_EQ(run(std::string(compiler) + " -std=c++20 -fsyntax-only -Wall -Wextra -Werror " + checks +
                              " -iquote " VELLORA_SOURCE_DIR " " + (root_ / "helper.cpp").string(),
                          output),
                      0)
                << compiler << " " << checks << ":\n"
                << output;
        }
    }
}

}  // namespace check_test
