#include "core/net/ZRBaseNetAPIManager.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "core/net/RequestTransport.h"
#include "core/net/ZRBaseProvider.h"
#include "core/net/ZRErrorInterceptor.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServiceConfig.h"

namespace {
using foundation::Json;

constexpr const char* kJsonContentType = "application/json; charset=utf-8";

bool isEmptyBody(const std::string& body) { return body.empty() || body == " "; }

// The media type of a Content-Type header is "text/html" (parameters ignored, case-insensitive).
bool isTextHtml(std::string_view contentType) {
    contentType = contentType.substr(0, contentType.find(';'));
    const auto first = contentType.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const auto last = contentType.find_last_not_of(" \t");
    contentType = contentType.substr(first, last - first + 1);
    constexpr std::string_view kHtml = "text/html";
    if (contentType.size() != kHtml.size()) return false;
    for (std::size_t i = 0; i < kHtml.size(); ++i) {
        char c = contentType[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kHtml[i]) return false;
    }
    return true;
}

// The content type of an uploaded file by its extension; empty leaves it to the HTTP client.
std::string contentTypeOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".mov", "video/quicktime"}, {".mp4", "video/mp4"},       {".m4v", "video/x-m4v"},
        {".3gp", "video/3gpp"},      {".zip", "application/zip"},
    };
    for (const auto& [extension, type] : kTypes)
        if (ext == extension) return std::string(type);
    return {};
}

// Invalid UTF-8 in a caller's text is replaced rather than failing the request.
std::string serialise(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Writes the current whole second and synchronises the store; a second already stored is not
// written again, so a burst of replies costs one write to disk.
void noteRequestTime() {
    auto& defaults = foundation::UserDefaults::standard();
    const auto now = static_cast<std::int64_t>(foundation::RunLoop::main().wallNow());
    if (defaults.hasOwnValue(S_Request_Time) && defaults.objectForKey(S_Request_Time) == Json(now)) return;
    defaults.setInteger(S_Request_Time, now);
    const auto& loop = foundation::RunLoop::main();
    defaults.setObject(
        S_Request_Boot,
        Json{{"wall", now}, {"boot", foundation::RunLoop::bootIdentifier()}, {"seconds", loop.sinceBoot()}});
    (void)defaults.synchronize();  // the store logs a failed write and retries it
}

void completeWithServerError(const ZRBaseProvider& provider) {
    provider.responedComplete(ZRErrorInterceptor::serverError());
}

// What a reply completes its request object with: the `data` of a usable reply (null when it
// has none, or for an empty body), the error its envelope carries, or the server error for a
// reply that is not usable. `reply` keeps the parsed object that `data` points into.
foundation::Result<const Json*> readReply(const foundation::Result<net::HttpResponse>& answer, Json& reply) {
    if (!answer.ok()) return ZRErrorInterceptor::serverError();
    const net::HttpResponse& r = answer.value();
    if (r.status < 200 || r.status > 299) return ZRErrorInterceptor::serverError();
    if (isEmptyBody(r.body)) return nullptr;
    if (!isTextHtml(r.contentType)) return ZRErrorInterceptor::serverError();
    reply = Json::parse(r.body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return ZRErrorInterceptor::serverError();
    const auto message = reply.find("error_message");
    if (message != reply.end() && !message->is_string()) return ZRErrorInterceptor::serverError();
    if (foundation::Status envelope = ZRErrorInterceptor::searchError(reply); !envelope.ok()) return envelope.error();
    const auto data = reply.find("data");
    if (data == reply.end()) return nullptr;
    if (!data->is_object()) return ZRErrorInterceptor::serverError();
    return &*data;
}

void handleReply(const ZRBaseProvider& provider, std::int32_t kind, const foundation::Result<net::HttpResponse>& answer,
                 const ZRBaseNetAPIManager::Watcher& watcher) {
    Json reply;
    const foundation::Result<const Json*> outcome = readReply(answer, reply);
    // A usable reply completes with its data or its envelope's error, never the server's.
    const bool usable = outcome.ok() || outcome.error().domain == ZRNetworkRequestErrorDomain;
    if (kind == 0 && usable) noteRequestTime();
    if (!outcome.ok())
        provider.responedComplete(outcome.error());
    else
        provider.responedComplete(provider.parseResponed(outcome.value()));
    if (watcher) watcher(provider.method, true, outcome.ok());
}

}  // namespace

ZRBaseNetAPIManager& ZRBaseNetAPIManager::sharedManager() {
    static ZRBaseNetAPIManager manager;
    static const foundation::StateReset reset("ZRBaseNetAPIManager", [] {
        manager.forgetRequestsInFlight();
        manager.setTransport(nullptr);
    });
    return manager;
}

ZRBaseNetAPIManager::ZRBaseNetAPIManager() : transport_(std::make_shared<HttpRequestTransport>()) {}

void ZRBaseNetAPIManager::setTransport(std::shared_ptr<RequestTransport> transport) {
    transport_ = transport ? std::move(transport) : std::make_shared<HttpRequestTransport>();
}

void ZRBaseNetAPIManager::sendProvider(const std::shared_ptr<ZRBaseProvider>& provider) {
    VELLORA_CHECK_MAIN_THREAD();
    if (!provider) return;
    Json body = provider->getDicFromNormalClass();
    const std::int32_t kind = provider->providerType;

    net::HttpRequest request;
    request.url = net::ServiceConfig::urlFor(provider->method);
    request.idleTimeout = net::ServiceConfig::idleTimeout();
    request.maxResponseBytes = net::ServiceConfig::maxReplyBytes();
    if (kind == 1) {
        std::error_code ec;
        if (!provider->zipFilePath || !std::filesystem::is_regular_file(*provider->zipFilePath, ec)) {
            provider->parameters = records::JsonValue(std::move(body));
            // Nothing is sent; the completion still comes later, on the main loop.
            ++inFlight_;
            if (watcher_) watcher_(provider->method, false, false);
            foundation::RunLoop::main().post([this, provider, generation = generation_] {
                VELLORA_CHECK_MAIN_THREAD();
                if (generation != generation_) return;
                --inFlight_;
                completeWithServerError(*provider);
                if (watcher_) watcher_(provider->method, true, false);
            });
            return;
        }
        request.parts.push_back(net::FormPart::field("json", serialise(body)));
        const std::filesystem::path file = *provider->zipFilePath;
        request.parts.push_back(net::FormPart::filePart("video", file, contentTypeOf(file)));
    } else {
        request.body = serialise(body);
        request.contentType = kJsonContentType;
    }
    provider->parameters = records::JsonValue(std::move(body));
    ++inFlight_;
    if (watcher_) watcher_(provider->method, false, false);
    transport_->send(std::move(request),
                     [this, provider, kind, generation = generation_](const foundation::Result<net::HttpResponse>& r) {
                         VELLORA_CHECK_MAIN_THREAD();
                         if (generation != generation_) return;
                         --inFlight_;
                         provider->serverUnreachable = !r.ok() && net::isUnreachable(r.error());
                         handleReply(*provider, kind, r, watcher_);
                     });
}
