// ./setup's filters of what apt-get and the build print (tools/setup/*.awk), run by awk on the
// output they read in a log (not a terminal): the lines they keep for the log.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/ChildProcess.h"
#include "tests/harness/ScratchTree.h"

namespace setup_filter_test {

// Runs ./setup's output filters on made-up tool output and compares the lines they print with the
// expected ones. The awk tests write their input into the scratch tree, run a script over it
// through one shared helper, and pick out the progress lines to compare. The last test works
// differently: it starts the watcher script as a real process beside a sleeping one, polls its
// output file, then ends the sleeper and expects the watcher to exit too.
class SetupFilterTest : public testsupport::ScratchTreeTest {
protected:
    // The lines the filter prints of `input`, read as from a log.
    std::vector<std::string> filter(const std::string& script, const std::string& input) {
        // The input goes through a file in the scratch tree, so its quotes, brackets and newlines
        // never meet the shell's command line.
        plant({{"input.txt", input}});
        std::string output;
        const int status = run("awk -v live=0 -f " + std::string(VELLORA_SOURCE_DIR) + "/tools/setup/" + script + " " +
                                   (root_ / "input.txt").string(),
                               output);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one. A failed run still hands its lines to the caller.
        EXPECT_EQ(status, 0) << output;
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// The expected total is the sum of the summary's upgraded, newly installed and reinstalled
// packages, so 42 + 175 gives 217. A count is due at each 25th package and at the last one, hence
// 200 and then 217.
TEST_F(SetupFilterTest, AptCountsEveryPackageItSetsUpAgainstTheSummarysTotal) {
    struct Case {
        const char* summary;
        int setUp;
        std::vector<std::string> counts;
    };
    const Case cases[] = {
        {"0 upgraded, 30 newly installed, 0 to remove and 0 not upgraded.", 30, {"set up 25 of 30", "set up 30 of 30"}},
        // The upgraded packages are set up too.
        {"42 upgraded, 175 newly installed, 0 to remove and 3 not upgraded.",
         217,
         {"set up 25 of 217", "set up 50 of 217", "set up 75 of 217", "set up 100 of 217", "set up 125 of 217",
          "set up 150 of 217", "set up 175 of 217", "set up 200 of 217", "set up 217 of 217"}},
        {"1 upgraded, 2 newly installed, 1 reinstalled, 0 to remove and 0 not upgraded.", 4, {"set up 4 of 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        std::string input = "Reading package lists...\n" + std::string(c.summary) + "\nNeed to get 3 MB of archives.\n";
        for (int i = 1; i <= c.setUp; ++i) input += "Setting up p" + std::to_string(i) + " (1.0-1) ...\n";
        std::vector<std::string> counts;
        // Cuts the count out of the line: "setup: " is 7 characters, and the text ends before "
        // packages", which leaves "set up 25 of 30".
        for (const std::string& line : filter("apt-progress.awk", input))
            if (line.rfind("setup: set up ", 0) == 0) counts.push_back(line.substr(7, line.find(" packages") - 7));
        EXPECT_EQ(counts, c.counts);
    }
}

// The build tool's lines as ./setup has it print them: "[STEP/TOTAL SECONDSs] what".
std::string buildLines(int total, double secondsPerStep, const std::string& what = "Building CXX object x.o") {
    std::string lines;
    for (int step = 1; step <= total; ++step) {
        char status[64];
        // The time is the total since the build began, not the step's own: at 5 s a step, step 7
        // reads "[7/100 35.000s] ".
        std::snprintf(status, sizeof status, "[%d/%d %.3fs] ", step, total, step * secondsPerStep);
        lines += status + what + "\n";
    }
    return lines;
}

TEST_F(SetupFilterTest, TheBuildShowsItsFirstStepEachTenthAndAStepAtLeastEvery30Seconds) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<int> printed;  // the steps of the real build shown, of 100
    };
    const std::vector<int> tenths = {1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // At 0.5 s a step a tenth takes 5 s, so the 30 s rule never adds a line. At 5 s a step, 30 s
    // are six steps: step 1 is followed by 7, the tenth at 10 is shown as well, and the wait
    // counts anew from there, giving 16.
    const Case cases[] = {
        {"a quick build", buildLines(100, 0.5), tenths},
        {"a slow build: 50 s a tenth", buildLines(100, 5.0), {1,  7,  10, 16, 20, 26, 30, 36, 40, 46, 50,
                                                              56, 60, 66, 70, 76, 80, 86, 90, 96, 100}},
        // The tool re-checks the build's files in three steps of its own, then counts the build anew.
        {"after the re-check",
         "[0/2 0.000s] Re-checking globbed directories...\n" + buildLines(3, 0.2, "Re-running CMake...") +
             buildLines(100, 0.5),
         tenths},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> printed;
        // Only lines ending in "/100" count, which leaves out the re-check's steps of 2 and 3. The
        // size test keeps size() - 4 from wrapping round on a shorter line, and stoi stops at the
        // slash.
        for (const std::string& line : filter("build-progress.awk", c.input))
            if (line.size() > 4 && line.compare(line.size() - 4, 4, "/100") == 0)
                printed.push_back(std::stoi(line.substr(std::string("setup: building ").size())));
        EXPECT_EQ(printed, c.printed);
    }
}

TEST_F(SetupFilterTest, TheCompilersMessagesPassAsTheyCome) {
    const std::string warning = "x.cpp:3:5: warning: unused variable 'a' [-Wunused-variable]";
    const std::vector<std::string> lines =
        filter("build-progress.awk", "[1/2 0.100s] Building CXX object x.o\n" + warning + "\n    3 |   int a;\n" +
                                         "[2/2 0.300s] Linking CXX executable x\n");
    // The whole output is compared, so order and the source line's leading spaces matter too.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"setup: building 1/2", warning, "    3 |   int a;", "setup: building 2/2"}));
}

// A compile that runs long: the watcher repeats the filter's last line once it is SECONDS old, again
// SECONDS later, and stops with the process it watches.
TEST_F(SetupFilterTest, TheWatcherRepeatsTheLastLineWhileAStepRunsLongAndEndsWithItsParent) {
    const auto stamp = root_ / "line";
    plant({{"line", "setup: building 3/9\n"}});
    // The sleeper stands in for the process the watcher follows; its 600 s outlast both of the
    // test's waits.
    const pid_t parent = child_process::spawn({"/bin/sleep", "600"}, {}, root_ / "sleep.out");
    const pid_t watcher = child_process::spawn({std::string(VELLORA_SOURCE_DIR) + "/tools/setup/progress-watch.sh",
                                                stamp.string(), "1", std::to_string(parent)},
                                               {}, root_ / "watch.out");
    ASSERT_GT(parent, 0);
    ASSERT_GT(watcher, 0);
    // Reads the whole output file again at each call, as the watcher is still adding to it.
    const auto shown = [&] {
        std::vector<std::string> lines;
        std::istringstream in(child_process::readFile(root_ / "watch.out"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    // Expected within about 3 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shown().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<std::string> lines = shown();
    // Two lines are needed to show that the watcher repeats itself; one would only prove the first
    // notice.
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("setup: building 3/9 (no step has ended for ", 0), 0u) << line;

    kill(parent, SIGTERM);
    // Until it is reaped, a killed child stays a zombie and keeps its pid, so a check of that pid
    // could still find it.
    waitpid(parent, nullptr, 0);
    // With -1, WIFEXITED is false, so a watcher that never ends within the 30 s fails the check
    // below.
    int status = -1;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         waitpid(watcher, &status, WNOHANG) != watcher && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // EXPECT lets the test go on to the cleanup below when this fails.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "still watching";
    if (!WIFEXITED(status)) {
        kill(watcher, SIGKILL);
        waitpid(watcher, nullptr, 0);
    }
}

}  // namespace setup_filter_test
