/*
 * Exercises the HTTP client against a fake service reached through the test fixture. Canned
 * replies, scripts and streams shape what the service sends back, and its record of requests shows
 * what left the client. A test queues requests with send(), then turns the main run loop until the
 * expected number of completions has landed in a shared vector. Replies may arrive in a different
 * order from the sends, so completions can carry a name that ties them to their case. Several
 * tests also check the vector before the loop turns, because send() must not call back by itself.
 */
#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "platform/foundation/Error.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServiceConfig.h"
#include "tests/harness/TestEnv.h"

namespace http_client_test {

using foundation::RunLoop;
using namespace net;
using ::testing::StartsWith;
using testsupport::FakeReply;
using testsupport::FakeService;

class HttpClientTest : public testsupport::VelloraTest {
protected:
    // Relies on POST being the request's default method. The path is appended to the base address
    // as it stands, so callers start it with a slash.
    static HttpRequest post(const std::string& path, std::string body = "{}") {
        return {ServiceConfig::baseAddress() + path, std::move(body), "application/json; charset=utf-8", {}};
    }
    // A completion's record: the name its request was sent under, and the reply or the error.
    struct Done {
        // Left empty when a test has no need to tell its completions apart.
        std::string name;
        // Held by value, so it outlives the reference handed to the completion. response() has
        // meaning for a successful reply and error() for a failed one, so check ok() first where
        // either could happen.
        foundation::Result<HttpResponse> reply;
        const HttpResponse& response() const { return reply.value(); }
        const foundation::Error& error() const { return reply.error(); }
    };
    HttpClient::Completion collect(std::string name = {}) {
        // The lambda appends through this, so the fixture must still exist when the completion
        // runs. The thread check ties delivery to the thread that built the fixture, which is why
        // done needs no lock.
        return [this, name = std::move(name)](const foundation::Result<HttpResponse>& reply) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            done.push_back({name, reply});
        };
    }

    HttpClient client;
    std::vector<Done> done;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpClientTest, PassesStatusContentTypeAndBodyThrough) {
    struct Case {
        std::string path;
        FakeReply reply;
    };
    const std::vector<Case> cases = {
        {"/ok", {200, "text/html", R"({"data":{"id":1}})"}},
        {"/typed", {201, "text/html; charset=utf-8", "x"}},
        {"/json", {200, "application/json", "[]"}},
        {"/fail", {500, "", ""}},
        {"/unknown", {404, "", ""}},  // no canned reply: the service's default
    };
    // Completions are matched by path because their order is not fixed. The pointers stay valid
    // because cases is const and cannot reallocate.
    std::map<std::string, const Case*> byPath;
    for (const auto& c : cases) {
        if (c.path != "/unknown") service().setReply(c.path, c.reply);
        client.send(post(c.path), collect(c.path));
        byPath[c.path] = &c;
    }
    ASSERT_TRUE(runUntilCount(done, cases.size()));
    ASSERT_EQ(done.size(), cases.size());
    for (const auto& d : done) {
        const Case& c = *byPath.at(d.name);
        SCOPED_TRACE(c.path);
        // Statuses such as 404 and 500 still arrive as ok replies. The error side is for transfers
        // that never started or broke off.
        ASSERT_TRUE(d.reply.ok());
        EXPECT_EQ(d.response().status, c.reply.status);
        EXPECT_EQ(d.response().contentType, c.reply.contentType);
        EXPECT_EQ(d.response().body, c.reply.body);
    }
}

TEST_F(HttpClientTest, SendsTheBodyWithTheGivenContentTypeAndNoExpect) {
    // Large enough that libcurl would ask for 100-continue on its own.
    const std::string body = R"({"pad":")" + std::string(2 << 20, 'x') + R"("})";
    client.send(post("/user/login.aspx", body), collect());
    ASSERT_TRUE(runUntilCount(done, 1));

    const auto requests = service().requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/user/login.aspx");
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
    // With an Expect header libcurl would hold the body back until the server answered or a wait
    // ran out.
    EXPECT_FALSE(r.hasHeader("Expect"));
    EXPECT_EQ(r.header("Accept"), "*/*");  // libcurl's defaults stay
    EXPECT_EQ(r.body, body);
}

