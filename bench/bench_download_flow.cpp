// The download flow on a long queue (10^2 to 10^5 videos), on the virtual clock with fake
// transfers and the in-process service's address replies. Each benchmark runs at four lengths of
// queue, ten times apart: a cost that grows with its work is ten times the last at each.
//
// BM_DownloadStep: one step with the downloading screen open: a video queued from the video page,
// a progress report of the running head, and the head's success (recorded in the table, out of
// the queue and off the screen, the first waiting video asked for its address and started). The
// counter queued_per_s is the rate of steps; a step under 10 ms is over 100 a second.
//
// BM_OpenDownloadingScreen: the downloading screen opened on a queue of paused videos with their
// addresses, as a restart leaves them: the queue read, a row for each (none given a transfer: a
// paused video waits for a tap), the visible rows made and the window laid out. Each opening starts
// from a fresh shared state (untimed), and one opening at each length runs before the timed ones,
// as a process that has held such a queue since its start: the first opening of a process also
// opens the drawing libraries and the fonts and takes its memory from the system, which the first
// download below and bench_launch measure apart.
//
// BM_FirstDownloadAfterStart: for each round the program started again, where two videos are
// downloaded one after the other through the engine and the real transfer from a loopback server
// in this process (the sample video padded to 16 MB): the first after the start, the second once the media
// libraries are open. ratio is the first one's time from queued to stored over the second's (the
// median of the rounds, with their range); cpu_ratio the same of the process's CPU.
//
// BM_CacheUnit: "开始缓存" on a unit of as many videos as the queue holds: the ticked videos
// queued as the unit picker queues them, and the first started. Each starts from the queue alone
// (untimed).
//
// BM_OpenPicker: "批量缓存" opened on a unit of as many videos (in sections of ten, none stored or
// queued): the screen made, shown and its window laid out, each opening after an untimed first
// one (the process's one-time costs, which one timed opening of a large unit would hold alone).
//
// BM_CacheUnitWrittenNow: the same to the queue on disk, as the picker waits for it (the store's
// writeNow), by wall time, beside a large value the store read from its file and keeps.
//
// The CPU column is the main thread's time: the queue's JSON is made and written by the user
// defaults' writer thread.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/records/DownVideoModel.h"
#include "core/records/KnowledgeListModel.h"
#include "core/records/UnitDetailModel.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "download/DownloadingViewController.h"
#include "download/UnitDownloadViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ServiceConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRBaseViewController.h"
#include "shell/ZRKeys.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/FakeService.h"
#include "tests/harness/FolderSnapshot.h"
#include "tests/harness/InProcessService.h"
#include "tests/harness/MediaFiles.h"

namespace {

namespace fs = std::filesystem;
using foundation::Json;
using foundation::RunLoop;
using testsupport::FakeDownloadOperation;

constexpr char kAddressPath[] = "/video/get_download_url.aspx";

std::string addressOf(const std::string& id) { return "http://127.0.0.1:9/files/" + id + ".mov"; }

// A record as the video page queues it: every field filled.
DownVideoModel pageRecord(const std::string& id) {
    DownVideoModel m;
    m.videoId = id;
    m.videoTitle = "第" + id + "讲 蜡烛的燃烧与探究";
    m.videoUrl = addressOf(id);
    m.videoImage = "http://127.0.0.1:9/images/" + id + ".jpg";
    m.videoSize = "12.5M";
    m.subject_id = "s1";
    m.subject_name = "化学";
    m.grade_name = "九年级";
    m.unit_id = "u1";
    m.unit_name = "走进化学世界";
    return m;
}

// A fresh home, the virtual clock, the in-process service answering address requests and the
// download engine; all gone at the end.
class Environment {
public:
    Environment() {
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        home_ = pattern;
        foundation::ProcessState::resetAll();
        foundation::Sandbox::setHome(home_);
        RunLoop::main().resetVirtual();
        foundation::setLogSink([](const std::string&) {});
        service_ = testsupport::InProcessService::install();
        service_->setClockRunning(true);
        net::ServiceConfig::setBaseAddress(testsupport::InProcessService::baseAddress());
        service_->setScript(kAddressPath, [](const testsupport::RecordedRequest& r) {
            const Json body = Json::parse(r.body);
            return testsupport::ServiceReply{
                200, "text/html", Json{{"data", {{"download_url", addressOf(body.value("video_id", ""))}}}}.dump()};
        });
        engine_ = ZRDownloadOperations::install(std::make_shared<DownloadEngine>());
    }
    // A fresh engine, with a state of its own, in place of the installed one, as after a restart.
    void restart() { engine_ = ZRDownloadOperations::install(std::make_shared<DownloadEngine>()); }
    // Every address reply gives `address`.
    void answerAddressesWith(const std::string& address) {
        service_->setScript(kAddressPath, [address](const testsupport::RecordedRequest&) {
            return testsupport::ServiceReply{200, "text/html", Json{{"data", {{"download_url", address}}}}.dump()};
        });
    }
    ~Environment() {
        engine_.release();
        foundation::ProcessState::resetAll();
        ui::Application::resetShared();
        service_.reset();
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    fs::path home_;
    std::shared_ptr<testsupport::InProcessService> service_;
    foundation::Installation engine_;
};

// The downloading screen pushed in a new key window, run until idle and laid out.
std::shared_ptr<ui::Window> openDownloadingScreen(std::shared_ptr<DownloadingViewController> screen) {
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    window->setRootViewController(std::make_shared<ZRBaseNavigationViewController>(std::move(screen)));
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    return window;
}

class Flow {
public:
    explicit Flow(std::size_t queued) {
        made_ = FakeDownloadOperation::installMaker();

        // The head downloads; the others wait, without addresses, as the unit picker queues them.
        Json queue = Json::array();
        DownVideoModel head = DownloadQueue::whole(pageRecord("q0"));
        queue.push_back(head.toFullDictionary());
        for (std::size_t i = 1; i < queued; ++i) {
            DownVideoModel waiting = pageRecord("q" + std::to_string(i));
            waiting.videoUrl.reset();
            waiting.setState(DownloadState::Waiting);
            queue.push_back(waiting.toDictionary());
        }
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);

