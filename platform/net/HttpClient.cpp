#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/foundation/RunLoop.h"

namespace net {
// Named, not anonymous: HttpClient::Impl holds these types.
namespace http_client_detail {

struct Transfer {
    HttpClient::RequestId id = 0;
    HttpRequest request;
    HttpClient::Completion completion;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
    }
};

size_t appendBody(char* data, size_t size, size_t count, void* transfer) {
    auto& t = *static_cast<Transfer*>(transfer);
    const size_t n = size * count;
    const size_t limit = t.request.maxResponseBytes;
    if (limit > 0 && t.response.body.size() + n > limit) {
        t.tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    t.response.body.append(data, n);
    return n;
}

void postCompletion(HttpClient::Completion completion, HttpResponse response) {
    foundation::RunLoop::main().post(
        [completion = std::move(completion), response = std::move(response)] {
            if (completion) completion(response);
        });
}

foundation::Error transportError(CURLcode code, const std::string& detail) {
    return {kTransportErrorDomain, code, detail.empty() ? curl_easy_strerror(code) : detail};
}

CURLcode buildMime(Transfer& t) {
    t.mime = curl_mime_init(t.easy);
    for (const FormPart& p : t.request.parts) {
        curl_mimepart* part = curl_mime_addpart(t.mime);
        curl_mime_name(part, p.name.c_str());
        if (p.file.empty()) {
            curl_mime_data(part, p.data.data(), p.data.size());
        } else if (CURLcode rc = curl_mime_filedata(part, p.file.c_str()); rc != CURLE_OK) {
            std::snprintf(t.errorBuffer, sizeof t.errorBuffer, "cannot read %s", p.file.c_str());
            return rc;
        }
        if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
    }
    return curl_easy_setopt(t.easy, CURLOPT_MIMEPOST, t.mime);
}

// Sets up the easy handle of a request; answers the first failure.
CURLcode configure(Transfer& t) {
    CURL* e = t.easy = curl_easy_init();
    if (!e) return CURLE_OUT_OF_MEMORY;
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    if (CURLcode rc = curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"); rc != CURLE_OK) return rc;
    if (CURLcode rc = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()); rc != CURLE_OK) return rc;
    if (r.idleTimeout > 0) {
        // Idle, not total: below one byte a second for that long.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, std::lround(r.idleTimeout * 1000)));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(r.idleTimeout))));
    }

    t.headers = curl_slist_append(t.headers, "Expect:");
    if (r.method == HttpMethod::Get) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        if (CURLcode rc = curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"); rc != CURLE_OK) return rc;
    } else if (r.parts.empty()) {
        if (!r.contentType.empty()) {
            t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
        }
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    } else if (CURLcode rc = buildMime(t); rc != CURLE_OK) {
        return rc;
    }
    if (!t.headers) return CURLE_OUT_OF_MEMORY;
    return curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
}

}  // namespace http_client_detail
using namespace http_client_detail;

FormPart FormPart::field(std::string name, std::string data, std::string contentType) {
    return {std::move(name), std::move(data), {}, std::move(contentType)};
}

FormPart FormPart::filePart(std::string name, std::filesystem::path file, std::string contentType) {
    return {std::move(name), {}, std::move(file), std::move(contentType)};
}

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::thread worker;

    // A send (transfer) or a command, in the order they were made.
    struct Incoming {
        std::unique_ptr<Transfer> transfer;
        std::function<void()> command;
    };

    std::mutex mutex;  // guards the three below
    std::vector<Incoming> incoming;
    RequestId lastId = 0;
    bool stopping = false;

    // Worker thread only.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    std::unordered_map<CURL*, std::function<void(int)>> external;

    void run();
    void start(std::unique_ptr<Transfer> t);
    void finish(std::unique_ptr<Transfer> t, CURLcode code, const std::string& detail = {});
};

void HttpClient::Impl::start(std::unique_ptr<Transfer> t) {
    if (CURLcode rc = configure(*t); rc != CURLE_OK) return finish(std::move(t), rc);
    if (CURLMcode rc = curl_multi_add_handle(multi, t->easy); rc != CURLM_OK) {
        return finish(std::move(t), CURLE_FAILED_INIT, curl_multi_strerror(rc));
    }
    running.emplace(t->easy, std::move(t));
}

