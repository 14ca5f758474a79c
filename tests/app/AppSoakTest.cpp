// The download queue under a long run of trouble: the application binary against a copy of the
// sample service with a unit of thirty videos whose files come from the test's own server. The
// server answers at random (a fixed seed) with server errors, stalls, cut and reset connections;
// the scripts flap the network, go to the background and back and scroll the downloading screen;
// the process is killed part way and started again, in the middle of a transfer (the files are a
// few megabytes each, served in pieces a little apart). At the end every video the server can serve
// is stored byte for byte without a tap, each other one stands paused with its reason, and the
// downloads agree with the screen and with the files on disk.
// A longer run: VELLORA_SOAK_ROUNDS=20 build/app_tests --gtest_filter='AppSoakTest.*'
// (VELLORA_SOAK_SEED picks another draw).
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/BinaryFixture.h"
#include "tests/app/DownloadsAgreement.h"
#include "tests/app/UnitService.h"
#include "tests/harness/FakeService.h"
#include "tests/harness/FaultServer.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/RecordedRequest.h"

namespace app_soak_test {

namespace fs = std::filesystem;
using app_binary::Child;
using app_binary::readFile;
using testsupport::FaultServer;

constexpr int kVideos = 30;
// Each video a playable file of a few megabytes, served in pieces a little apart.
constexpr std::size_t kVideoSize = 2 << 20;
constexpr std::size_t kPieces = 6;
constexpr double kPieceWait = 0.04;
// The last three the server never serves: a missing file, a page, bytes that are no video.
constexpr int kMissing = 28;
constexpr int kPage = 29;
constexpr int kNoVideo = 30;

using unit_service::titleOf;
using unit_service::videoId;

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value && *value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

// The files' server: each request of a servable video draws a fault at random, never two in a
// row for one video (a video fails once, then is served), so every servable video can end.
class Files {
public:
    // `pieceWait`: the seconds between the pieces of a served file.
    Files(std::string video, unsigned seed, double pieceWait)
        : video_(std::move(video)), pieceWait_(pieceWait), random_(seed) {}

    FaultServer::Reply reply(const testsupport::RecordedRequest& request) {
        const int k = unit_service::videoOf(request, kVideos);
        if (k == 0 || k == kMissing) return {FaultServer::head(404, {{"Content-Length", "0"}})};
        if (k == kPage) {
            const std::string page = "<html><body>Service unavailable</body></html>\n";
            return {FaultServer::head(
                        200, {{"Content-Type", "text/html"}, {"Content-Length", std::to_string(page.size())}}) +
                    page};
        }
        std::string body;
        const std::string head = unit_service::fileHead(k == kNoVideo ? noise() : video_, request, body);
        if (body.empty()) return {head};
        int fault = 0;
        {
            std::lock_guard<std::mutex> hold(lock_);
            fault = failedLast_[k] ? 0 : static_cast<int>(random_() % 8);
            if (fault == 5) fault = 4;  // a stall twice as often as each failure
            failedLast_[k] = fault >= 1 && fault <= 3;
            if (fault >= 1 && fault <= 4) ++faults_[fault];
        }
        const std::size_t half = body.size() / 2;
        switch (fault) {
        case 1: return {FaultServer::head(500, {{"Content-Length", "0"}})};
        case 2: return {head + body.substr(0, half), FaultServer::Reply::End::Reset};
        case 3: return {head + body.substr(0, half), FaultServer::Reply::End::Close};  // cut short
        case 4: return {head + body.substr(0, half), FaultServer::Reply::End::Close, {{1.5, body.substr(half)}}};
        default: {
            // Throttled, in pieces a little apart: a kill or a flap comes in the middle of a transfer.
            const std::size_t piece = (body.size() + kPieces - 1) / kPieces;
            FaultServer::Reply whole{head + body.substr(0, piece), FaultServer::Reply::End::Close};
            for (std::size_t from = piece; from < body.size(); from += piece)
                whole.later.push_back({pieceWait_, body.substr(from, piece)});
            return whole;
        }
        }
    }

    // How many replies of each fault went out: 1 a server error, 2 a reset, 3 a cut, 4 a stall.
    std::map<int, int> faults() {
        std::lock_guard<std::mutex> hold(lock_);
        return faults_;
    }

private:
    const std::string& noise() {
        if (noise_.empty())
            for (std::size_t i = 0; i < video_.size(); ++i) noise_ += static_cast<char>((i * 7919 + 13) & 0xff);
        return noise_;
    }

    std::string video_;
    double pieceWait_;
    std::string noise_;
    std::mutex lock_;
    std::mt19937 random_;
    std::map<int, bool> failedLast_;
    std::map<int, int> faults_;
};

class AppSoakTest : public app_binary::BinaryTest {
protected:
    // A copy of the sample service with the unit "soak" of thirty videos, each one's address naming
    // its file on `files`.
    std::string startSoakService(const std::string& files, std::size_t size) {
        return unit_service::start(dir, files, kVideos, size, service);
    }

    // Starts the application on `script`; its output goes to `out`.
    std::unique_ptr<Child> start(const std::string& script, const fs::path& out, const std::string& address) {
        const fs::path file = dir / (out.stem().string() + ".script");
        std::ofstream(file) << script;
        return std::make_unique<Child>(
            std::vector<std::string>{app.string(), "--script", file.string(), clock},
            std::vector<std::string>{"VELLORA_SERVICE=" + address, "VELLORA_HOME=" + (dir / "home").string()}, out);
    }