TEST_F(HttpClientTest, UploadsAFieldAndAFileAsMultipart) {
    const auto file = home() / "Documents" / "clip.zip";
    // The explicit length of 6 keeps the NUL and the 0xff after it; without it the string would
    // end after four bytes. The NUL also shows that the upload is not cut short at one.
    const std::string bytes =
        std::string("PK\x03\x04\0\xff", 6) + std::string(2 << 20, 'z');  // big enough for 100-continue
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the first send.
    std::ofstream(file, std::ios::binary) << bytes;

    HttpRequest request{ServiceConfig::baseAddress() + "/upload", {}, {}, {}};
    request.parts = {FormPart::field("json", R"({"a":1})"), FormPart::filePart("video", file)};
    client.send(request, collect());
    // The first send left the type unset. Changing the same object before the loop has turned
    // shows that a queued request keeps the values it was sent with.
    request.parts[1].contentType = "application/zip";
    client.send(request, collect());
    ASSERT_TRUE(runUntilCount(done, 2));

    const auto requests = service().requestsTo("/upload");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_THAT(r.header("Content-Type"), StartsWith("multipart/form-data; boundary="));
        EXPECT_FALSE(r.hasHeader("Expect"));
        ASSERT_EQ(r.parts.size(), 2u);
        EXPECT_EQ(r.parts[0].name, "json");
        EXPECT_EQ(r.parts[0].filename, "");
        EXPECT_EQ(r.parts[0].content, R"({"a":1})");
        EXPECT_EQ(r.parts[1].name, "video");
        EXPECT_EQ(r.parts[1].filename, "clip.zip");
        EXPECT_EQ(r.parts[1].content, bytes);
    }
    // Either upload may be recorded first, so the types are compared as a set. The part with no
    // type of its own goes out as application/octet-stream.
    std::set<std::string> types{requests[0].parts[1].contentType, requests[1].parts[1].contentType};
    EXPECT_EQ(types, (std::set<std::string>{"application/octet-stream", "application/zip"}));
}

TEST_F(HttpClientTest, CompletesOnceEachInTheOrderRepliesArrive) {
    service().setReply("/slow", {200, "text/html", "slow", 200});
    service().setReply("/fast", {200, "text/html", "fast"});
    // The slow request is sent first, so completing in send order would put it at done[0] and fail
    // the checks below.
    client.send(post("/slow"), collect("slow"));
    client.send(post("/fast"), collect("fast"));
    ASSERT_TRUE(runUntilCount(done, 2));

    client.shutdown();  // flushes anything still to come
    RunLoop::main().runUntilIdle();
    // Both completions had already landed before the shutdown, so a repeat brought out by draining
    // the loop would raise this count.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].name, "fast");
    EXPECT_EQ(done[0].response().body, "fast");
    EXPECT_EQ(done[1].name, "slow");
    EXPECT_EQ(done[1].response().body, "slow");
}

TEST_F(HttpClientTest, ManyTransfersRunAtOnceAndEachGetsItsOwnReply) {
    // Echoing ties a reply to its request: {"n":7} is sent, names its completion and is expected
    // back, so crossed replies show up as a body that differs from the name.
    service().setScript("/echo", [](const testsupport::RecordedRequest& r) {
        return FakeReply{200, "text/html", r.body, 50};
    });
    std::set<std::string> sent;
    for (int i = 0; i < 20; ++i) {
        const std::string body = "{\"n\":" + std::to_string(i) + "}";
        client.send(post("/echo", body), collect(body));
        sent.insert(body);
    }
    ASSERT_TRUE(runUntilCount(done, sent.size()));
    client.shutdown();
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(done.size(), sent.size());
    std::set<std::string> seen;
    for (const auto& d : done) {
        // insert() reports false for a name already seen, which catches a request completed twice
        // while another is lost, a mix-up the size check alone would miss.
        EXPECT_TRUE(seen.insert(d.name).second) << "twice: " << d.name;
        ASSERT_TRUE(d.reply.ok()) << d.name;
        EXPECT_EQ(d.response().body, d.name);
    }
    EXPECT_EQ(seen, sent);
}

TEST_F(HttpClientTest, ReportsTransportFailures) {
    std::string closedAddress;
    {
        // The service lives just long enough to supply an address. Once it is destroyed nothing
        // listens there, so connecting is refused.
        FakeService closed;
        closedAddress = closed.baseAddress();
    }
    struct Case {
        const char* name;
        HttpRequest request;
        long code;
    };
    HttpRequest missingFile{ServiceConfig::baseAddress() + "/upload", {}, {}, {}};
    missingFile.parts = {FormPart::filePart("video", home() / "absent.zip")};
    // The cases fail at different stages: connecting, accepting the scheme and reading a part's
    // file. libcurl has a file: handler of its own, so the second case expects the client to allow
    // fewer schemes than the library can.
    const std::vector<Case> cases = {
        {"refused", {closedAddress + "/a", "{}", "application/json", {}}, CURLE_COULDNT_CONNECT},
        {"scheme", {"file:///etc/hostname", "", "", {}}, CURLE_UNSUPPORTED_PROTOCOL},
        {"missing file", missingFile, CURLE_READ_ERROR},
    };
    std::map<std::string, const Case*> byName;
    for (const auto& c : cases) {
        client.send(c.request, collect(c.name));
        byName[c.name] = &c;
    }
    ASSERT_TRUE(runUntilCount(done, cases.size()));
    for (const auto& d : done) {
        const Case& c = *byName.at(d.name);
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(d.reply.ok());
        EXPECT_EQ(d.error().domain, kTransportErrorDomain);
        EXPECT_EQ(d.error().code, c.code);
        EXPECT_FALSE(d.error().message.empty());
    }
    // An unreadable part must fail the whole upload; the service may not see a request with that
    // part empty or left out.
    EXPECT_TRUE(service().requestsTo("/upload").empty());
}

