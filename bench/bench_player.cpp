// A second of playback as the app plays it: the landscape player with its chrome over a downloaded
// sample, presented in a key window, playing on the real run loop (the periodic update, the
// layout and display passes, the loop's own turns and sleeps), against decoding the same second
// of the sample with libav directly (its packets read and decoded to frames). Each iteration runs
// one second of each, each going first in turn; the CPU of every thread of the process is counted.
// Counters: app_cpu_ms and libav_cpu_ms per second of playback (medians), ratio = app / libav.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/ZRKeys.h"
#include "tests/support/MediaFiles.h"
#include "video/VePlayerViewController.h"

namespace {

namespace fs = std::filesystem;
using foundation::RunLoop;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct PlayerOnTheRealLoop {
    PlayerOnTheRealLoop() {
        std::string pattern = (fs::temp_directory_path() / "vellora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        home = pattern;
        foundation::Sandbox::setHome(home);
        foundation::UserDefaults::resetStandard();
        foundation::setLogSink([](const std::string&) {});
        RunLoop::main().resetVirtual();
        RunLoop::main().useRealClock();
        const fs::path folder = foundation::Sandbox::documents() / DownloadFolderName;
        fs::create_directories(folder);
        fs::copy_file(testsupport::sampleVideoPath(), folder / "b1.mov");
        DownVideoModel video;
        video.videoId = "b1";
        video.videoTitle = "bench";
        window = std::make_shared<ui::Window>();
        presenter = std::make_shared<ui::ViewController>();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        player = VePlayerViewController::createAVPlayerViewWithEntityArray(std::vector<DownVideoModel>{video}, 0, true,
                                                                           true);
        presenter->presentViewController(player, false);
        RunLoop::main().runUntil([&] { return player->player->currentItem()->isProbeFinished(); }, 10.0);
    }
    ~PlayerOnTheRealLoop() {
        player->backAction();
        RunLoop::main().resetVirtual();
        player.reset();
        presenter.reset();
        window.reset();
        ui::Application::resetShared();
        foundation::NotificationCenter::defaultCenter().removeAll();
        foundation::setLogSink({});
        std::error_code ec;
        fs::remove_all(home, ec);
    }
    // One second of playback on the real loop; back to the start before the sample's end.
    void playOneSecond() {
        auto& engine = *player->player;
        if (engine.currentTime().seconds() > 6.5) engine.seekToTime(media::Time::zero());
        engine.play();
        RunLoop::main().schedule(1.0, [] { RunLoop::main().stop(); });
        RunLoop::main().run();
    }
    fs::path home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> presenter;
    std::shared_ptr<VePlayerViewController> player;
};

// The sample read and decoded with libav, a second at a time, from the start again at its end.
struct BareDecoder {
    explicit BareDecoder(const fs::path& file) {
        if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return;
        if (avformat_find_stream_info(format, nullptr) < 0) return;
        const AVCodec* codec = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) return;
        context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
        if (avcodec_open2(context, codec, nullptr) < 0) return;
        base = av_q2d(format->streams[stream]->time_base);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
    }
    ~BareDecoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
    }
    bool ok() const { return frame != nullptr; }
    // Decodes the packets of the next second; answers the frames decoded.
    int decodeOneSecond() {
        const double end = cursor + 1.0;
        int frames = 0;
        for (;;) {
            if (!pending) {
                if (av_read_frame(format, packet) < 0) {  // the end: from the start again
                    av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                    avcodec_flush_buffers(context);
                    cursor = 0;
                    return frames;
                }
                pending = true;
            }
            const bool ours = packet->stream_index == stream;
            const double t = packet->pts == AV_NOPTS_VALUE ? cursor : static_cast<double>(packet->pts) * base;
            if (ours && t >= end - 1e-9) break;  // the next second's, kept for it
            if (ours) avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            pending = false;
            while (avcodec_receive_frame(context, frame) == 0) {
                ++frames;
                av_frame_unref(frame);
            }
        }
        cursor = end;
        return frames;
    }
    AVFormatContext* format = nullptr;
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double base = 0;
    double cursor = 0;
    bool pending = false;  // `packet` holds a packet not yet decoded
};

void BM_PlaybackOnTheRealLoopVsLibavDecoding(benchmark::State& state) {
    PlayerOnTheRealLoop env;
    BareDecoder bare(testsupport::sampleVideoPath());
    if (!bare.ok()) return state.SkipWithError("libav cannot read the sample");
    if (env.player->panels.remainingTimeLabel->text() != "/00:08")
        return state.SkipWithError("the sample was not probed");
    std::vector<double> app, libav;
    int frames = 0;
    for (auto _ : state) {
        const bool appFirst = app.size() % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const double t0 = processCpuMs();
            if ((k == 0) == appFirst) {
                env.playOneSecond();
                app.push_back(processCpuMs() - t0);
            } else {
                frames += bare.decodeOneSecond();
                libav.push_back(processCpuMs() - t0);
            }
        }
    }
    env.player->player->pause();
    state.counters["app_cpu_ms"] = median(app);
    state.counters["libav_cpu_ms"] = median(libav);
    state.counters["libav_frames"] = frames;
    state.counters["ratio"] = median(app) / median(libav);
}
BENCHMARK(BM_PlaybackOnTheRealLoopVsLibavDecoding)->Iterations(12)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
