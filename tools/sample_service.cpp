// The sample service: serves reply files from a folder by request path, for the demo.
//   vellora-sample-service ROOT
// A POST to "/system/app_launch.aspx" answers ROOT/system/app_launch.aspx.json as text/html;
// a path without a file answers 404. Prints "listening on <address>" once ready, then runs until
// it is signalled.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/FakeService.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: %s ROOT\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::weakly_canonical(argv[1]);
    testsupport::FakeService service;
    service.setDefaultScript([root](const testsupport::RecordedRequest& request) {
        testsupport::FakeReply reply{404, "", "", 0};
        // Only plain relative paths inside the root are served.
        const fs::path rel = fs::path(request.path).relative_path();
        for (const auto& part : rel)
            if (part == ".." || part == ".") return reply;
        std::ifstream in(root / (rel.string() + ".json"), std::ios::binary);
        if (!in) return reply;
        std::ostringstream body;
        body << in.rdbuf();
        return testsupport::FakeReply{200, "text/html", body.str(), 0};
    });
    std::printf("listening on %s\n", service.baseAddress().c_str());
    std::fflush(stdout);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    int sig = 0;
    sigwait(&set, &sig);
    return 0;
}