TEST_F(HttpClientTest, OfflineEveryTransferFailsWithoutLeavingAndOnlineTheyGoAgain) {
    service().setReply("/ok", {200, "text/html", "{}"});
    auto& reach = foundation::Reachability::shared();
    reach.setStatus(foundation::NetworkStatus::NotReachable);
    HttpRequest get{ServiceConfig::baseAddress() + "/ok", {}, {}, {}};
    get.method = HttpMethod::Get;
    client.send(post("/ok"), collect());
    client.send(get, collect());
    EXPECT_TRUE(done.empty()) << "never within send()";
    ASSERT_TRUE(runUntilCount(done, 2));
    for (const auto& d : done) {
        ASSERT_FALSE(d.reply.ok());
        EXPECT_EQ(d.error(), notConnectedError());
        EXPECT_EQ(d.error().domain, kTransportErrorDomain);
    }
    EXPECT_TRUE(service().requestsTo("/ok").empty());

    // Unknown (before the monitor's first report) refuses nothing; nor does a network again.
    for (const auto status : {foundation::NetworkStatus::Unknown, foundation::NetworkStatus::ViaCellular}) {
        reach.setStatus(status);
        // Clearing makes the wait below count this round's completion and not an earlier one.
        done.clear();
        client.send(post("/ok"), collect());
        ASSERT_TRUE(runUntilCount(done, 1));
        EXPECT_TRUE(done[0].reply.ok()) << foundation::networkStatusName(status);
    }
    // One request for each of the two later rounds. The two refused while offline were not kept
    // and sent once the network returned.
    EXPECT_EQ(service().requestsTo("/ok").size(), 2u);
}

TEST_F(HttpClientTest, TheIdleLimitFailsAStalledTransferNotASlowOne) {
    // A byte every 0.2 s for 3 s, past the 2 s limit: keeps moving, so it completes.
    FakeReply trickle{200, "text/plain", ""};
    // Supplies the next piece of the body, given how much has been sent; nullopt ends it. One byte
    // for each value from 0 to 14 makes 15 bytes and 15 pauses of 0.2 s, 3 s in all.
    trickle.stream = [this](std::size_t sent) -> std::optional<std::string> {
        if (sent >= 15) return std::nullopt;
        service().pause(0.2);
        return "t";
    };
    service().setReply("/trickle", trickle);
    // A first byte, then nothing for longer than the limit.
    FakeReply stall{200, "text/plain", ""};
    // The first byte matters: it shows that a transfer already receiving its body is still under
    // the limit.
    stall.stream = [this](std::size_t sent) -> std::optional<std::string> {
        if (sent == 0) return "s";
        service().pause(8);
        return std::nullopt;
    };
    service().setReply("/stall", stall);
    // No reply at all for longer than the limit.
    service().setScript("/silent", [this](const testsupport::RecordedRequest&) {
        service().pause(8);
        return FakeReply{200, "text/plain", "late"};
    });

    for (const char* path : {"/trickle", "/stall", "/silent"}) {
        HttpRequest get{ServiceConfig::baseAddress() + path, {}, {}, {}};
        get.method = HttpMethod::Get;
        // The limit measures silence, not total time. The 0.2 s gaps of /trickle stay under 2 s
        // although its 3 s total does not, while the 8 s pauses of the other two go well past it.
        get.idleTimeout = 2;
        client.send(get, collect(path));
    }
    ASSERT_TRUE(runUntilCount(done, 3, 15.0));
    for (const auto& d : done) {
        SCOPED_TRACE(d.name);
        if (d.name == "/trickle") {
            ASSERT_TRUE(d.reply.ok()) << d.error().message;
            EXPECT_EQ(d.response().body, std::string(15, 't'));
        } else {
            ASSERT_FALSE(d.reply.ok());
            EXPECT_EQ(d.error().code, CURLE_OPERATION_TIMEDOUT);
        }
    }
}

