#pragma once
// A request as a fake service received it: what the tests read back.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                                         // empty for multipart bodies: see parts
    std::vector<std::pair<std::string, std::string>> params;  // the query's parameters
    std::vector<RecordedPart> parts;                          // multipart/form-data parts in order
    int remotePort = 0;  // the client's port: one port, one connection (loopback only)

    // The first value of a header (name compared case-insensitively), empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The first value of a query parameter, empty when absent.
    std::string param(const std::string& name) const;
    const RecordedPart* part(const std::string& name) const;
};

}  // namespace testsupport
