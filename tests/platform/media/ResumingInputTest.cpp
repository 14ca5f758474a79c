// The network input that reads on after a broken connection: against a server of the test's own
// that breaks replies, with the waits between tries taken at once (and noted).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Result.h"
#include "platform/media/Libav.h"
#include "platform/media/ResumingInput.h"
#include "tests/harness/FaultServer.h"
#include "tests/harness/MediaFiles.h"
#include "tests/harness/TestEnv.h"

namespace resuming_input_test {

using testsupport::FaultServer;

// 100 000 bytes, each telling its offset.
std::string body() {
    // The pattern repeats every 251 bytes: offset 0 gives 0, offset 1 gives 7 and offset 36 gives
    // 1, from 252 % 251. A resume at the wrong byte shows up as a mismatch unless it is off by a
    // multiple of 251.
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 7 % 251);
    return bytes;
}

// A reply with the range asked for (or all), cut after `most` bytes of body with `end`.
FaultServer::Reply ranged(const std::string& data, const testsupport::RecordedRequest& request, std::size_t most,
                          FaultServer::Reply::End end) {
    const auto range = testsupport::byteRange(request.header("Range"), data.size());
    const std::size_t first = range ? range->first : 0;
    const std::size_t last = range ? range->second : data.size() - 1;
    // Content-Length states the full length of the range even when fewer bytes will follow. That
    // gap is what lets the reader tell a broken reply from a complete one.
    std::vector<std::pair<std::string, std::string>> headers = {{"Accept-Ranges", "bytes"},
                                                                {"Content-Length", std::to_string(last - first + 1)}};
    if (range)
        headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                                  std::to_string(data.size()));
    FaultServer::Reply reply;
    // Asked from 30000 with a limit of 30000, the reply promises 70000 bytes, sends 30000 and then
    // breaks. A limit of 0 sends the head alone. A reply that fits within the limit keeps the
    // default ending.
    const std::size_t length = std::min(most, last - first + 1);
    reply.bytes = FaultServer::head(range ? 206 : 200, headers) + data.substr(first, length);
    if (length < last - first + 1) reply.end = end;
    return reply;
}

class ResumingInputTest : public testsupport::VelloraTest {
protected:
    // Reads the input to its end or its first error: the bytes, and the error (0 at the end).
    // `retryStart` as the hook; `lost` tells whether the input took the network for lost.
    static std::pair<std::string, int> readAll(const media::Libav& av, FaultServer& server, std::vector<double>& waits,
                                               bool retryStart = false, bool* lost = nullptr) {
        media::ResumingInput::Hooks hooks;
        // Notes the length of the wait and returns true at once, so the tries go on without any
        // time passing. A test can then check the waits as plain numbers.
        hooks.wait = [&waits](double seconds) {
            waits.push_back(seconds);
            return true;
        };
        hooks.retryStart = retryStart;
        media::ResumingInput input(av, server.address("/data"), "http,tcp", 5.0, std::move(hooks));
        // Its destructor stores lost() on whichever return is taken. It is declared after the
        // input and so destroyed before it, while the input can still be asked.
        struct Tell {
            const media::ResumingInput& input;
            bool* lost;
            ~Tell() {
                if (lost) *lost = input.lost();
            }
        } tell{input, lost};
        int error = 0;
        AVIOContext* io = input.open(error);
        if (!io) return {"", error};
        std::string read;
        unsigned char buffer[4096];
        for (;;) {
            // A partial read hands over what has arrived instead of waiting for a full buffer, so
            // bytes that came before a failure are kept.
            const int n = av.avio_read_partial(io, buffer, sizeof buffer);
            // The end of the data is a negative code as well, so it has to be told apart before
            // the general test for errors.
            if (n == AVERROR_EOF) return {read, 0};
            if (n < 0) return {read, n};
            read.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
        }
    }
};

TEST_F(ResumingInputTest, ABrokenConnectionIsReadOnFromTheByteReachedAfterAGrowingWait) {
    const auto& functions = media::libav();
    ASSERT_TRUE(functions.ok());
    const media::Libav& av = *functions.value();
    const std::string data = body();
    for (const auto end : {FaultServer::Reply::End::Close, FaultServer::Reply::End::Reset}) {
        SCOPED_TRACE(end == FaultServer::Reply::End::Close ? "closed" : "reset");
        // Every reply stops after 30 000 bytes; the third request is refused outright.
        FaultServer server([&](std::size_t index, const testsupport::RecordedRequest& request) {
            // Index 2 is the third request, which gets a head but no body. With no bytes lost, the
            // requests start at 0, 30000, 60000, 60000 and 90000, and the last is served whole.
            return ranged(data, request, index == 2 ? 0 : 30000, end);
        });
        std::vector<double> waits;
        const auto [read, error] = readAll(av, server, waits);
        EXPECT_EQ(error, 0);
        // Compared inside EXPECT_TRUE so that a mismatch prints a count and not 100 000 bytes.
        EXPECT_TRUE(read == data) << read.size() << " bytes read";
        // Each request after the first asks from where the bytes stopped (the same byte again
        // after the refused one).
        const auto requests = server.requests();
        ASSERT_GE(requests.size(), 4u);
        std::size_t reached = 0;
        for (std::size_t i = 1; i < requests.size(); ++i) {
            const auto range = testsupport::byteRange(requests[i].header("Range"), data.size());
            ASSERT_TRUE(range) << "request " << i;
            // The bounds leave room because a reset can discard bytes that were sent but not yet
            // read; the next request may then start before the full 30000. It must not skip bytes
            // or go back behind the last start.
            EXPECT_LE(range->first, reached + 30000) << "request " << i;
            EXPECT_GE(range->first, reached) << "request " << i;
            reached = range->first;
        }
        // The wait grows while tries fail in a row, and starts again once bytes come.
        ASSERT_GE(waits.size(), 3u);
        EXPECT_EQ(waits[0], media::ResumingInput::kFirstWait);
        EXPECT_EQ(waits[1], media::ResumingInput::kFirstWait) << "bytes came after the first wait";
        EXPECT_EQ(waits[2], 2 * media::ResumingInput::kFirstWait) << "the refused try";
    }
}