TEST_F(HttpClientTest, NothingLeavesOrCompletesOutsideTheMainLoop) {
    client.send(post("/a"), collect());
    client.shutdown();  // before the loop ran: the request never left
    EXPECT_TRUE(done.empty());

    client.send(post("/b"), collect());  // after shutdown: fails, but still only through the loop
    EXPECT_TRUE(done.empty());

    RunLoop::main().runUntilIdle();
    ASSERT_EQ(done.size(), 2u);
    // The request queued before shutdown() and the one sent after it end with the same message, so
    // callers need not tell the two apart.
    for (const auto& d : done) {
        ASSERT_FALSE(d.reply.ok());
        EXPECT_EQ(d.error().message, "client shut down");
    }
    EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(HttpClientTest, RequestsInARowShareOneConnectionAndCompleteInTheLoopsTurn) {
    service().setReply("/a", {200, "text/html", "a"});
    int turnsAfterCompletion = 0;
    bool completed = false;
    // Adds 1 for a turn that ends with completed set and 0 otherwise. If the wait returned before
    // the observers ran, the reset at the top of the loop would hide that completion and the total
    // could fall below 3.
    RunLoop::main().addTurnObserver([&] { turnsAfterCompletion += completed; });
    for (int i = 0; i < 3; ++i) {
        completed = false;
        // previous is taken before the send, so a second call for the same request would find done
        // larger by two and fail the check.
        client.send(post("/a"), [&, previous = done.size()](const foundation::Result<HttpResponse>& r) {
            collect()(r);
            completed = true;
            EXPECT_EQ(done.size(), previous + 1) << "exactly once";
        });
        // Waiting inside the loop lets one transfer finish before the next starts, leaving its
        // connection free for reuse. Requests sent together could open several.
        ASSERT_TRUE(runUntilCount(done, static_cast<std::size_t>(i + 1)));
    }
    EXPECT_GE(turnsAfterCompletion, 3) << "the completion's turn ends with the turn observers";
    const auto requests = service().requestsTo("/a");
    ASSERT_EQ(requests.size(), 3u);
    // remotePort is the client's end as the service saw it, so an equal port means the same
    // connection was used again.
    EXPECT_EQ(requests[1].remotePort, requests[0].remotePort);
    EXPECT_EQ(requests[2].remotePort, requests[0].remotePort);
}

// A request is outside work of the loop from its start to its end: a skipping clock keeps real
// time while it is on the wire, and jumps again once it has ended.
TEST_F(HttpClientTest, ARequestIsOutsideWorkOfTheLoopUntilItEnds) {
    service().setReply("/a", {200, "text/html", "a"});
    // Other work may already be counted, so the test compares against this baseline instead of
    // zero.
    const std::size_t idle = RunLoop::main().outsideWorkCount();
    client.send(post("/a"), collect());
    client.send(post("/unknown"), collect());
    // The loop has not turned yet, so the count must rise within send() itself. A skipping clock
    // could otherwise jump before the request started.
    EXPECT_EQ(RunLoop::main().outsideWorkCount(), idle + 2);
    ASSERT_TRUE(runUntilCount(done, 2));
    EXPECT_EQ(RunLoop::main().outsideWorkCount(), idle);
}

TEST_F(HttpClientTest, GetSendsNoBodyAndALimitEndsAnOversizedReply) {
    service().setReply("/pic.png", {200, "image/png", std::string(4096, 'p')});
    HttpRequest get;
    get.url = ServiceConfig::baseAddress() + "/pic.png";
    get.method = HttpMethod::Get;
    client.send(get, collect("0 no limit"));
    // The reply is 4096 bytes, so a limit of 4096 lets it through and 4095, one byte short, fails
    // it. The limit is inclusive.
    get.maxResponseBytes = 4096;
    client.send(get, collect("1 at the limit"));
    get.maxResponseBytes = 4095;
    client.send(get, collect("2 over"));
    ASSERT_TRUE(runUntilCount(done, 3));
    // The names begin with 0, 1 and 2, so sorting by name restores the order of sending whatever
    // order the replies came in.
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_TRUE(done[0].reply.ok() && done[1].reply.ok());
    EXPECT_EQ(done[0].response().status, 200);
    EXPECT_EQ(done[0].response().body.size(), 4096u);
    EXPECT_EQ(done[1].response().body.size(), 4096u) << "exactly at the limit";
    ASSERT_FALSE(done[2].reply.ok());
    EXPECT_EQ(done[2].error().domain, kTransportErrorDomain);
    // libcurl reports this code when a write callback refuses data; the message is what tells the
    // caller that the size limit was the cause.
    EXPECT_EQ(done[2].error().code, CURLE_WRITE_ERROR);
    EXPECT_EQ(done[2].error().message, "reply larger than 4095 bytes");
    for (const auto& r : service().requests()) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.body.empty());
    }
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(done.size(), 3u) << "one completion each";
}

}  // namespace http_client_test