void HttpClient::Impl::finish(std::unique_ptr<Transfer> t, CURLcode code, const std::string& detail) {
    HttpResponse& r = t->response;
    r.id = t->id;
    if (code == CURLE_OK) {
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
        const char* type = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_TYPE, &type);
        if (type) r.contentType = type;
    } else {
        r.status = 0;
        r.body.clear();
        std::string why = detail.empty() ? t->errorBuffer : detail;
        if (t->tooLarge) why = "reply larger than " + std::to_string(t->request.maxResponseBytes) + " bytes";
        r.error = transportError(code, why);
    }
    if (t->easy && running.erase(t->easy) != 0) curl_multi_remove_handle(multi, t->easy);
    postCompletion(std::move(t->completion), std::move(r));
}

void HttpClient::Impl::run() {
    for (;;) {
        std::vector<Incoming> fresh;
        bool stop;
        {
            std::lock_guard<std::mutex> lock(mutex);
            fresh.swap(incoming);
            stop = stopping;
        }
        if (stop) {
            for (auto& in : fresh) {
                if (in.transfer) {
                    finish(std::move(in.transfer), CURLE_ABORTED_BY_CALLBACK, "client shut down");
                } else {
                    in.command();
                }
            }
            while (!running.empty()) {
                auto t = std::move(running.begin()->second);
                finish(std::move(t), CURLE_ABORTED_BY_CALLBACK, "client shut down");
            }
            while (!external.empty()) {
                CURL* easy = external.begin()->first;
                auto done = std::move(external.begin()->second);
                external.erase(external.begin());
                curl_multi_remove_handle(multi, easy);
                done(CURLE_ABORTED_BY_CALLBACK);
            }
            return;
        }
        for (auto& in : fresh) {
            if (in.transfer) {
                start(std::move(in.transfer));
            } else {
                in.command();
            }
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        // Done handles are gathered first: a `done` may add or remove handles.
        std::vector<std::pair<CURL*, CURLcode>> ended;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) ended.emplace_back(msg->easy_handle, msg->data.result);
        }
        for (const auto& [easy, result] : ended) {
            if (auto it = running.find(easy); it != running.end()) {
                finish(std::move(it->second), result);
            } else if (auto ext = external.find(easy); ext != external.end()) {
                auto done = std::move(ext->second);
                external.erase(ext);
                curl_multi_remove_handle(multi, easy);
                done(result);
            }
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    // The main loop must outlive every client that posts to it.
    foundation::RunLoop::main();
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

HttpClient::~HttpClient() {
    shutdown();
    curl_multi_cleanup(impl_->multi);
}

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion completion) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->completion = std::move(completion);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        t->id = ++impl_->lastId;
        if (!impl_->stopping) {
            const RequestId id = t->id;
            impl_->incoming.push_back({std::move(t), {}});
            curl_multi_wakeup(impl_->multi);
            return id;
        }
    }
    HttpResponse r;
    r.id = t->id;
    r.error = transportError(CURLE_ABORTED_BY_CALLBACK, "client shut down");
    postCompletion(std::move(t->completion), std::move(r));
    return r.id;
}

bool HttpClient::postToWorker(std::function<void()> command) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->stopping) return false;
        impl_->incoming.push_back({nullptr, std::move(command)});
    }
    curl_multi_wakeup(impl_->multi);
    return true;
}

bool HttpClient::addEasyHandle(void* easy, std::function<void(int)> done) {
    CURL* e = static_cast<CURL*>(easy);
    if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) return false;
    impl_->external[e] = std::move(done);
    return true;
}

void HttpClient::removeEasyHandle(void* easy) {
    CURL* e = static_cast<CURL*>(easy);
    if (impl_->external.erase(e) != 0) curl_multi_remove_handle(impl_->multi, e);
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    if (impl_->worker.joinable()) impl_->worker.join();
}

}  // namespace net
