/*
 * Passes each request and its completion on to the shared HTTP client.
 */
#include "core/net/RequestTransport.h"

#include <utility>

#include "platform/net/HttpClient.h"

void HttpRequestTransport::send(net::HttpRequest request, Completion completion) {
    net::HttpClient::shared().send(std::move(request), std::move(completion));
}
