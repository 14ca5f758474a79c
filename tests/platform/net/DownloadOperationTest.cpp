/*
 * Downloads files over real sockets from local servers, some honest and some scripted to
 * misbehave, and checks the stored file, the partial file beside it, the reported result and the
 * requests sent. A test makes an operation whose handlers fill an Outcome, starts it, and turns
 * the run loop until the Outcome shows an end. What links one transfer to the next is the partial
 * file, found from the target path alone, so a second operation for the same target takes up where
 * the first stopped. Request counts hold only after the recorded requests have been cleared, which
 * is why that comes just before the transfer being examined. Two tests kill a child process
 * mid-transfer to show that this state survives on disk.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include <thread>

#include "platform/foundation/Error.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/DownloadOperation.h"
#include "platform/net/HttpClient.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/FaultServer.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/harness/TestEnv.h"

// POSIX leaves this declaration to the program; posix_spawn below needs it to hand the child the
// same environment.
extern char** environ;

namespace download_operation_test {

using foundation::Error;
using net::DownloadOperation;
using testsupport::FaultServer;
using Reply = FaultServer::Reply;
using End = FaultServer::Reply::End;
namespace fs = std::filesystem;
using testsupport::FileRoute;
using testsupport::patternBytes;

// A file that cannot be opened reads as an empty string instead of throwing, so where absence
// itself matters the tests ask fs::exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // The partial folder may not exist before the first download, so parents are made first;
    // without them the stream would fail silently.
    fs::create_directories(path.parent_path());
    // The temporary stream truncates an older file and closes at the end of the statement, so the
    // bytes are readable by the next line.
    std::ofstream(path, std::ios::binary) << bytes;
}

// What one operation reported.
struct Outcome {
    // A count and not a flag, so that a success reported twice shows up.
    int successes = 0;
    // Kept in order of arrival; a second failure is added, not written over the first, so tests
    // can demand exactly one.
    std::vector<Error> failures;
    // In order: bytes since the previous report, bytes received by this request, bytes this
    // request expects, bytes of the file held, and length of the whole file. After a resume from 1
    // MiB of a 4 MiB file the third is 3 MiB, and the fourth is 1 MiB plus the second.
    std::vector<std::vector<std::int64_t>> progress;  // each report's five figures

    // Waits use this sum so that an unexpected failure ends the wait at once instead of letting it
    // run to its limit.
    int completions() const { return successes + static_cast<int>(failures.size()); }
};

// Gives the tests one client and the helpers that build and run operations. GoogleTest makes a
// fresh fixture for each test, so a client shut down in one test is not seen by the next.
class DownloadOperationTest : public testsupport::VelloraTest {
protected:
    // 204800 bytes: a quarter is 51200, a third rounds down to 68266 and a fifth is 40960, the cut
    // points used in the fault table.
    static constexpr std::size_t kSize = 200 * 1024;

    // Only composes the path. The folder is not created here, so a download has to make it unless
    // the test wrote there first.
    fs::path target(const std::string& name) const {
        return foundation::Sandbox::documents() / "DownloadFolder" / name;
    }

    // The handlers hold `out` by reference, so it must outlive the operation; tests declare the
    // Outcome first, which destroys it last. The default limit of an hour is far beyond the waits
    // used here, so only tests that pass a short one can see a timeout.
    std::shared_ptr<DownloadOperation> make(const std::string& url, const fs::path& target, Outcome& out,
                                            double timeout = 3600) {
        auto op = DownloadOperation::make({url, timeout}, target, client);
        op->setCompletion([&out](DownloadOperation&) { ++out.successes; },
                          [&out](DownloadOperation&, const Error& e) { out.failures.push_back(e); });
        op->setProgress(
            [&out](DownloadOperation&, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, std::int64_t e) {
                out.progress.push_back({a, b, c, d, e});
            });
        return op;
    }

    // Starts the operation and runs the loop until it reports.
    Outcome run(const std::string& url, const fs::path& target, double timeout = 3600) {
        // A transfer that does not end within 20 seconds still returns, with no completion
        // counted, so callers check the counts before they index the failures.
        Outcome out;
        auto op = make(url, target, out, timeout);
        op->start();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(runUntil([&] { return out.completions() > 0; }, 20.0));
        return out;
    }

    // Lets the worker and the loop settle for `seconds` of real time.
    static void settle(double seconds = 0.2) {
        // The condition is never true, so the loop turns for the full time; a late or repeated
        // report then has its chance to appear before the counts are checked.
        runUntil([] { return false; }, seconds);
    }

    // Shared by the operations of one test, so shutting it down ends a running transfer and also
    // decides the fate of one started later.
    net::HttpClient client;
};

// Joins the two as they are, so `path` brings its own leading slash.
std::string fileUrl(testsupport::FakeService& service, const std::string& path) { return service.baseAddress() + path; }

// Each case runs one transfer, checks the result and what the partial file holds, and where the
// case says so runs a second transfer to the same target from the honest route. That second run
// proves that what the fault left behind does no harm.
TEST_F(DownloadOperationTest, FaultsFailWithoutHarmAndResumesComplete) {
    const std::size_t N = kSize;
    service().setFile("/file", {N});
    // The last value turns range support off, so a request for a range is answered with the whole
    // file.
    service().setFile("/norange", {N, 0, false});
    const std::string whole = patternBytes(0, N);
    // Serves both as the destination of the redirect case and as the source of the transfers that
    // follow a fault.
    const std::string fileAddress = fileUrl(service(), "/file");

    // What must remain after the first run: no file, exactly the bytes planted, or some correct
    // leading piece shorter than the whole.
    enum class Partial { Absent, Unchanged, Prefix };
    struct Case {
        std::string name;
        std::string partialBefore;  // bytes in the partial file before the start
        std::function<Reply(std::size_t, const testsupport::RecordedRequest&)> fault;  // none: the file routes
        std::string path;                                                              // file route when no fault
        double timeout;
        // A code of 0 compares the domain only and leaves the code open.
        std::optional<std::pair<std::string, std::int64_t>> error;  // none: success
        Partial partialAfter;
        bool resumeCompletes;  // a new transfer from the file route then completes
    };
    // 51200 as text: with a quarter of the file held, this is the first byte a resume asks for, so
    // a valid Content-Range starts with it.
    const std::string K = std::to_string(N / 4);
    const std::string total = std::to_string(N);
    // Builds a 206 whose Content-Length agrees with its body, so that the Content-Range value is
    // the one thing wrong. Starting 10 bytes early gives "bytes 51190-204799/204800" with 153610
    // bytes; appended to the 51200 held, they would repeat 10 bytes, and starting late would leave
    // a gap. The inner lambda copies what it uses because it is called long after this one has
    // returned.
    auto range = [&](const std::string& value, std::size_t bodyFrom) {
        return [=](std::size_t, const testsupport::RecordedRequest&) {
            return Reply{
                FaultServer::head(206, {{"Content-Range", value}, {"Content-Length", std::to_string(N - bodyFrom)}}) +
                patternBytes(bodyFrom, N - bodyFrom)};
        };
    };
    const std::string transport = net::kTransportErrorDomain;
    const std::string download = net::kDownloadErrorDomain;
    // The first `n` bytes in chunks of uneven sizes, ended by the last chunk when `last`.
    auto chunked = [](std::size_t n, bool last) {
        std::string body;
        for (std::size_t from = 0, size = 1000; from < n; from += size, size = size * 3 / 2) {
            const std::size_t piece = std::min(size, n - from);
            // Room enough: a 64-bit size takes at most 16 hex digits, then CR, LF and the closing
            // zero.
            char line[32];
            std::snprintf(line, sizeof line, "%zx\r\n", piece);
            body += line + patternBytes(from, piece) + "\r\n";
        }
        // Without a Content-Length the zero-sized chunk is the only sign that the body is whole,
        // so leaving it out makes a cut that curl can detect.
        return FaultServer::head(200, {{"Transfer-Encoding", "chunked"}}) + body + (last ? "0\r\n\r\n" : "");
    };
    // Three rules run through the table. A reply that breaks off keeps its bytes as a prefix, and
    // one that does not fit the request leaves the partial file alone. A reply whose end cannot be
    // told, with neither a length nor chunks, fails although all its bytes were sent. In the 416
    // case 204805 bytes are held, so the range starts past the end of a 204800-byte file; those
    // bytes cannot be a prefix of it, and the partial file goes.
    const std::vector<Case> cases = {
        {"short body", "",
         [&](std::size_t, const auto&) {
             // Announces 204800 bytes and sends 102400, so curl itself sees the shortfall and the
             // error carries the transport domain.
             return Reply{FaultServer::head(200, {{"Content-Length", total}}) + patternBytes(0, N / 2)};
         },
         "", 3600, std::pair{transport, CURLE_PARTIAL_FILE}, Partial::Prefix, true},
        {"206 short body without a length", patternBytes(0, N / 4),
         [&](std::size_t, const auto&) {
             // With no Content-Length, curl takes the closed connection for a normal end. Only the
             // total in Content-Range shows that 51200 held plus 51200 received is half the file,
             // so this error comes from the download domain.
             return Reply{
                 FaultServer::head(206, {{"Content-Range", "bytes " + K + "-" + std::to_string(N - 1) + "/" + total}}) +
                 patternBytes(N / 4, N / 4)};
         },
         "", 3600, std::pair{download, net::kDownloadIncomplete}, Partial::Prefix, true},
        {"drop mid-body", "",
         [&](std::size_t, const auto&) {
             // A reset can discard bytes not yet read, so the number kept is not fixed; the check
             // accepts a correct prefix of whatever length.
             return Reply{FaultServer::head(200, {{"Content-Length", total}}) + patternBytes(0, N / 3), End::Reset};
         },
         "", 3600, std::pair{transport, 0}, Partial::Prefix, true},
        {"206 starting early", patternBytes(0, N / 4),
         range("bytes " + std::to_string(N / 4 - 10) + "-" + std::to_string(N - 1) + "/" + total, N / 4 - 10), "", 3600,
         std::pair{download, net::kDownloadBadRange}, Partial::Unchanged, true},
        {"206 starting late", patternBytes(0, N / 4),
         range("bytes " + std::to_string(N / 4 + 10) + "-" + std::to_string(N - 1) + "/" + total, N / 4 + 10), "", 3600,
         std::pair{download, net::kDownloadBadRange}, Partial::Unchanged, true},
        {"206 garbled", patternBytes(0, N / 4), range("bytes " + K + "-x/" + total, N / 4), "", 3600,
         std::pair{download, net::kDownloadBadRange}, Partial::Unchanged, true},
        {"206 without a total", patternBytes(0, N / 4), range("bytes " + K + "-" + std::to_string(N - 1) + "/*", N / 4),
         "", 3600, std::pair{download, net::kDownloadBadRange}, Partial::Unchanged, true},
        {"200 to a range restarts at byte 0", std::string(N / 4, 'x'), nullptr, "/norange", 3600, std::nullopt,
         Partial::Absent, false},
        {"416", patternBytes(0, N + 5), nullptr, "/file", 3600, std::pair{download, net::kDownloadRangeNotSatisfiable},
         Partial::Absent, false},
        {"500 with a body", patternBytes(0, N / 4),
         [&](std::size_t, const auto&) {
             // The five bytes of the error body must not be appended to the partial file, which is
             // why it is compared with what was planted.
             return Reply{FaultServer::head(500, {{"Content-Length", "5"}}) + "oops!"};
         },
         "", 3600, std::pair{download, net::kDownloadHttpStatus}, Partial::Unchanged, true},
        {"no length", "", [&](std::size_t, const auto&) { return Reply{FaultServer::head(200) + patternBytes(0, N)}; },
         "", 3600, std::pair{download, net::kDownloadNoLength}, Partial::Absent, true},
        {"chunked without a length", "", [&](std::size_t, const auto&) { return Reply{chunked(N, true)}; }, "", 3600,
         std::nullopt, Partial::Absent, false},
        {"chunked cut before its last chunk", "",
         [&](std::size_t, const auto&) { return Reply{chunked(N / 2, false)}; }, "", 3600,
         std::pair{transport, CURLE_PARTIAL_FILE}, Partial::Prefix, false},
        {"redirect to http", "",
         [&](std::size_t, const auto&) {
             // The redirect is followed to the honest route, so the target ends up with the whole
             // file and not the empty body of the 302.
             return Reply{FaultServer::head(302, {{"Location", fileAddress}, {"Content-Length", "0"}})};
         },
         "", 3600, std::nullopt, Partial::Absent, false},
        {"redirect to file:", "",
         [&](std::size_t, const auto&) {
             // A redirect must not lead from http to a local file. Nothing may be stored, and the
             // next transfer therefore sends no Range.
             return Reply{FaultServer::head(302, {{"Location", "file:///etc/hostname"}, {"Content-Length", "0"}})};
         },
         "", 3600, std::pair{transport, 0}, Partial::Absent, true},
        {"stall", "",
         [&](std::size_t, const auto&) {
             // Sends 40960 bytes and then holds the connection open in silence; the limit of 1.0
             // second in this case is what ends it.
             return Reply{FaultServer::head(200, {{"Content-Length", total}}) + patternBytes(0, N / 5), End::Stall};
         },
         "", 1.0, std::pair{transport, CURLE_OPERATION_TIMEDOUT}, Partial::Prefix, true},
    };

    // Gives each case its own target and with it its own partial file, so bytes kept by one case
    // cannot be resumed by the next.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = target("v" + std::to_string(index++) + ".mov");
        const fs::path partial = DownloadOperation::temporaryPathFor(file);
        // An empty string means no partial file at all, not an empty one, so the request then
        // starts at byte 0.
        if (!c.partialBefore.empty()) writeFile(partial, c.partialBefore);
        // Lives for one pass of the loop; a case without a fault leaves it empty and goes to the
        // shared service.
        std::optional<FaultServer> fault;
        if (c.fault) fault.emplace(c.fault);
        service().clearRequests();

        const Outcome out = run(fault ? fault->address("/f") : fileUrl(service(), c.path), file, c.timeout);
        // Stops here on a missing or double report, since the checks below read the first failure.
        ASSERT_EQ(out.completions(), 1);
        if (!c.error) {
            EXPECT_EQ(out.successes, 1) << (out.failures.empty() ? "" : out.failures[0].message);
            EXPECT_EQ(readFile(file), whole);
        } else {
            ASSERT_EQ(out.failures.size(), 1u);
            EXPECT_EQ(out.failures[0].domain, c.error->first) << out.failures[0].message;
            if (c.error->second != 0) {
                EXPECT_EQ(out.failures[0].code, c.error->second) << out.failures[0].message;
            }
            EXPECT_FALSE(fs::exists(file));
        }
        switch (c.partialAfter) {
        case Partial::Absent: EXPECT_FALSE(fs::exists(partial)); break;
        case Partial::Unchanged: EXPECT_EQ(readFile(partial), c.partialBefore); break;
        // The length depends on timing, so only the content is fixed: shorter than the whole and
        // equal to its beginning.
        case Partial::Prefix: {
            const std::string got = readFile(partial);
            EXPECT_LT(got.size(), N);
            EXPECT_EQ(got, whole.substr(0, got.size()));
            break;
        }
        }
        // The first request asks from byte 51200, gets a 200, and a second goes out without a
        // Range. The planted bytes are all 'x', so any of them left in the stored file would have
        // failed the comparison above.
        if (c.name == "200 to a range restarts at byte 0") {
            const auto requests = service().requestsTo("/norange");
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[0].header("Range"), "bytes=" + std::to_string(N / 4) + "-");
            EXPECT_FALSE(requests[1].hasHeader("Range"));
        }
        if (c.name == "chunked cut before its last chunk") {
            // Of unknown length, its bytes are not resumed from: the next transfer starts over.
            service().clearRequests();
            EXPECT_EQ(run(fileAddress, file).successes, 1);
            EXPECT_EQ(readFile(file), whole);
            const auto requests = service().requestsTo("/file");
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_FALSE(requests[0].hasHeader("Range"));
        }
        if (c.resumeCompletes) {
            // Measured before the second run, which consumes the partial file. An absent file
            // counts as 0 and must give a request with no Range; 102400 held must give
            // "bytes=102400-".
            const std::size_t held = fs::exists(partial) ? fs::file_size(partial) : 0;
            service().clearRequests();
            const Outcome again = run(fileAddress, file);
            EXPECT_EQ(again.successes, 1);
            EXPECT_EQ(readFile(file), whole);
            EXPECT_FALSE(fs::exists(partial));
            const auto requests = service().requestsTo("/file");
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].header("Range"), held == 0 ? "" : "bytes=" + std::to_string(held) + "-");
        }
    }
}

// Addresses with another scheme, or with none, end in one failure and leave neither a target nor a
// partial file.
TEST_F(DownloadOperationTest, OnlyHttpAddressesAreFetched) {
    // The file exists and can be read, so the failure of the file: address cannot be put down to a
    // missing file.
    writeFile(home() / "secret.txt", "secret");
    for (const std::string& url : {"file://" + (home() / "secret.txt").string(), std::string("ftp://127.0.0.1/x"),
                                   std::string("not an address")}) {
        SCOPED_TRACE(url);
        const fs::path file = target("v.mov");
        const Outcome out = run(url, file);
        ASSERT_EQ(out.failures.size(), 1u);
        EXPECT_EQ(out.successes, 0);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(DownloadOperation::temporaryPathFor(file)));
    }
}

// Pauses a transfer midway, checks that all is still, then resumes it and follows the figures to
// the end of the file.
TEST_F(DownloadOperationTest, PauseKeepsThePartialFileAndResumeAsksFromItsLength) {
    const std::size_t N = 4 << 20;
    // 4 MiB at 8 MiB a second takes about half a second, which leaves time to pause in the middle.
    service().setFile("/slow", {N, 8 << 20});
    const fs::path file = target("v1.mov");
    Outcome out;
    auto op = make(fileUrl(service(), "/slow"), file, out);
    // Outside work of the loop while executing: a skipping clock keeps real time.
    const std::size_t idle = foundation::RunLoop::main().outsideWorkCount();
    op->start();
    EXPECT_TRUE(op->isExecuting());
    EXPECT_EQ(foundation::RunLoop::main().outsideWorkCount(), idle + 1);
    // Waits until more than 256 KiB of the file is reported, so that the pause meets a transfer
    // with bytes on disk and more to come.
    ASSERT_TRUE(runUntil([&] { return !out.progress.empty() && out.progress.back()[3] > 256 * 1024; }, 10));
    EXPECT_EQ(op->totalContentLength(), static_cast<std::int64_t>(N));

    op->pause();
    EXPECT_TRUE(op->isPaused());
    // The pause gives up the outside work at once, without a turn of the loop in between.
    EXPECT_EQ(foundation::RunLoop::main().outsideWorkCount(), idle);
    op->start();  // not ready: nothing happens
    EXPECT_TRUE(op->isPaused());
    // Also marks where the reports after the resume begin, for the slice taken near the end.
    const std::size_t reports = out.progress.size();
    settle();
    EXPECT_EQ(out.progress.size(), reports) << "no progress while paused";
    EXPECT_EQ(out.completions(), 0) << "a pause reports nothing";
    // Read after the loop has settled, so a write still under way at the pause is included; the
    // Range expected below rests on this exact length.
    const std::int64_t held = static_cast<std::int64_t>(fs::file_size(op->temporaryPath()));
    ASSERT_GT(held, 0);
    ASSERT_LT(held, static_cast<std::int64_t>(N));
    // At least and not equal: bytes may have been written since the last report.
    EXPECT_GE(held, out.progress.back()[3]) << "every byte reported is in the partial file";

    // A second pair of handlers replaces the first.
    int replacedSuccesses = 0;
    op->setCompletion([&](DownloadOperation&) { ++replacedSuccesses; },
                      [&](DownloadOperation&, const Error& e) { out.failures.push_back(e); });
    // Forgets the request from before the pause, so the one counted below is the resume.
    service().clearRequests();
    op->resume();
    EXPECT_TRUE(op->isExecuting());
    // Counts both pairs of handlers, so a report wrongly sent to the old success handler ends the
    // wait and is caught by the next checks.
    ASSERT_TRUE(runUntil([&] { return replacedSuccesses + out.completions() > 0; }, 20));
    EXPECT_EQ(replacedSuccesses, 1);
    EXPECT_EQ(out.completions(), 0);
    EXPECT_TRUE(op->isFinished());
    EXPECT_EQ(foundation::RunLoop::main().outsideWorkCount(), idle);
    ASSERT_EQ(service().requestsTo("/slow").size(), 1u);
    EXPECT_EQ(service().requestsTo("/slow")[0].header("Range"), "bytes=" + std::to_string(held) + "-");
    EXPECT_EQ(readFile(file), patternBytes(0, N));

    // Reports after the resume count from the offset: file figures = offset + this request's.
    const auto after = std::vector(out.progress.begin() + static_cast<std::ptrdiff_t>(reports), out.progress.end());
    ASSERT_FALSE(after.empty());
    // Adds up the increments on its own, so a byte reported twice or left out makes the running
    // total differ from the reported one.
    std::int64_t delivered = 0;
    for (const auto& p : after) {
        delivered += p[0];
        EXPECT_EQ(p[1], delivered);
        EXPECT_EQ(p[2], static_cast<std::int64_t>(N) - held);
        EXPECT_EQ(p[3], held + p[1]);
        EXPECT_EQ(p[4], static_cast<std::int64_t>(N));
    }
    EXPECT_EQ(after.back()[3], static_cast<std::int64_t>(N));
    settle();
    EXPECT_EQ(replacedSuccesses, 1) << "nothing after the end";
}

// Being offline is found out before anything is sent: the failure comes without a request reaching
// the server, and the planted 1000 bytes stay.
TEST_F(DownloadOperationTest, OfflineAStartOrResumeFailsAtOnceAndKeepsThePartialFile) {
    service().setFile("/v", {kSize, kSize});
    const fs::path file = target("v.mov");
    const std::string held = patternBytes(0, 1000);
    writeFile(DownloadOperation::temporaryPathFor(file), held);
    auto& reach = foundation::Reachability::shared();
    reach.setStatus(foundation::NetworkStatus::NotReachable);
    Outcome out = run(fileUrl(service(), "/v"), file);
    ASSERT_EQ(out.failures.size(), 1u);
    // Compares the whole error and not just its domain or code.
    EXPECT_EQ(out.failures[0], net::notConnectedError());
    EXPECT_TRUE(service().requestsTo("/v").empty());
    EXPECT_EQ(readFile(DownloadOperation::temporaryPathFor(file)), held);
    EXPECT_FALSE(fs::exists(file));

    // Back online, a new transfer continues from the bytes kept.
    reach.setStatus(foundation::NetworkStatus::ViaWiFi);
    out = run(fileUrl(service(), "/v"), file);
    EXPECT_EQ(out.successes, 1);
    ASSERT_EQ(service().requestsTo("/v").size(), 1u);
    EXPECT_EQ(service().requestsTo("/v")[0].header("Range"), "bytes=1000-");
    EXPECT_EQ(readFile(file), patternBytes(0, kSize));
}

// The request's timeout bounds a wait with nothing arriving, not the whole transfer: a file that
// keeps coming slowly for longer than the limit completes; a silence longer than it fails (libcurl
// tells the speed over its last five seconds, so a silence counts from when that falls to zero).
TEST_F(DownloadOperationTest, TimeoutBoundsTheWaitForBytesNotTheWholeTransfer) {
    // 65536 bytes divide evenly into 16 pieces of 4096. A count that did not divide would leave
    // the reply short of its Content-Length.
    const std::size_t N = 64 * 1024;
    const std::string total = std::to_string(N);
    constexpr double kLimit = 2.0;
    // Sends the header at once and then each piece after its own wait of `gap` seconds.
    auto paced = [&](std::size_t pieces, double gap) {
        return [=](std::size_t, const testsupport::RecordedRequest&) {
            Reply reply{FaultServer::head(200, {{"Content-Length", total}})};
            const std::size_t piece = N / pieces;
            for (std::size_t i = 0; i < pieces; ++i) reply.later.push_back({gap, patternBytes(i * piece, piece)});
            return reply;
        };
    };
    {
        SCOPED_TRACE("16 pieces 0.25 s apart: 4 s of bytes arriving");
        // The transfer takes 4 seconds against a limit of 2, while no single wait is longer than a
        // quarter of a second; a limit on the total time would fail it.
        FaultServer slow(paced(16, 0.25));
        Outcome out;
        auto op = make(slow.address("/f"), target("slow.mov"), out, kLimit);
        op->start();
        ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 30));
        EXPECT_EQ(out.successes, 1) << (out.failures.empty() ? "" : out.failures[0].message);
        EXPECT_EQ(readFile(target("slow.mov")), patternBytes(0, N));
    }
    {
        SCOPED_TRACE("a silence of 20 s in the middle");
        // Sends 32768 bytes, stays silent for ten times the limit, and would then send the rest.
        FaultServer stalling([&](std::size_t, const testsupport::RecordedRequest&) {
            return Reply{FaultServer::head(200, {{"Content-Length", total}}) + patternBytes(0, N / 2),
                         End::Close,
                         {{20.0, patternBytes(N / 2, N / 2)}}};
        });
        Outcome out;
        auto op = make(stalling.address("/f"), target("stalled.mov"), out, kLimit);
        op->start();
        // The wait outlasts the 20-second silence. If the limit did not work, the file would
        // complete and the failure count below would show it.
        ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 70));
        ASSERT_EQ(out.failures.size(), 1u);
        EXPECT_EQ(out.failures[0].domain, net::kTransportErrorDomain);
        EXPECT_EQ(out.failures[0].code, CURLE_OPERATION_TIMEDOUT) << out.failures[0].message;
        EXPECT_FALSE(fs::exists(target("stalled.mov")));
        // The bytes that came before the silence are kept in full, ready for a resume.
        EXPECT_EQ(readFile(DownloadOperation::temporaryPathFor(target("stalled.mov"))), patternBytes(0, N / 2));
    }
}

// A transfer finishes only with a file of the length the server announced for the whole file; a
// longer one is a failure that keeps nothing, so the next transfer starts from byte 0.
TEST_F(DownloadOperationTest, OnlyAFileOfTheAnnouncedLengthFinishes) {
    const std::size_t N = kSize;
    // 51200 bytes are planted before both scripted cases, so each request asks for a range.
    const std::size_t K = N / 4;
    const std::string total = std::to_string(N);
    service().setFile("/file", {N});
    // One reply that runs past its announced end, and whether the transfer must still finish.
    struct Case {
        std::string name;
        FaultServer::Script script;
        bool finishes;  // with exactly the whole file; else a failure of the wrong length
    };
    const std::vector<Case> cases = {
        {"200 sending more than its length",
         [&](std::size_t, const auto&) {
             // The Content-Length bounds the body: curl stops after 204800 bytes, so the surplus
             // does not reach the file.
             return Reply{FaultServer::head(200, {{"Content-Length", total}}) + patternBytes(0, N) + "extra bytes"};
         },
         true},
        {"206 without a length sending past its range",
         [&](std::size_t, const auto&) {
             // Without a Content-Length curl reads until the connection closes, so the 11 surplus
             // bytes arrive too and 204811 would be held where Content-Range announced 204800.
             return Reply{FaultServer::head(206, {{"Content-Range", "bytes " + std::to_string(K) + "-" +
                                                                        std::to_string(N - 1) + "/" + total}}) +
                          patternBytes(K, N - K) + "extra bytes"};
         },
         false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = target("over" + std::to_string(index++) + ".mov");
        const fs::path partial = DownloadOperation::temporaryPathFor(file);
        writeFile(partial, patternBytes(0, K));
        FaultServer server(c.script);
        const Outcome out = run(server.address("/f"), file);
        ASSERT_EQ(out.completions(), 1);
        if (c.finishes) {
            EXPECT_EQ(out.successes, 1);
            EXPECT_EQ(readFile(file), patternBytes(0, N));
            // The checks below belong to the failing case alone.
            continue;
        }
        ASSERT_EQ(out.failures.size(), 1u);
        EXPECT_EQ(out.failures[0].domain, net::kDownloadErrorDomain);
        EXPECT_EQ(out.failures[0].code, net::kDownloadWrongLength) << out.failures[0].message;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(fs::exists(partial));
    }

    SCOPED_TRACE("a partial file grown by another writer while the transfer runs");
    service().setFile("/slow", {N, N * 2});  // about half a second
    const fs::path file = target("grown.mov");
    const fs::path partial = DownloadOperation::temporaryPathFor(file);
    writeFile(partial, patternBytes(0, K));
    Outcome out;
    auto op = make(fileUrl(service(), "/slow"), file, out);
    op->start();
    // The first progress shows that the transfer is writing the partial file; appending earlier
    // would only change the length it resumes from.
    ASSERT_TRUE(runUntil([&] { return !out.progress.empty() || out.completions() > 0; }, 20));
    // Adds 5000 foreign bytes midway, so the length found at the end no longer agrees with the one
    // announced.
    std::ofstream(partial, std::ios::binary | std::ios::app) << std::string(5000, 'x');
    ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 20));
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.failures[0].code, net::kDownloadWrongLength) << out.failures[0].message;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(partial));
    service().clearRequests();
    // The mixed bytes were deleted, so this transfer has nothing to resume and asks for the whole
    // file.
    const Outcome again = run(fileUrl(service(), "/file"), file);
    EXPECT_EQ(again.successes, 1);
    EXPECT_EQ(readFile(file), patternBytes(0, N));
    ASSERT_EQ(service().requestsTo("/file").size(), 1u);
    EXPECT_FALSE(service().requestsTo("/file")[0].hasHeader("Range"));
}

// Losing the network fails the transfer in flight as offline, keeping its partial file; back
// online, a new transfer continues from it.
TEST_F(DownloadOperationTest, GoingOfflineFailsTheRunningTransferKeepingItsBytes) {
    const std::size_t N = 4 << 20;
    // About two seconds of transfer, so the network can be taken away while bytes are still
    // coming.
    service().setFile("/slow", {N, 2 << 20});
    const fs::path file = target("v.mov");
    auto& reach = foundation::Reachability::shared();
    reach.setStatus(foundation::NetworkStatus::ViaWiFi);
    Outcome out;
    auto op = make(fileUrl(service(), "/slow"), file, out);
    op->start();
    ASSERT_TRUE(runUntil([&] { return !out.progress.empty(); }, 20));
    reach.setStatus(foundation::NetworkStatus::NotReachable);
    ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 5));
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.failures[0], net::notConnectedError());
    // Lets the worker finish its last write, so that the length read next is the one the resume
    // will find.
    settle();
    const fs::path partial = DownloadOperation::temporaryPathFor(file);
    const std::size_t held = fs::file_size(partial);
    EXPECT_GT(held, 0u);
    EXPECT_LT(held, N);
    EXPECT_EQ(readFile(partial), patternBytes(0, held));

    reach.setStatus(foundation::NetworkStatus::ViaWiFi);
    // Another address with the same bytes and no pacing. It can continue the transfer because the
    // partial file depends on the target and not on the address.
    service().setFile("/file", {N});
    service().clearRequests();
    const Outcome again = run(fileUrl(service(), "/file"), file);
    EXPECT_EQ(again.successes, 1);
    // The checked access throws if no request was made, which GoogleTest reports as a failure,
    // where plain indexing would be undefined.
    EXPECT_EQ(service().requestsTo("/file").at(0).header("Range"), "bytes=" + std::to_string(held) + "-");
    EXPECT_EQ(readFile(file), patternBytes(0, N));
}

// Progress wakes the main loop at most every 100 ms, whatever the size of curl's writes: the
// first bytes at once, the last figures before the completion, every byte counted once.
TEST_F(DownloadOperationTest, ProgressComesAtMostEveryTenthOfASecondAndEndsOnTheWholeFile) {
    const std::size_t N = 1 << 20;
    service().setFile("/paced", {N, 4 << 20});  // about 0.25 s in writes of 80 KB
    Outcome out;
    auto op = make(fileUrl(service(), "/paced"), target("v1.mov"), out);
    const auto t0 = std::chrono::steady_clock::now();
    op->start();
    ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 20));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(out.successes, 1);
    ASSERT_FALSE(out.progress.empty());
    // The extra two allow for the first report, sent at once, and the last, sent before the
    // completion. A transfer of 0.25 seconds gives 2.5 + 2, so at most 4 reports.
    EXPECT_LE(static_cast<double>(out.progress.size()), elapsed / 0.1 + 2) << "reports in " << elapsed << " s";
    // The increments must add up to the file: merging several writes into one report may not lose
    // or repeat bytes.
    std::int64_t delivered = 0;
    for (const auto& p : out.progress) delivered += p[0];
    EXPECT_EQ(delivered, static_cast<std::int64_t>(N));
    EXPECT_EQ(out.progress.back()[1], static_cast<std::int64_t>(N));
    EXPECT_EQ(out.progress.back()[3], static_cast<std::int64_t>(N));
}

// The file system refuses more bytes (a file size limit stands in for a full disk): a failure
// naming the partial file, the target keeps what it held, and what was written is resumed from.
TEST_F(DownloadOperationTest, FullDiskFailsKeepingTheTargetAndThePrefixWritten) {
    const std::size_t N = 3 << 20;
    // 1 MiB allowed for a 3 MiB file, so writing fails about a third of the way.
    const rlim_t limit = 1 << 20;
    service().setFile("/file", {N});
    const fs::path file = target("v1.mov");
    writeFile(file, "an older file");

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Crossing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the operation can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; an unprivileged process may raise that again up to the hard
    // one, which makes the restore below possible.
    rlimit capped = before;
    capped.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
    Outcome out;
    auto op = make(fileUrl(service(), "/file"), file, out);
    op->start();
    // Keeps the result instead of asserting here: an early return would leave the limit and the
    // ignored signal in force for the tests that follow.
    const bool ended = runUntil([&] { return out.completions() > 0; }, 20);
    // The limit holds for the whole process, so it is lifted before anything else, and above all
    // before the second transfer, which writes past 1 MiB.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(ended);

    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(out.failures[0].domain, net::kDownloadErrorDomain);
    EXPECT_EQ(out.failures[0].code, net::kDownloadFileError);
    EXPECT_NE(out.failures[0].message.find(op->temporaryPath().string()), std::string::npos) << out.failures[0].message;
    EXPECT_EQ(readFile(file), "an older file");
    const std::string written = readFile(op->temporaryPath());
    // An upper bound only; what matters is that the bytes written are a correct prefix.
    EXPECT_LE(written.size(), limit);
    EXPECT_EQ(written, patternBytes(0, written.size()));

    Outcome resumed;
    auto again = make(fileUrl(service(), "/file"), file, resumed);
    again->start();
    ASSERT_TRUE(runUntil([&] { return resumed.completions() > 0; }, 20));
    EXPECT_EQ(resumed.successes, 1);
    EXPECT_EQ(readFile(file), patternBytes(0, N));
}

// Cancels once while executing and once while paused. Both must give one failure and a state that
// cannot be left again.
TEST_F(DownloadOperationTest, CancelReportsOneFailure) {
    service().setFile("/slow", {4 << 20, 4 << 20});
    for (const bool pausedFirst : {false, true}) {
        SCOPED_TRACE(pausedFirst ? "paused" : "executing");
        const fs::path file = target("v1.mov");
        Outcome out;
        auto op = make(fileUrl(service(), "/slow"), file, out);
        const std::size_t idle = foundation::RunLoop::main().outsideWorkCount();
        op->start();
        // Waits for the first bytes, so the cancel meets a transfer that has really begun.
        ASSERT_TRUE(runUntil([&] { return !out.progress.empty(); }, 10));
        if (pausedFirst) op->pause();
        op->cancel();
        // The state changes within the call; only the report may come later, through the loop.
        EXPECT_TRUE(op->isFinished());
        EXPECT_EQ(foundation::RunLoop::main().outsideWorkCount(), idle) << "no outside work after a cancel";
        // Neither call may revive a finished operation; a transfer started here would show up as a
        // success or a second failure during the settling time.
        op->resume();
        op->start();
        EXPECT_TRUE(op->isFinished());
        settle(0.3);
        ASSERT_EQ(out.failures.size(), 1u);
        EXPECT_EQ(out.failures[0].domain, net::kDownloadErrorDomain);
        EXPECT_EQ(out.failures[0].code, net::kDownloadCancelled);
        EXPECT_EQ(out.successes, 0);
        EXPECT_FALSE(fs::exists(file));
        std::error_code ec;
        // Both rounds use the same target, so the bytes kept by the first are removed to let the
        // second start from nothing. The error code keeps this cleanup from throwing.
        fs::remove(op->temporaryPath(), ec);
    }
}

TEST_F(DownloadOperationTest, CompleteFileReplacesTheTargetAndOnlyThen) {
    const std::size_t N = kSize;
    service().setFile("/file", {N});
    // 2 MiB at 2 MiB a second: about one second in which to remove the partial file.
    service().setFile("/slow", {2 << 20, 2 << 20});

    // A present target is replaced.
    const fs::path file = target("v1.mov");
    writeFile(file, "an older file");
    EXPECT_EQ(run(fileUrl(service(), "/file"), file).successes, 1);
    EXPECT_EQ(readFile(file), patternBytes(0, N));

    // The partial file removed meanwhile (by another hand): a failure, and the target keeps what it
    // held.
    Outcome out;
    auto op = make(fileUrl(service(), "/slow"), file, out);
    op->start();
    ASSERT_TRUE(runUntil([&] { return !out.progress.empty(); }, 10));
    // On POSIX a writer can go on with an open file whose name is gone, so the loss shows only
    // when the partial file is wanted for the target.
    fs::remove(op->temporaryPath());
    ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 20));
    ASSERT_EQ(out.failures.size(), 1u);
    EXPECT_EQ(out.failures[0].code, net::kDownloadIncomplete);
    // The target still holds the file stored by the first transfer of this test.
    EXPECT_EQ(readFile(file), patternBytes(0, N));
}

// A page or data in place of the file, and a file the request's check refuses: a failure, the
// partial file deleted, the target untouched.
TEST_F(DownloadOperationTest, TextRepliesAndRefusedFilesAreFailuresThatKeepNothing) {
    const std::string page = "<html><head><title>Error</title></head><body>Service unavailable</body></html>\n";
    const std::string held = patternBytes(0, 1000);
    // The same page appears as refused and as stored, so the outcome rests on the content type and
    // the check, not on the body.
    const struct Case {
        const char* what;
        int status;
        std::string contentType;
        std::string body;
        bool partialBefore;  // a partial file of 1000 bytes is there first (the request asks a range)
        bool refusedByCheck;
        // Says that the body must end up as the target; otherwise one failure is expected.
        bool stored;
    } cases[] = {
        {"html page", 200, "text/html", page, false, false, false},
        {"html with charset, resumed", 206, "Text/HTML; charset=utf-8", page, true, false, false},
        {"json", 200, "application/json", R"({"code":500})", false, false, false},
        {"problem json", 200, "application/problem+json", R"({"code":500})", false, false, false},
        {"refused by the check", 200, "application/octet-stream", page, false, true, false},
        {"kept by the check", 200, "video/quicktime", page, false, false, true},
        {"plain text is the file's", 200, "text/plain", page, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = target("v1.mov");
        std::error_code ec;
        // Every case uses the same target, and a stored one leaves its file there. Without this
        // the later check that no file exists would fail for the wrong reason.
        fs::remove(file, ec);
        const fs::path partial = DownloadOperation::temporaryPathFor(file);
        if (c.partialBefore) writeFile(partial, held);
        std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", c.contentType},
                                                                    {"Content-Length", std::to_string(c.body.size())}};
        // Makes a valid continuation of the 1000 bytes held: a body of 80 bytes gives "bytes
        // 1000-1079/1080". The refusal can then come only from the content type.
        if (c.status == 206) {
            headers.emplace_back("Content-Range", "bytes 1000-" + std::to_string(999 + c.body.size()) + "/" +
                                                      std::to_string(1000 + c.body.size()));
        }
        FaultServer server(
            [&](std::size_t, const auto&) { return Reply{FaultServer::head(c.status, headers) + c.body}; });
        // Records the paths given to the check, which shows both whether it ran and on which file.
        std::vector<fs::path> checked;
        Outcome out;
        // Built directly because the fixture's helper passes no check. The check returns a reason
        // to refuse the file, or nothing to accept it.
        auto op = DownloadOperation::make({server.address("/page"), 3600,
                                           [&](const fs::path& f) -> std::optional<std::string> {
                                               checked.push_back(f);
                                               if (c.refusedByCheck) return "not media";
                                               return std::nullopt;
                                           }},
                                          file, client);
        op->setCompletion([&out](DownloadOperation&) { ++out.successes; },
                          [&out](DownloadOperation&, const Error& e) { out.failures.push_back(e); });
        op->start();
        ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 20.0));
        // Holds for both outcomes: a stored file has left its partial name, and a refused one is
        // deleted.
        EXPECT_FALSE(fs::exists(partial));
        if (c.stored) {
            EXPECT_EQ(out.successes, 1);
            EXPECT_EQ(readFile(file), c.body);
            EXPECT_EQ(checked, std::vector<fs::path>{partial}) << "checked before it replaces the target";
            continue;
        }
        ASSERT_EQ(out.failures.size(), 1u);
        EXPECT_EQ(out.failures[0].domain, net::kDownloadErrorDomain);
        EXPECT_EQ(out.failures[0].code, net::kDownloadRefused);
        EXPECT_FALSE(fs::exists(file));
        // A reply refused for its content type does not get as far as the check.
        EXPECT_EQ(checked.size(), c.refusedByCheck ? 1u : 0u);
    }
}

TEST_F(DownloadOperationTest, DownloadedFileAndTheFoldersMadeForItAreTheUsersAlone) {
    // Masks off the file type and special bits and keeps the nine permission bits. `st` starts at
    // zero, so a failed stat gives 0, which matches none of the modes expected below.
    const auto modeOf = [](const fs::path& item) {
        struct stat st {};
        EXPECT_EQ(::stat(item.c_str(), &st), 0) << item;
        return st.st_mode & 0777;
    };
    service().setFile("/file", {kSize});
    // Two levels are missing, so the mode is checked on the intermediate folder as well as on the
    // direct parent.
    const fs::path folder = foundation::Sandbox::documents() / "New";
    const fs::path file = folder / "Deeper" / "v1.mov";
    ASSERT_EQ(run(fileUrl(service(), "/file"), file).successes, 1);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(folder / "Deeper"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);

    // A readable file in its place is replaced by a private one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ASSERT_EQ(run(fileUrl(service(), "/file"), file).successes, 1);
    EXPECT_EQ(modeOf(file), 0600u);
}

// A rename cannot cross file systems, so the partial file cannot simply be moved to such a target.
// This checks the stored bytes, the removal of the partial file and that nothing extra stays in
// the target's folder.
TEST_F(DownloadOperationTest, TargetOnAnotherFileSystemIsCopiedThenRenamed) {
    std::error_code ec;
    if (!fs::is_directory("/dev/shm", ec)) GTEST_SKIP() << "no /dev/shm";
    std::string pattern = "/dev/shm/vellora-test-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so it needs the string's own buffer, and the
    // path is taken from the string only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path other = pattern;
    // A destructor, so that the folder is removed on the early returns of ASSERT and GTEST_SKIP
    // too.
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(dir, e);
        }
    } cleanup{other};
    struct stat here {
    }, there{};
    ASSERT_EQ(::stat(home().c_str(), &here), 0);
    ASSERT_EQ(::stat(other.c_str(), &there), 0);
    // On a single file system a plain rename would do, and the test would prove nothing.
    if (here.st_dev == there.st_dev) GTEST_SKIP() << "/dev/shm is on the sandbox's file system";

    service().setFile("/file", {kSize});
    const fs::path file = other / "v1.mov";
    writeFile(file, "an older file");
    EXPECT_EQ(run(fileUrl(service(), "/file"), file).successes, 1);
    EXPECT_EQ(readFile(file), patternBytes(0, kSize));
    EXPECT_FALSE(fs::exists(DownloadOperation::temporaryPathFor(file)));
    // Exactly one entry, the target itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1) << "no staging file left";
}

// Covers a transfer running when the client shuts down and one started afterwards. Both must end
// with one transport failure and not hang.
TEST_F(DownloadOperationTest, ShutDownClientFailsItsTransfersOnce) {
    service().setFile("/slow", {4 << 20, 4 << 20});
    Outcome out;
    auto op = make(fileUrl(service(), "/slow"), target("v1.mov"), out);
    op->start();
    ASSERT_TRUE(runUntil([&] { return !out.progress.empty(); }, 10));
    client.shutdown();
    ASSERT_TRUE(runUntil([&] { return out.completions() > 0; }, 10));

    Outcome late;
    // Made with the client already shut down, so the failure has to come from the start itself.
    auto after = make(fileUrl(service(), "/slow"), target("v2.mov"), late);
    after->start();
    ASSERT_TRUE(runUntil([&] { return late.completions() > 0; }, 10));
    // Gives a second report time to arrive before the failures are counted.
    settle();
    for (const Outcome* o : {&out, &late}) {
        ASSERT_EQ(o->failures.size(), 1u);
        EXPECT_EQ(o->successes, 0);
        EXPECT_EQ(o->failures[0].domain, net::kTransportErrorDomain);
    }
}

TEST_F(DownloadOperationTest, PartialFileIsNamedByTheWholeTargetPath) {
    // The two names share a long beginning with non-ASCII bytes and differ in one letter near the
    // end. A partial name made from a shortened file name could give both the same file and mix
    // their bytes.
    const fs::path a = target(std::string(40, 'x') + "\xe8\xa7\x86\xe9\xa2\x91" + "a.mov");
    const fs::path b = target(std::string(40, 'x') + "\xe8\xa7\x86\xe9\xa2\x91" + "b.mov");
    EXPECT_NE(DownloadOperation::temporaryPathFor(a), DownloadOperation::temporaryPathFor(b));
    // The name must come out the same each time, because a later operation or process finds the
    // kept bytes by computing it again.
    EXPECT_EQ(DownloadOperation::temporaryPathFor(a), DownloadOperation::temporaryPathFor(a));
    EXPECT_EQ(DownloadOperation::temporaryPathFor(a).parent_path(),
              foundation::Sandbox::library() / "PartialDownloads");
    // Not started, so nothing is sent; it shows the state before any reply, with a total length of
    // 0.
    auto op = DownloadOperation::make({"http://127.0.0.1:1/x"}, a, client);
    EXPECT_EQ(op->temporaryPath(), DownloadOperation::temporaryPathFor(a));
    EXPECT_EQ(op->totalContentLength(), 0);
    EXPECT_TRUE(op->isReady());
}

// Returns the 32 raw bytes of a SHA-256. Comparing digests means that a mismatch prints those and
// not megabytes of file content.
std::string digest(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char*>(md), n);
}

// Runs the download child on `url` into `file` and kills it once its partial file holds at least
// `atLeast` bytes; answers the bytes held then (0 when the child was not killed mid-transfer).
std::uintmax_t killMidTransfer(const fs::path& home, const std::string& url, const fs::path& file,
                               std::uintmax_t atLeast) {
    // Computed here and not told by the child; it names the same file because both processes use
    // the same home and target.
    const fs::path partial = DownloadOperation::temporaryPathFor(file);
    const std::string child = (child_process::binaryDir() / "vellora-download-child").string();
    std::vector<std::string> args = {child, home.string(), url, file.string()};
    std::vector<char*> argv;
    // The pointers lead into `args`, which must therefore stay unchanged until the child is
    // started.
    for (auto& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The error comes back as the result, so anything but 0 means that there is no child to wait
    // for.
    if (posix_spawn(&pid, child.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << child;
        return 0;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ec;
    // Looks every 5 ms for up to 20 seconds. After the deadline the child is killed all the same,
    // and the callers' lower bound on the bytes held tells that too little had arrived.
    while (std::chrono::steady_clock::now() < deadline &&
           !(fs::exists(partial, ec) && fs::file_size(partial, ec) >= atLeast)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    // Waiting reaps the child and makes sure that it is gone, so the partial file no longer grows
    // when its size is read.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that ended by itself was not stopped mid-transfer, so its file says nothing about a
    // resume.
    if (!WIFSIGNALED(status)) {
        ADD_FAILURE() << "the child ended before it was killed";
        return 0;
    }
    return fs::file_size(partial, ec);
}

// A process killed mid-transfer leaves its partial file; a new transfer for the target goes on
// from there.
TEST_F(DownloadOperationTest, TransferOfAKilledProcessIsResumed) {
    // Eight seconds of transfer, killed once its first megabyte is written (half a second in): a busy
    // machine has time to spare.
    const std::size_t N = 16 << 20;
    service().setFile("/slow", {N, 2 << 20});
    // The same bytes without pacing, so the resume does not take the rest of the eight seconds.
    service().setFile("/fast", {N});
    const fs::path file = target("v1.mov");

    const auto held = killMidTransfer(home(), fileUrl(service(), "/slow"), file, 1u << 20);
    ASSERT_GE(held, 1u << 20);
    // Something must be left to fetch, or the resume would prove nothing.
    ASSERT_LT(held, N);

    const Outcome out = run(fileUrl(service(), "/fast"), file);
    EXPECT_EQ(out.successes, 1);
    ASSERT_EQ(service().requestsTo("/fast").size(), 1u);
    EXPECT_EQ(service().requestsTo("/fast")[0].header("Range"), "bytes=" + std::to_string(held) + "-");
    EXPECT_EQ(digest(readFile(file)), digest(patternBytes(0, N)));
}

// The file on the server changes between a killed transfer and its resume: the resume asks with
// the first reply's validator, and a changed file comes whole from byte 0 instead of its tail
// being stitched to the old head.
TEST_F(DownloadOperationTest, AFileChangedBeforeTheResumeIsFetchedWholeAgain) {
    // 8 MiB at 2 MiB a second: four seconds in all, with the kill due after the first megabyte,
    // about half a second in.
    const std::size_t N = 8 << 20;
    const std::uint64_t rate = 2 << 20;
    const std::string monday = "Mon, 14 Dec 2026 10:00:00 GMT";
    const std::string tuesday = "Tue, 15 Dec 2026 10:00:00 GMT";
    // Pairs what the killed process was served with what the resume finds at the same address.
    struct Case {
        const char* name;
        FileRoute before;  // served to the killed process
        FileRoute after;   // served to the resume
        // The validator the resume must send; empty when the first reply carried none, and then no
        // If-Range may go out.
        std::string ifRange;
        // Decides the number of requests: one if the tail can be added, two if the file has to be
        // fetched again.
        bool changed;
    };
    // The two cases without a validator can be recognised only by length: one file has grown by
    // 4096 bytes, the other has 1000 bytes and so ends before the megabyte or more already held.
    const std::vector<Case> cases = {
        {"unchanged, with an ETag", {N, rate, true, "", 0, "\"a1\""}, {N, 0, true, "", 0, "\"a1\""}, "\"a1\"", false},
        {"head and tail changed, same length, new ETag",
         {N, rate, true, "", 0, "\"a1\""},
         {N, 0, true, "new head", 100, "\"b2\""},
         "\"a1\"",
         true},
        {"length changed, new Last-Modified",
         {N, rate, true, "", 0, "", monday},
         {N + 4096, 0, true, "", 3, "", tuesday},
         monday,
         true},
        {"no validator, longer", {N, rate}, {N + 4096, 0, true, "", 3}, "", true},
        {"no validator, shorter than the bytes held", {N, rate}, {1000, 0, true, "", 3}, "", true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = target("v" + std::to_string(index++) + ".mov");
        // Each case has its own target but the same address; the child is dead before the route is
        // replaced, so it cannot have seen the new file.
        service().setFile("/v", c.before);
        const auto held = killMidTransfer(home(), fileUrl(service(), "/v"), file, 1u << 20);
        ASSERT_GE(held, 1u << 20);
        ASSERT_LT(held, N);

        service().setFile("/v", c.after);
        service().clearRequests();
        const Outcome out = run(fileUrl(service(), "/v"), file);
        EXPECT_EQ(out.successes, 1) << (out.failures.empty() ? "" : out.failures[0].message);
        // Compared with the new file's bytes alone, so an old head joined to a new tail would not
        // match.
        EXPECT_EQ(digest(readFile(file)), digest(fileRouteBytes(c.after, 0, c.after.size)));
        const auto requests = service().requestsTo("/v");
        ASSERT_EQ(requests.size(), c.changed ? 2u : 1u);
        EXPECT_EQ(requests[0].header("Range"), "bytes=" + std::to_string(held) + "-");
        // Another process received this validator, so it must have been kept on disk together with
        // the partial bytes.
        EXPECT_EQ(requests[0].header("If-Range"), c.ifRange);
        if (c.changed) {
            // The second request carries no condition, so the reply to it is the whole new file.
            EXPECT_FALSE(requests[1].hasHeader("Range"));
            EXPECT_FALSE(requests[1].hasHeader("If-Range"));
        }
        EXPECT_TRUE(fs::is_empty(DownloadOperation::partialFolder())) << "nothing is left beside the stored file";
    }
}

// A link or a second name of another file planted as the partial file (a kill mid-transfer, then
// a start again) is never written through: the transfer starts anew in a file of its own.
TEST_F(DownloadOperationTest, APartialFileThatIsALinkOrHasASecondNameIsReplacedNeverWrittenThrough) {
    const std::size_t N = 64 * 1024;
    service().setFile("/fast", {N});
    const fs::path outside = home() / "outside";
    // The sandbox moves into a folder of its own, which leaves `outside` beside it and not within
    // it.
    foundation::Sandbox::setHome(home() / "app");
    fs::create_directory(outside);
    // Both functions take the existing file first and then the name to create, which is the
    // partial path.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&, const fs::path&)>>> plants = {
        {"a symbolic link", [](const fs::path& to, const fs::path& at) { fs::create_symlink(to, at); }},
        {"a hard link", [](const fs::path& to, const fs::path& at) { fs::create_hard_link(to, at); }},
    };
    for (const auto& [kind, plant] : plants) {
        SCOPED_TRACE(kind);
        const fs::path file = target("v1.mov");
        const fs::path partial = DownloadOperation::temporaryPathFor(file);
        // The 1000 bytes are a correct beginning of the served file. If the planted name were
        // accepted as a partial file, the request would ask for "bytes=1000-", and the check below
        // demands no Range at all.
        writeFile(outside / "theirs", patternBytes(0, 1000));
        ::chmod((outside / "theirs").c_str(), 0644);
        // Taken after the file and its mode are set, so that any later difference comes from the
        // transfer.
        const auto before = testsupport::folderSnapshot(outside);
        // Creating a link does not create its folder, so the partial folder has to exist first.
        fs::create_directories(partial.parent_path());
        plant(outside / "theirs", partial);
        service().clearRequests();

        const Outcome out = run(fileUrl(service(), "/fast"), file);
        EXPECT_EQ(out.successes, 1);
        EXPECT_EQ(testsupport::folderSnapshot(outside), before);
        ASSERT_EQ(service().requestsTo("/fast").size(), 1u);
        EXPECT_EQ(service().requestsTo("/fast")[0].header("Range"), "");
        // Asks about the name itself without following a link; a link moved into place as the
        // target would otherwise pass for a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        // One name only: the stored file shares nothing with the one outside.
        EXPECT_EQ(fs::hard_link_count(file), 1u);
        EXPECT_EQ(readFile(file), patternBytes(0, N));
        // Clears both files so that the next kind of link starts from the same state.
        fs::remove(file);
        fs::remove(outside / "theirs");
    }
}

}  // namespace download_operation_test