TEST_F(ResumingInputTest, AServerGoneForGoodFailsTheReadAfterTheLastTry) {
    const auto& functions = media::libav();
    ASSERT_TRUE(functions.ok());
    const media::Libav& av = *functions.value();
    const std::string data = body();
    FaultServer server([&](std::size_t index, const testsupport::RecordedRequest& request) {
        // Only the first reply carries data. Every later one breaks after its head, so no bytes
        // come to start the waits afresh.
        return ranged(data, request, index == 0 ? 30000 : 0, FaultServer::Reply::End::Close);
    });
    std::vector<double> waits;
    bool lost = false;
    const auto [read, error] = readAll(av, server, waits, false, &lost);
    EXPECT_LT(error, 0);
    EXPECT_TRUE(lost);
    // The 30000 bytes that did arrive are still handed over before the error.
    EXPECT_EQ(read, data.substr(0, 30000));
    // One wait goes before each new try, so their number equals the limit on tries.
    ASSERT_EQ(waits.size(), static_cast<std::size_t>(media::ResumingInput::kMostTries));
    for (std::size_t i = 1; i < waits.size(); ++i) {
        EXPECT_GE(waits[i], waits[i - 1]);
        EXPECT_LE(waits[i], media::ResumingInput::kLongestWait);
    }
    // The tries must be enough for the growing wait to reach its cap, not merely stay under it.
    EXPECT_EQ(waits.back(), media::ResumingInput::kLongestWait);
}

TEST_F(ResumingInputTest, AFirstConnectionThatFailsOnTheNetworkIsTriedAgainWhenAsked) {
    const auto& functions = media::libav();
    ASSERT_TRUE(functions.ok());
    const media::Libav& av = *functions.value();
    const std::string data = body();
    const FaultServer::Reply nothing{"", FaultServer::Reply::End::Close};
    const FaultServer::Reply reset{"", FaultServer::Reply::End::Reset};
    // A 404 is an answer from the server and not a network failure, so it gets no second try even
    // with retryStart set, and the network isn't taken for lost.
    const FaultServer::Reply notFound{FaultServer::head(404, {{"Content-Length", "0"}}),
                                      FaultServer::Reply::End::Close};
    const struct Case {
        const char* name;
        bool retryStart;
        int failing;  // requests answered with `failure` before the data is served (-1: all)
        FaultServer::Reply failure;
        std::size_t waits;
        bool readsAll, lost;
    } cases[] = {
        {"closed before the reply twice", true, 2, nothing, 2, true, false},
        {"reset before the reply twice", true, 2, reset, 2, true, false},
        {"closed before the reply, not retried", false, 2, nothing, 0, false, false},
        {"never answering", true, -1, reset, media::ResumingInput::kMostTries, false, true},
        {"not found", true, -1, notFound, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server([&](std::size_t index, const testsupport::RecordedRequest& request) {
            // A negative count never runs out, so every request gets the failure. Otherwise the
            // data is served from the request with that index on: with 2, the third one succeeds.
            if (c.failing < 0 || index < static_cast<std::size_t>(c.failing)) return c.failure;
            return ranged(data, request, data.size(), FaultServer::Reply::End::Close);
        });
        std::vector<double> waits;
        bool lost = false;
        const auto [read, error] = readAll(av, server, waits, c.retryStart, &lost);
        EXPECT_EQ(waits.size(), c.waits);
        EXPECT_EQ(lost, c.lost);
        if (c.readsAll) {
            EXPECT_EQ(error, 0);
            EXPECT_TRUE(read == data) << read.size() << " bytes read";
            // From the start each time.
            for (const auto& request : server.requests()) {
                // Nothing was read before these failures, so each request asks for everything,
                // either without a range or with one that starts at 0.
                const auto range = testsupport::byteRange(request.header("Range"), data.size());
                EXPECT_TRUE(!range || range->first == 0) << request.header("Range");
            }
            ASSERT_EQ(waits.size(), 2u);
            // No bytes come between the two failures, so the second wait is double the first.
            EXPECT_EQ(waits[1], 2 * waits[0]);
        } else {
            EXPECT_LT(error, 0);
            // In these cases the input never gets any data, so there is an error and no bytes.
            EXPECT_TRUE(read.empty());
        }
    }
}

}  // namespace resuming_input_test