    // The bytes of the partial files of the transfers.
    std::uintmax_t partialBytes() const {
        std::uintmax_t bytes = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir / "home" / "Library" / "PartialDownloads", ec)) {
            const auto size = entry.path().extension() == ".partial" ? fs::file_size(entry.path(), ec) : 0;
            if (!ec) bytes += size;
        }
        return bytes;
    }

    // Waits until `out` holds `mark`, at most `seconds`.
    static bool awaitOutput(const fs::path& out, const std::string& mark, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (readFile(out).find(mark) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

TEST_F(AppSoakTest, EveryServableVideoEndsStoredByteForByteAndEveryOtherPausedWithItsReason) {
    const unsigned seed = fromEnvironment("VELLORA_SOAK_SEED", 7);
    const unsigned rounds = fromEnvironment("VELLORA_SOAK_ROUNDS", 3);
    std::string video = testsupport::paddedSampleVideoHead(kVideoSize);
    for (std::size_t i = video.size(); i < kVideoSize; ++i) video += static_cast<char>((i * 31 + 7) & 0xff);
    // A longer run serves more slowly, so that its later rounds too find transfers to cut.
    const double pieceWait = kPieceWait * (rounds <= 3 ? 1.0 : rounds / 2.0);
    Files files(video, seed, pieceWait);
    FaultServer server([&files](std::size_t, const testsupport::RecordedRequest& r) { return files.reply(r); });
    const std::string address = startSoakService(server.address(), video.size());
    ASSERT_FALSE(address.empty());
    std::mt19937 random(seed);
    unsigned cutTransfers = 0;

    // Each round a run of trouble, killed after a few seconds of it.
    const std::string trouble =
        "open downloading\ndrag 0 -400\nawait downloads 1\nnetwork none\nawait downloads 1\nnetwork wifi\n"
        "drag 0 400\nawait downloads 1\nbackground\nforeground\ndrag 0 -400\nawait downloads 2\nnetwork none\n"
        "network wifi\nawait downloads 300\n";
    for (unsigned round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string queue = round == 0 ? unit_service::kQueueTheUnit : "wait 4\n";
        const fs::path out = dir / ("round-" + std::to_string(round) + ".out");
        auto child = start(queue + "echo trouble\n" + trouble, out, address);
        ASSERT_TRUE(awaitOutput(out, "trouble\n", 120)) << readFile(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 + random() % 4000));
        // A transfer whose partial file grows right up to the kill is cut by it (its bytes are
        // written at least every two pieces).
        const std::uintmax_t before = partialBytes();
        std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.15, 3 * pieceWait)));
        const bool growing = partialBytes() != before;
        ::kill(child->pid, SIGKILL);
        EXPECT_NE(child->wait(60), -1);
        if (growing) ++cutTransfers;
    }
    RecordProperty("transfers_cut_by_a_kill", cutTransfers);
    std::printf("soak: %u of %u kills cut a transfer\n", cutTransfers, rounds);

    // The last start: the queue goes on by itself to its end.
    const fs::path out = dir / "last.out";
    auto child =
        start("wait 4\nopen downloading\nawait downloads 300\nwait 0.5\nscreen\ndownloads\nquit\n", out, address);
    EXPECT_EQ(child->wait(600), 0);
    const std::string last = readFile(out);
    EXPECT_EQ(last.find("error:"), std::string::npos) << last;
    EXPECT_EQ(downloads_agreement::expectAgreement(last), 1) << last;

    const fs::path folder = dir / "home" / "Documents" / "DownloadFolder";
    for (int k = 1; k < kMissing; ++k) {
        SCOPED_TRACE(videoId(k));
        EXPECT_TRUE(readFile(folder / (videoId(k) + ".mov")) == video) << "stored byte for byte";
    }
    for (int k = kMissing; k <= kVideos; ++k) EXPECT_FALSE(fs::exists(folder / (videoId(k) + ".mov"))) << k;
    const auto queued = downloads_agreement::queuedVideos(last.substr(last.rfind("\nqueue: ") + 1));
    ASSERT_EQ(queued.size(), 3u) << last;
    for (const auto& q : queued) EXPECT_EQ(q.state, "paused") << q.id;
    const auto screen = last.substr(last.rfind("screen: DownloadingViewController"));
    for (const auto& [k, reason] : std::vector<std::pair<int, std::string>>{
             {kMissing, "地址无效"}, {kPage, "文件无效"}, {kNoVideo, "文件无效"}}) {
        const auto row = screen.find("\"" + titleOf(k) + "\"");
        ASSERT_NE(row, std::string::npos) << screen;
        EXPECT_NE(screen.substr(row, screen.find('\n', row) - row).find(reason), std::string::npos) << screen;
    }
    for (int fault = 1; fault <= 4; ++fault) EXPECT_GT(files.faults()[fault], 0) << "fault " << fault;
    // The downloads list each stored video with its whole file.
    const auto finished = last.find("finished: " + std::to_string(kMissing - 1) + "\n");
    ASSERT_NE(finished, std::string::npos) << last;
    std::istringstream rows(last.substr(finished));
    std::string line;
    std::getline(rows, line);
    for (int k = 1; k < kMissing && std::getline(rows, line); ++k)
        EXPECT_TRUE(line.ends_with(" " + std::to_string(kVideoSize) + " bytes")) << line;
}

}  // namespace app_soak_test