        page_ = std::make_shared<ZRBaseViewController>();
        page_->view();
        page_->beginWaitingDownload();
        screen_ = DownloadingViewController::createDownloadingView();
        window_ = openDownloadingScreen(screen_);
    }
    ~Flow() {
        window_.reset();
        screen_.reset();
        page_.reset();
    }

    // Queues a video, reports progress of the running transfer and lets it succeed; the next
    // video's address comes and it starts.
    bool step() {
        if (!page_->enqueueDownVideoModel(pageRecord("n" + std::to_string(next_++)))) return false;
        auto running = made_->back();
        if (!running->isExecuting()) return false;
        running->setTotalContentLength(13107200);
        running->deliverProgress(65536, 65536, 13107200, 6553600, 13107200);
        if (!running->succeed()) return false;
        RunLoop::main().runUntilIdle();
        window_->layoutIfNeeded();  // the display pass: the screen's rows as they stand
        return made_->back() != running && made_->back()->isExecuting();
    }

private:
    std::shared_ptr<std::vector<std::shared_ptr<FakeDownloadOperation>>> made_;
    std::shared_ptr<ZRBaseViewController> page_;
    std::shared_ptr<DownloadingViewController> screen_;
    std::shared_ptr<ui::Window> window_;
    int next_ = 0;
};

void BM_DownloadStep(benchmark::State& state) {
    Environment environment;
    Flow flow(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (!flow.step()) {
            state.SkipWithError("the step did not run its course");
            break;
        }
    }
    state.counters["queued_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DownloadStep)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_OpenDownloadingScreen(benchmark::State& state) {
    Environment environment;
    const auto queued = static_cast<std::size_t>(state.range(0));
    Json queue = Json::array();
    for (std::size_t i = 0; i < queued; ++i) {
        DownVideoModel paused = DownloadQueue::whole(pageRecord("q" + std::to_string(i)));
        paused.setState(DownloadState::Paused);
        queue.push_back(paused.toFullDictionary());
    }
    // One opening as the timed ones, untimed; answers whether the screen showed the paused queue.
    const auto open = [&](benchmark::State* timed) {
        if (timed) timed->PauseTiming();
        environment.restart();  // no transfers, the queue read anew
        auto made = FakeDownloadOperation::installMaker();
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
        RunLoop::main().runUntilIdle();  // the store's write of the queue, at the end of the turn
        auto screen = DownloadingViewController::createDownloadingView();
        if (timed) timed->ResumeTiming();

        auto window = openDownloadingScreen(screen);

        if (timed) timed->PauseTiming();
        const bool whole = screen->downVideoModelArray().size() == queued && made->empty();
        window.reset();
        screen.reset();
        RunLoop::main().runUntilIdle();
        if (timed) timed->ResumeTiming();
        return whole;
    };
    if (!open(nullptr)) return state.SkipWithError("the screen does not show the paused queue");
    for (auto _ : state) {
        if (!open(&state)) {
            state.SkipWithError("the screen does not show the paused queue");
            break;
        }
    }
}
BENCHMARK(BM_OpenDownloadingScreen)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

VideoListModel listed(const std::string& id) {
    VideoListModel v;
    v.video_id = id;
    v.video_title = "第" + id + "讲 蜡烛的燃烧与探究";
    v.video_size = 13107200;
    v.subject_id = "s1";
    v.subject_name = "化学";
    v.grade_name = "九年级";
    v.unit_id = "u2";
    v.unit_name = "物质构成的奥秘";
    return v;
}

// A stored queue of `count` videos waiting, as the picker finds it.
Json waitingQueue(std::size_t count) {
    Json queue = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        DownVideoModel waiting = pageRecord("q" + std::to_string(i));
        waiting.videoUrl.reset();
        waiting.setState(DownloadState::Waiting);
        queue.push_back(waiting.toDictionary());
    }
    return queue;
}

// A unit of `count` videos, none of them queued.
std::vector<VideoListModel> unitOf(std::size_t count) {
    std::vector<VideoListModel> unit;
    for (std::size_t i = 0; i < count; ++i) unit.push_back(listed("u" + std::to_string(i)));
    return unit;
}

void BM_OpenPicker(benchmark::State& state) {
    Environment environment;
    const auto count = static_cast<std::size_t>(state.range(0));
    UnitDetailModel unit;
    unit.unit_id = "u2";
    unit.knowledge_list.emplace();
    const std::vector<VideoListModel> videos = unitOf(count);
    for (std::size_t from = 0; from < count; from += 10) {
        KnowledgeListModel section;
        section.knowledge_name = "知识点" + std::to_string(from / 10 + 1);
        section.video_list =
            std::vector<VideoListModel>(videos.begin() + static_cast<std::ptrdiff_t>(from),
                                        videos.begin() + static_cast<std::ptrdiff_t>(std::min(count, from + 10)));
        unit.knowledge_list->push_back(std::move(section));
    }
    const auto open = [&unit] {
        auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
        auto screen = UnitDownloadViewController::createUnitDownloadViewWithUnitDetailModel(unit);
        window->setRootViewController(std::make_shared<ZRBaseNavigationViewController>(screen));
        window->makeKeyAndVisible();
        RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        return std::pair(window, screen);
    };
    const auto close = [](std::pair<std::shared_ptr<ui::Window>, std::shared_ptr<UnitDownloadViewController>>& shown) {
        shown.first.reset();
        shown.second.reset();
        RunLoop::main().runUntilIdle();
    };
    {
        // Untimed: the first opening of the process (the database opened, images and fonts
        // loaded once) and the check that every video is offered (one look a video).
        auto shown = open();
        if (shown.second->canSelectedRowCount() != static_cast<std::int64_t>(count))
            return state.SkipWithError("the picker does not offer every video");
        close(shown);
    }
    for (auto _ : state) {
        auto shown = open();
        state.PauseTiming();
        close(shown);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPicker)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

void BM_CacheUnit(benchmark::State& state) {
    Environment environment;
    const auto count = static_cast<std::size_t>(state.range(0));
    const Json queue = waitingQueue(count);
    const std::vector<VideoListModel> unit = unitOf(count);
    auto picker = std::make_shared<ZRBaseViewController>();
    picker->view();
    for (auto _ : state) {
        state.PauseTiming();
        environment.restart();
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
        RunLoop::main().runUntilIdle();
        (void)DownloadEngine::installed()->queue();  // read, as the screens before the picker did
        state.ResumeTiming();

        picker->readyDownloadVideoModelsWithVideoListModels(unit);
        picker->beginWaitingDownload();

        state.PauseTiming();
        const bool whole = DownloadEngine::installed()->queue().size() == 2 * count;
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the unit was not queued whole");
            break;
        }
    }
}
BENCHMARK(BM_CacheUnit)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

// "开始缓存" as the picker does it, to the queue on disk: the unit queued and the store written and
// waited for (writeNow), beside another value of 10^4 records that the store read from its file and
// nothing reads, by the wall time the main thread takes.
void BM_CacheUnitWrittenNow(benchmark::State& state) {
    Environment environment;
    const auto count = static_cast<std::size_t>(state.range(0));
    Json other = Json::array();
    for (int i = 0; i < 10000; ++i) other.push_back(pageRecord("f" + std::to_string(i)).toFullDictionary());
    foundation::UserDefaults::standard().setObject("benchOtherRecords", other);
    if (!foundation::UserDefaults::flushStandard()) return state.SkipWithError("the store was not written");
    foundation::UserDefaults::resetStandard();
    const Json queue = waitingQueue(count);
    const std::vector<VideoListModel> unit = unitOf(count);
    auto picker = std::make_shared<ZRBaseViewController>();
    picker->view();
    for (auto _ : state) {
        state.PauseTiming();
        environment.restart();
        auto& defaults = foundation::UserDefaults::standard();
        defaults.setObject(DownloadQueue::kStorageKey, queue);
        (void)defaults.writeNow();
        (void)DownloadEngine::installed()->queue();
        state.ResumeTiming();

        picker->readyDownloadVideoModelsWithVideoListModels(unit);
        const bool written = defaults.writeNow();

        state.PauseTiming();
        const bool whole = DownloadEngine::installed()->queue().size() == 2 * count;
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
        if (!whole || !written) {
            state.SkipWithError("the unit was not queued whole and written");
            break;
        }
    }
}
BENCHMARK(BM_CacheUnitWrittenNow)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr const char* kFreshProcessVariable = "VELLORA_BENCH_FRESH_PROCESS";
constexpr std::size_t kPadding = 16u << 20;

// The sample video followed by a box of padding: a playable file long enough that its bytes take
// about as long to come as the media libraries take to open.
std::string paddedSample() {
    std::string bytes = testsupport::contentsOf(testsupport::sampleVideoPath());
    const std::uint32_t size = static_cast<std::uint32_t>(kPadding + 8);
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((size >> shift) & 0xff);
    bytes += "free";
    bytes.append(kPadding, '\0');
    return bytes;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Two downloads through the engine and the real transfer from the address in kFreshProcessVariable
// (a loopback server in the process that started this one), one after the other, in a process
// that has opened no media library: the first after the start, the second with the libraries
// open. Counters: each one's time from queued to stored and the process's CPU.
void BM_TwoDownloadsInAFreshProcess(benchmark::State& state) {
    const char* served = std::getenv(kFreshProcessVariable);
    if (!served) return state.SkipWithError("no file to download");
    const std::string address = served;
    Environment environment;
    environment.answerAddressesWith(address);
    auto page = std::make_shared<ZRBaseViewController>();
    page->view();
    page->beginWaitingDownload();
    int finished = 0;
    const foundation::ObserverToken stored = foundation::NotificationCenter::defaultCenter().addObserver(
        DownloadHasFinishedKey, [&finished](const foundation::Notification&) { ++finished; });
    double ms[2] = {}, cpu[2] = {};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = processCpuMs();
            DownVideoModel video = pageRecord("d" + std::to_string(k));
            video.videoUrl = address;
            if (!page->enqueueDownVideoModel(video) || !RunLoop::main().runUntil([&] { return finished > k; }, 120.0))
                return state.SkipWithError("a download did not end stored");
            ms[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            cpu[k] = processCpuMs() - c0;
        }
    }
    state.counters["first_ms"] = ms[0];
    state.counters["second_ms"] = ms[1];
    state.counters["first_cpu_ms"] = cpu[0];
    state.counters["second_cpu_ms"] = cpu[1];
}

// Registered only in the process that runs the two downloads.
[[maybe_unused]] const bool kFreshProcessBenchmark = [] {
    if (std::getenv(kFreshProcessVariable))
        benchmark::RegisterBenchmark("BM_TwoDownloadsInAFreshProcess", BM_TwoDownloadsInAFreshProcess)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// Runs this program again with `variable` set to `value` and `filter` as its benchmark filter, and
// answers the counters of the first benchmark it reports (none when it reports none).
std::optional<Json> runFreshProcess(const char* variable, const std::string& value, const std::string& filter) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(variable) + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = "bench_download_flow", filterFlag = "--benchmark_filter=" + filter,
                format = "--benchmark_format=json";
    char* argv[] = {name.data(), filterFlag.data(), format.data(), nullptr};
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; spawned && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned) ::waitpid(pid, nullptr, 0);
    const Json report = Json::parse(text, nullptr, false);
    if (report.is_discarded() || !report.contains("benchmarks") || report["benchmarks"].empty()) return std::nullopt;
    return report["benchmarks"][0];
}

