// ./setup's filters of what apt-get and the build print (tools/setup/*.awk), run by awk on the
// output they read in a log (not a terminal): the lines they keep for the log.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/ScratchTree.h"

namespace setup_filter_test {

class SetupFilterTest : public testsupport::ScratchTreeTest {
protected:
    // The lines the filter prints of `input`, read as from a log.
    std::vector<std::string> filter(const std::string& script, const std::string& input,
                                     const std::string& variables = "") {
        plant({{"input.txt", input}});
        std::string output;
        const int status = run("awk -v live=0 " + variables + " -f " + std::string(VELLORA_SOURCE_DIR) +
                                   "/tools/setup/" + script + " " + (root_ / "input.txt").string(),
                               output);
        EXPECT_EQ(status, 0) << output;
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(SetupFilterTest, AptCountsEveryPackageItSetsUpAgainstTheSummarysTotal) {
    struct Case {
        const char* summary;
        int setUp;
        std::vector<std::string> counts;
    };
    const Case cases[] = {
        {"0 upgraded, 30 newly installed, 0 to remove and 0 not upgraded.", 30,
         {"set up 25 of 30", "set up 30 of 30"}},
        // The upgraded packages are set up too.
        {"42 upgraded, 175 newly installed, 0 to remove and 3 not upgraded.", 217,
         {"set up 25 of 217", "set up 50 of 217", "set up 75 of 217", "set up 100 of 217", "set up 125 of 217",
          "set up 150 of 217", "set up 175 of 217", "set up 200 of 217", "set up 217 of 217"}},
        {"1 upgraded, 2 newly installed, 1 reinstalled, 0 to remove and 0 not upgraded.", 4, {"set up 4 of 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        std::string input = "Reading package lists...\n" + std::string(c.summary) + "\nNeed to get 3 MB of archives.\n";
        for (int i = 1; i <= c.setUp; ++i) input += "Setting up p" + std::to_string(i) + " (1.0-1) ...\n";
        std::vector<std::string> counts;
        for (const std::string& line : filter("apt-progress.awk", input))
            if (line.rfind("setup: set up ", 0) == 0) counts.push_back(line.substr(7, line.find(" packages") - 7));
        EXPECT_EQ(counts, c.counts);
    }
}

}  // namespace setup_filter_test
