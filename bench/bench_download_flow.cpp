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
// paused video waits for a tap), the visible rows made and the window laid out. Each opening starts from a fresh shared
// state (untimed).
//
// BM_CacheUnit: "开始缓存" on a unit of as many videos as the queue holds: the ticked videos
// queued as the unit picker queues them, and the first started. Each starts from the queue alone
// (untimed).
//
// The CPU column is the main thread's time: the queue's JSON is made and written by the user
// defaults' writer thread.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/records/DownVideoModel.h"
#include "core/records/VideoListModel.h"
#include "download/DownloadEngine.h"
#include "download/DownloadQueue.h"
#include "download/DownloadingViewController.h"
#include "download/ZRDownloadView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ServiceConfig.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/ZRBaseNavigationViewController.h"
#include "shell/ZRBaseViewController.h"
#include "tests/harness/FakeDownloadOperation.h"
#include "tests/harness/InProcessService.h"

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
    for (auto _ : state) {
        state.PauseTiming();
        ZRDownloadView::resetShared();  // as after a restart: no transfers, the queue read anew
        auto made = FakeDownloadOperation::installMaker();
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
        RunLoop::main().runUntilIdle();  // the store's write of the queue, at the end of the turn
        auto screen = DownloadingViewController::createDownloadingView();
        state.ResumeTiming();

        auto window = openDownloadingScreen(screen);

        state.PauseTiming();
        const bool whole = screen->downVideoModelArray().size() == queued && made->empty();
        window.reset();
        screen.reset();
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
        if (!whole) {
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

void BM_CacheUnit(benchmark::State& state) {
    Environment environment;
    const auto count = static_cast<std::size_t>(state.range(0));
    Json queue = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        DownVideoModel waiting = pageRecord("q" + std::to_string(i));
        waiting.videoUrl.reset();
        waiting.setState(DownloadState::Waiting);
        queue.push_back(waiting.toDictionary());
    }
    std::vector<VideoListModel> unit;
    for (std::size_t i = 0; i < count; ++i) unit.push_back(listed("u" + std::to_string(i)));
    auto picker = std::make_shared<ZRBaseViewController>();
    picker->view();
    for (auto _ : state) {
        state.PauseTiming();
        ZRDownloadView::resetShared();
        foundation::UserDefaults::standard().setObject(DownloadQueue::kStorageKey, queue);
        RunLoop::main().runUntilIdle();
        (void)ZRDownloadView::sharedInstance().queue();  // read, as the screens before the picker did
        state.ResumeTiming();

        picker->readyDownloadVideoModelsWithVideoListModels(unit);
        picker->beginWaitingDownload();

        state.PauseTiming();
        const bool whole = ZRDownloadView::sharedInstance().queue().size() == 2 * count;
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the unit was not queued whole");
            break;
        }
    }
}
BENCHMARK(BM_CacheUnit)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
