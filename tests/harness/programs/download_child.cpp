// Downloads one file with DownloadOperation on the real clock and exits: 0 on success, 1 on
// failure. The kill test runs it and ends it with SIGKILL part way.
//   vellora-download-child HOME URL TARGET
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/DownloadOperation.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s HOME URL TARGET\n", argv[0]);
        return 2;
    }
    foundation::Sandbox::setHome(argv[1]);
    auto& loop = foundation::RunLoop::main();
    loop.useRealClock();
    int status = 1;
    auto op = net::DownloadOperation::make({argv[2]}, argv[3]);
    op->setCompletion([&](net::DownloadOperation&) { status = 0, loop.stop(); },
                      [&](net::DownloadOperation&, const foundation::Error& error) {
                          std::fprintf(stderr, "%s\n", error.message.c_str());
                          loop.stop();
                      });
    op->start();
    loop.run();
    std::fflush(nullptr);
    std::_Exit(status);
}
