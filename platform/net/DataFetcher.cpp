/*
 * Checks an address before handing it to the HTTP client as a GET, then reduces the reply to its
 * body or an error. A refused address does not reach the client; its error is posted to the main
 * run loop instead. The fetcher only refers to the client, which must outlive it.
 */
#include "platform/net/DataFetcher.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Error.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace net {

HttpDataFetcher::HttpDataFetcher(HttpClient& client, std::size_t maxBytes, double timeout)
    : client_(client), maxBytes_(maxBytes), timeout_(timeout) {}

HttpDataFetcher::HttpDataFetcher() : HttpDataFetcher(HttpClient::shared()) {}

bool HttpDataFetcher::isFetchableURL(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    const std::size_t hostStart = colon + 3;
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string host =
        url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (host.empty()) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;  // no spaces or control characters
    return true;
}

void HttpDataFetcher::fetch(const std::string& url, Completion completion) {
    if (!isFetchableURL(url)) {
        foundation::RunLoop::main().post([completion = std::move(completion)] {
            if (completion)
                completion(foundation::Error{kDataFetchErrorDomain, kFetchUnsupportedURL, "unsupported address"});
        });
        return;
    }
    HttpRequest request;
    request.url = url;
    request.method = HttpMethod::Get;
    request.idleTimeout = timeout_;
    request.maxResponseBytes = maxBytes_;
    // The lambda holds the completion but not this fetcher, so the fetcher may be destroyed while
    // the reply is pending.
    client_.send(
        std::move(request), [completion = std::move(completion)](const foundation::Result<HttpResponse>& reply) {
            if (!completion) return;
            if (!reply.ok()) return completion(reply.error());
            const HttpResponse& r = reply.value();
            if (r.status < 200 || r.status > 299)
                return completion(
                    foundation::Error{kDataFetchErrorDomain, kFetchBadStatus, "status " + std::to_string(r.status)});
            completion(r.body);
        });
}

}  // namespace net
