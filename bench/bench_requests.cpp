// Request objects: building and serialising a body with every common field, and requests through
// the request manager against the bare HTTP client on loopback (one at a time, and 100 at once).
// Repetitions are interleaved, CPU is the whole process's; the last line is the ratio of a request
// whose reply lands in a new second (the reply time written to the defaults) to one in the same second.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "bench/BenchRatio.h"
#include "core/net/ZRAPPRequestConfig.h"
#include "core/providers/GetVideoListProvider.h"
#include "core/providers/UserRegisterProvider.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ServiceConfig.h"

namespace {
using foundation::Json;
using foundation::RunLoop;

// Answers every common value, the notification token included.
struct FullConfig : ZRAPPConfigDelegate {
    std::optional<std::string> device_system() override { return "IOS"; }
    std::optional<std::string> app_version() override { return "1.5.0"; }
    std::optional<std::string> network_Type() override { return "WIFI"; }
    std::optional<std::string> app_channel() override { return "virovu_darorazev_izorid"; }
    std::optional<std::string> inter_version() override { return "1.5"; }
    std::optional<std::string> user_id() override { return "1024"; }
    std::optional<std::string> notification_id() override {
        return "740f4707bebcf74f9b7c25d48e3358945f6aa01da5ddb387462c7eaf61bb78ad";
    }
};

const char* const kPath = "/video/get_video_list.aspx";
const char* const kReply = R"({"data":{"video_list":[{"video_id":"1","video_title":"质量守恒定律"}]}})";

// The service on loopback, as the test fake service (cpp-httplib, no Nagle delay, a deep backlog)
// but with connections kept alive for 1 s and a thread for each of them. The fake service drops a
// connection whose request comes more than about 10 ms after the accept, which a burst of 100
// transfers on a busy machine exceeds.
class BenchService {
public:
    BenchService() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(128); };
        server_.set_keep_alive_timeout(1);
        server_.set_keep_alive_max_count(1000);
        server_.set_tcp_nodelay(true);
        socket_t listener = INVALID_SOCKET;
        server_.set_socket_options([&listener](socket_t sock) {
            httplib::default_socket_options(sock);
            listener = sock;
        });
        server_.Post(kPath,
                     [](const httplib::Request&, httplib::Response& res) { res.set_content(kReply, "text/html"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) std::abort();
        ::listen(listener, SOMAXCONN);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~BenchService() {
        server_.stop();
        thread_.join();
    }
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// A sandbox, the configuration and the service, made once for the whole run.
struct Environment {
    std::shared_ptr<FullConfig> config = std::make_shared<FullConfig>();
    std::unique_ptr<BenchService> service;

    Environment() {
        std::string home = (std::filesystem::temp_directory_path() / "vellora-bench-XXXXXX").string();
        if (!mkdtemp(home.data())) std::abort();
        foundation::Sandbox::setHome(home);
        foundation::UserDefaults::resetStandard();
        ZRAPPRequestConfig::sharedInstance().setDelegate(config);
        service = std::make_unique<BenchService>();
        net::ServiceConfig::setBaseAddress(service->baseAddress());
        RunLoop::main().resetVirtual();
    }
    ~Environment() {
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(foundation::Sandbox::home(), ec);
    }
};

Environment& env() {
    static Environment e;
    return e;
}

std::shared_ptr<UserRegisterProvider> registerRequest() {
    auto p = std::make_shared<UserRegisterProvider>();
    p->login_name = "student@example.cn";
    p->setPassword("secret1");
    p->binding_now = true;
    p->guest_id = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    return p;
}

// Making a request object: device facts and the configuration's answers.
void BM_MakeRequestObject(benchmark::State& state) {
    env();
    for (auto _ : state) benchmark::DoNotOptimize(std::make_shared<GetVideoListProvider>());
}
BENCHMARK(BM_MakeRequestObject);

// Building the body (4 own fields, 11 common fields) and writing it as compact JSON text.
void BM_BuildAndSerialiseBody(benchmark::State& state) {
    env();
    const auto p = registerRequest();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = p->getDicFromNormalClass().dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildAndSerialiseBody);

// The same body sent as it is through the bare client: the baseline of the two below.
std::string listBody() {
    auto p = std::make_shared<GetVideoListProvider>();
    p->category_id = "12";
    return p->getDicFromNormalClass().dump();
}

void BM_HttpClientPost(benchmark::State& state) {
    env();
    const net::HttpRequest request{
        net::ServiceConfig::urlFor(kPath + 1), listBody(), "application/json; charset=utf-8", {}};
    for (auto _ : state) {
        bool done = false, ok = false;
        net::HttpClient::shared().send(request, [&](const foundation::Result<net::HttpResponse>& r) {
            done = true;
            ok = r.ok() && r.value().status == 200;
        });
        RunLoop::main().runUntil([&] { return done; }, 60);
        if (!ok) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_HttpClientPost)->UseRealTime()->MeasureProcessCPUTime();

// One video list request through its provider, run until its completion; answers whether it
// brought a list.
bool listRequest() {
    bool done = false, ok = false;
    auto p = std::make_shared<GetVideoListProvider>();
    p->category_id = "12";
    p->requestGetVideoListHandler([&](const auto& list) {
        done = true;
        ok = list.ok() && list.value();
    });
    RunLoop::main().runUntil([&] { return done; }, 60);
    return ok;
}

// A whole request: object, body, transfer, reply checks, records and the completion. The clock
// stands still, so S_Request_Time is written once only; with `newSecond` every reply falls in a new
// second and the store is synchronised (written and fsynced by the background writer).
void BM_ProviderRequest(benchmark::State& state) {
    env();
    const bool newSecond = state.range(0) != 0;
    for (auto _ : state) {
        if (newSecond) RunLoop::main().advance(1);
        if (!listRequest()) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_ProviderRequest)->ArgName("newSecond")->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime();

// A reply in a new second beside a download queue of `queued` videos that the store read from its
// file: the CPU of the main thread alone (the store's file is made by its writer, off it).
void BM_ReplyBesideStoredQueue(benchmark::State& state) {
    env();
    const auto queued = static_cast<int>(state.range(0));
    if (queued > 0) {
        Json queue = Json::array();
        for (int i = 0; i < queued; ++i) {
            const std::string id = std::to_string(100000 + i);
            queue.push_back({{"videoId", id},
                             {"videoTitle", "第" + id + "讲 蜡烛的燃烧与探究"},
                             {"videoImage", "nil"},
                             {"videoSize", "12.5M"},
                             {"downloadSize", 0},
                             {"DStatus", 1},
                             {"hasDownLoaded", false},
                             {"subject_id", "3"},
                             {"subject_name", "化学"},
                             {"grade_name", "九年级"},
                             {"unit_id", "u1"},
                             {"unit_name", "走进化学世界"}});
        }
        foundation::UserDefaults::standard().setObject("readyDownloadModelKey", queue);
        if (!foundation::UserDefaults::flushStandard()) state.SkipWithError("the store was not written");
        foundation::UserDefaults::resetStandard();  // read again from its file, before the timing
        (void)foundation::UserDefaults::standard().hasOwnValue("readyDownloadModelKey");
    }
    for (auto _ : state) {
        RunLoop::main().advance(1);
        if (!listRequest()) state.SkipWithError("request failed");
    }
    foundation::UserDefaults::standard().removeObjectForKey("readyDownloadModelKey");
    (void)foundation::UserDefaults::flushStandard();
}
BENCHMARK(BM_ReplyBesideStoredQueue)->ArgName("queued")->Arg(0)->Arg(10000);

constexpr int kConcurrent = 100;

void BM_HttpClient100AtOnce(benchmark::State& state) {
    env();
    const net::HttpRequest request{
        net::ServiceConfig::urlFor(kPath + 1), listBody(), "application/json; charset=utf-8", {}};
    for (auto _ : state) {
        int done = 0, ok = 0;
        for (int i = 0; i < kConcurrent; ++i)
            net::HttpClient::shared().send(request, [&](const foundation::Result<net::HttpResponse>& r) {
                ++done;
                ok += r.ok() && r.value().status == 200;
            });
        RunLoop::main().runUntil([&] { return done == kConcurrent; }, 60);
        if (ok != kConcurrent) state.SkipWithError("requests failed");
    }
    state.SetItemsProcessed(state.iterations() * kConcurrent);
}
BENCHMARK(BM_HttpClient100AtOnce)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Provider100AtOnce(benchmark::State& state) {
    env();
    for (auto _ : state) {
        int done = 0, ok = 0;
        for (int i = 0; i < kConcurrent; ++i) {
            auto p = std::make_shared<GetVideoListProvider>();
            p->category_id = std::to_string(i);
            p->requestGetVideoListHandler([&](const auto& list) {
                ++done;
                ok += list.ok() && list.value();
            });
        }
        RunLoop::main().runUntil([&] { return done == kConcurrent; }, 60);
        if (ok != kConcurrent) state.SkipWithError("requests failed");
    }
    state.SetItemsProcessed(state.iterations() * kConcurrent);
}
BENCHMARK(BM_Provider100AtOnce)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::run(argc, argv,
                           {{"reply in a new second / in the same second", "BM_ProviderRequest/newSecond:1",
                             "BM_ProviderRequest/newSecond:0"},
                            {"reply beside 10^4 queued videos / beside none (main thread)",
                             "BM_ReplyBesideStoredQueue/queued:10000", "BM_ReplyBesideStoredQueue/queued:0"},
                            {"request / bare HttpClient POST", "BM_ProviderRequest/newSecond:0", "BM_HttpClientPost"}});
}
