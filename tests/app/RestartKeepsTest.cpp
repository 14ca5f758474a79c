// A start of the application on the home the last one left keeps what it stored: the signed-in
// user, the download queue (a transfer cut by the quit waits to go on) and the downloaded videos,
// the search history and the settings, as `stored` tells them before the quit and after the start.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/app/BinaryFixture.h"

namespace restart_keeps_test {

// The lines `stored` printed in `out`.
std::string storedLines(const std::string& out) {
    std::istringstream in(out);
    std::string lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("stored ", 0) == 0) lines += line + "\n";
    return lines;
}

class RestartKeepsTest : public app_binary::BinaryTest {};

TEST_F(RestartKeepsTest, WhatOneProcessStoredTheNextStartHas) {
    // The video's transfer paced slowly enough to be under way at the quit and after the start.
    const std::string address = startService(256);
    ASSERT_FALSE(address.empty());
    int status = 0;
    const std::string first = runScript(
        "wait 4\ndrag -400 0\nwait 0.5\ntab 2\ntap 点击登录\ntap 邮箱\ntype student@example.com\ntap 密码\n"
        "type secret1\ntap 登录\nwait 1\ntab 0\nwait 0.5\ntap [btn_search]\nwait 0.4\ntap "
        "搜索一个课题、单元、知识点\ntype 燃烧\nreturn\nwait 1\ncache 1001\n"
        "wait 1\nstored\nquit\n",
        address, &status);
    ASSERT_EQ(status, 0) << first;
    const std::string before = storedLines(first);
    EXPECT_NE(before.find("stored user: 20001\n"), std::string::npos) << first;
    EXPECT_NE(before.find("stored queue: 1001\n"), std::string::npos) << first;
    EXPECT_NE(before.find("stored searches: \"燃烧\"\n"), std::string::npos) << first;

    const std::string second = runScript("wait 4\nstored\nquit\n", address, &status);
    ASSERT_EQ(status, 0) << second;
    EXPECT_EQ(storedLines(second), before) << second;
}

}  // namespace restart_keeps_test
