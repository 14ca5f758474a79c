// A JSON POST round trip on loopback: through HttpClient (libcurl multi on the main loop's poller,
// completion in the loop's turn) against bare libcurl easy transfers of the same body. Repetitions
// are interleaved; times are medians, CPU is the whole process's (every thread). The last line is
// the ratio to a reused easy handle; run it under `taskset -c 0` for one core.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "bench/BenchRatio.h"

#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tests/harness/FakeService.h"

namespace {

const std::string kBody = R"({"device_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","platform":"linux","version":"1.5",)"
                          R"("channel":"bench","user_id":"","start_index":0,"page_size":10,"category_id":"12"})";
const char* const kContentType = "application/json; charset=utf-8";

testsupport::FakeService& service() {
    static testsupport::FakeService s;
    static const bool ready = (s.setReply("/bench", {200, "text/html", R"({"data":{"list":[]}})"}), true);
    (void)ready;
    return s;
}

std::string url() { return service().baseAddress() + "/bench"; }

void BM_HttpClientPost(benchmark::State& state) {
    auto& loop = foundation::RunLoop::main();
    loop.resetVirtual();
    const net::HttpRequest request{url(), kBody, kContentType, {}};
    auto& client = net::HttpClient::shared();
    for (auto _ : state) {
        bool done = false;
        long status = 0;
        client.send(request, [&](const foundation::Result<net::HttpResponse>& r) {
            status = r.ok() ? r.value().status : 0;
            done = true;
        });
        loop.runUntil([&] { return done; });
        if (status != 200) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_HttpClientPost)->UseRealTime()->MeasureProcessCPUTime();

size_t collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

struct Headers {
    curl_slist* list = nullptr;
    Headers() {
        list = curl_slist_append(list, "Expect:");
        list = curl_slist_append(list, (std::string("Content-Type: ") + kContentType).c_str());
    }
    ~Headers() { curl_slist_free_all(list); }
};

void configure(CURL* e, const std::string& address, const Headers& headers, std::string* out) {
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(kBody.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, kBody.data());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, out);
}

bool perform(CURL* e) {
    long status = 0;
    return curl_easy_perform(e) == CURLE_OK && curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
           status == 200;
}

// One handle for every transfer: the connection is reused.
void BM_CurlEasyReusedHandle(benchmark::State& state) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string address = url();
    Headers headers;
    std::string body;
    CURL* e = curl_easy_init();
    configure(e, address, headers, &body);
    for (auto _ : state) {
        body.clear();
        if (!perform(e)) state.SkipWithError("request failed");
    }
    curl_easy_cleanup(e);
}
BENCHMARK(BM_CurlEasyReusedHandle)->UseRealTime()->MeasureProcessCPUTime();

// A new handle (and so a new connection) per transfer.
void BM_CurlEasyFreshHandle(benchmark::State& state) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string address = url();
    Headers headers;
    std::string body;
    for (auto _ : state) {
        body.clear();
        CURL* e = curl_easy_init();
        configure(e, address, headers, &body);
        if (!perform(e)) state.SkipWithError("request failed");
        curl_easy_cleanup(e);
    }
}
BENCHMARK(BM_CurlEasyFreshHandle)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::run(argc, argv,
                           {{"HttpClient POST / reused curl handle", "BM_HttpClientPost", "BM_CurlEasyReusedHandle"}});
}
