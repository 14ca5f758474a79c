// The download queue against a files' server of the test's own, through the application binary:
// a server that refuses every connection for a long while, and one that sends its files in chunks
// without a length.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/BinaryFixture.h"
#include "tests/app/DownloadsAgreement.h"
#include "tests/app/UnitService.h"
#include "tests/harness/FaultServer.h"
#include "tests/harness/RecordedRequest.h"

namespace queue_server_test {

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;
using testsupport::FaultServer;
using unit_service::videoId;

constexpr int kVideos = 4;

class QueueServerTest : public app_binary::BinaryTest {
protected:
    void SetUp() override {
        BinaryTest::SetUp();
        out = dir / "app.out";
        video = readFile(app_binary::sourceDir() / "resources" / "sample-service" / "media" / "sample.mov");
        ASSERT_FALSE(video.empty());
    }

    // Starts the application against the unit's service on `script`, or, without one, on the
    // commands written to the FIFO `input`; its output goes to `out`.
    std::unique_ptr<Child> start(const std::string& script, const std::string& files, const fs::path& input = {}) {
        const std::string address = unit_service::start(dir, files, kVideos, video.size(), service);
        EXPECT_FALSE(address.empty());
        std::vector<std::string> args{app.string(), clock};
        if (input.empty()) {
            std::ofstream(dir / "script.txt") << script;
            args.insert(args.end(), {"--script", (dir / "script.txt").string()});
        }
        return std::make_unique<Child>(
            args, std::vector<std::string>{"VELLORA_SERVICE=" + address, "VELLORA_HOME=" + (dir / "home").string()},
            out, input.empty() ? fs::path("/dev/null") : input);
    }

    // Waits until the output holds `mark`, at most `seconds`.
    bool awaitOutput(const std::string& mark, double seconds) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (readFile(out).find(mark) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Every video of the unit stored byte for byte, and nothing left queued, as the listing after
    // `mark` says.
    void expectAllStored(const std::string& mark) const {
        const std::string all = readFile(out);
        const auto at = all.find(mark);
        ASSERT_NE(at, std::string::npos) << all;
        const std::string listing = all.substr(at);
        EXPECT_TRUE(downloads_agreement::queuedVideos(listing.substr(listing.find("\nqueue: ") + 1)).empty())
            << listing;
        EXPECT_NE(listing.find("finished: " + std::to_string(kVideos) + "\n"), std::string::npos) << all;
        const fs::path folder = dir / "home" / "Documents" / "DownloadFolder";
        for (int k = 1; k <= kVideos; ++k)
            EXPECT_TRUE(readFile(folder / (videoId(k) + ".mov")) == video) << videoId(k) << " stored byte for byte";
    }

    std::string video;
    fs::path out;
};

// A server that refuses every connection for fifteen minutes of the application's clock (idle
// time skipped: a few real seconds) holds the queue: nothing spends its tries or stands paused,
// and within 40 s of the server's return every video is stored, with no tap.
TEST_F(QueueServerTest, AServerAwayForMinutesHoldsTheQueueAndItsReturnStoresEveryVideoWithoutATap) {
    int port = 0;
    {
        FaultServer probe([](std::size_t, const testsupport::RecordedRequest&) { return FaultServer::Reply{}; });
        port = probe.port();
    }  // gone: its port refuses connections
    const std::string files = "http://127.0.0.1:" + std::to_string(port) + "/";
    // The commands come through a FIFO: the second half only once the server is back.
    const fs::path input = dir / "commands";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    // Held open both ways, so that the application's open does not wait for a writer.
    const int commands = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(commands, 0);
    auto send = [commands](const std::string& lines) {
        ASSERT_EQ(::write(commands, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    };
    auto child = start("", files, input);
    send(std::string(unit_service::kQueueTheUnit) + "open downloading\nwait 900\ndownloads\necho the server is back\n");
    ASSERT_TRUE(awaitOutput("the server is back\n", 300)) << readFile(out);
    {
        const std::string away = readFile(out);
        const auto queued = downloads_agreement::queuedVideos(away.substr(away.rfind("\nqueue: ") + 1));
        ASSERT_EQ(queued.size(), static_cast<std::size_t>(kVideos)) << away;
        for (const auto& q : queued) EXPECT_NE(q.state, "paused") << q.id << " after fifteen minutes away";
    }
    FaultServer server(
        [this](std::size_t, const testsupport::RecordedRequest& request) {
            std::string body;
            const std::string head = unit_service::fileHead(video, request, body);
            return FaultServer::Reply{head + body};
        },
        port);
    send("wait 40\necho forty seconds on\ndownloads\nawait downloads 300\necho done\n");
    EXPECT_TRUE(awaitOutput("done\n", 600));
    send("quit\n");  // read at once: it leaves even during a wait
    EXPECT_EQ(child->wait(60), 0);
    ::close(commands);
    expectAllStored("forty seconds on\n");
    EXPECT_EQ(readFile(out).find("error:"), std::string::npos) << readFile(out);
}

// Files sent in chunks without a length are stored as the bytes that came, once the last chunk
// ended them.
TEST_F(QueueServerTest, FilesSentInChunksWithoutALengthAreStoredByteForByte) {
    FaultServer server([this](std::size_t, const testsupport::RecordedRequest&) {
        std::string body;
        for (std::size_t from = 0, size = 700; from < video.size(); from += size, size *= 2) {
            const std::string piece = video.substr(from, size);
            char line[32];
            std::snprintf(line, sizeof line, "%zx\r\n", piece.size());
            body += line + piece + "\r\n";
        }
        return FaultServer::Reply{
            FaultServer::head(200, {{"Content-Type", "video/quicktime"}, {"Transfer-Encoding", "chunked"}}) + body +
            "0\r\n\r\n"};
    });
    auto child = start(std::string(unit_service::kQueueTheUnit) +
                           "open downloading\nawait downloads 300\necho stored\ndownloads\nquit\n",
                       server.address());
    EXPECT_EQ(child->wait(600), 0);
    expectAllStored("stored\n");
    for (const auto& request : server.requests()) EXPECT_FALSE(request.hasHeader("Range")) << request.path;
}

}  // namespace queue_server_test
