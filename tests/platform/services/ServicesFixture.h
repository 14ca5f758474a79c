/*
 * Gives the service tests a shared base class and small file helpers for permissions and contents.
 * The base class adds a check that searches the captured log lines for texts that must not appear
 * there.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/TestEnv.h"

namespace services_fixture {

inline unsigned modeOf(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // The mask drops the file type bits, so a regular file of mode 0100600 gives 0600.
    return st.st_mode & 0777;
}

inline std::string readAll(const std::filesystem::path& p) {
    // A file that cannot be opened reads as empty text, with no failure of its own.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

class ServicesTest : public testsupport::VelloraTest {
protected:
    void expectNoLogLineContains(const std::vector<std::string>& secrets) {
        for (const auto& line : logLines()) {
            for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
};

}  // namespace services_fixture
