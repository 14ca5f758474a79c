#pragma once
// A raw HTTP/1.1 server on 127.0.0.1 (any free port) that answers each request with scripted
// bytes, for the faults an ordinary server does not make: short bodies, dropped connections,
// wrong ranges, missing lengths, stalls. One request per connection; every member is thread-safe.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/FakeService.h"

namespace testsupport {

class FaultServer {
public:
    struct Reply {
        enum class End {
            Close,  // the connection is closed after the bytes
            Reset,  // the connection is reset (RST) after the bytes
            Stall,  // the connection stays open, silent, until the server goes
        };
        // Bytes sent `after` seconds after the ones before them.
        struct Piece {
            double after = 0;
            std::string bytes;
        };
        std::string bytes;  // sent as they are: status line, headers, body
        End end = End::Close;
        std::vector<Piece> later = {};  // sent in turn after `bytes`, before the end
    };
    // `index` counts the requests from 0.
    using Script = std::function<Reply(std::size_t index, const RecordedRequest& request)>;

    explicit FaultServer(Script script);
    // On `port` (0: any free one): a server gone and back on its address.
    FaultServer(Script script, int port);
    // Ends stalled connections and joins every thread.
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    // "http://127.0.0.1:<port><path>"
    std::string address(const std::string& path = "/") const;
    std::vector<RecordedRequest> requests() const;
    int port() const;

    // A reply head: "HTTP/1.1 <status> X", the headers in order, "Connection: close", a blank line.
    static std::string head(int status, const std::vector<std::pair<std::string, std::string>>& headers = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