// The program started again for each round, running BM_TwoDownloadsInAFreshProcess against a
// server in this process, whose work is not the measured process's.
void BM_FirstDownloadAfterStart(benchmark::State& state) {
    testsupport::FakeService files;
    testsupport::FakeReply file;
    file.contentType = "video/quicktime";
    file.body = paddedSample();
    files.setReply("/files/sample.mov", std::move(file));
    const std::string address = files.baseAddress() + "/files/sample.mov";
    std::vector<double> ratios, cpuRatios, firsts, seconds;
    for (auto _ : state) {
        const auto counters = runFreshProcess(kFreshProcessVariable, address, "^BM_TwoDownloadsInAFreshProcess");
        if (!counters || !counters->contains("first_ms") || !counters->contains("second_ms"))
            return state.SkipWithError("the fresh process did not report");
        const Json& c = *counters;
        firsts.push_back(c["first_ms"].get<double>());
        seconds.push_back(c["second_ms"].get<double>());
        ratios.push_back(c["first_ms"].get<double>() / c["second_ms"].get<double>());
        cpuRatios.push_back(c["first_cpu_ms"].get<double>() / c["second_cpu_ms"].get<double>());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["first_ms"] = median(firsts);
    state.counters["second_ms"] = median(seconds);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu_ratio"] = median(cpuRatios);
}
BENCHMARK(BM_FirstDownloadAfterStart)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
