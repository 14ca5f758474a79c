/*
 * Reads a media address through on a worker thread and tells its player item when it is ready, how
 * much is loaded and how the read ended. startProbe queues a job on the one ProbeWorker, whose
 * thread takes jobs in order, one at a time. probe() opens the media and reads its packets, while
 * ProbeResults posts each result to the main run loop. The job's cancelled flag links the sides:
 * it breaks off waits and reads and drops results still on their way.
 */
#include "platform/media/MediaProbe.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Libav.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/ResumingInput.h"

namespace media {

// Hands the worker's results to the item on the main thread.
struct ProbeResults {
    static void ready(const std::shared_ptr<ProbeJob>& job, Time duration) {
        deliver(job, [duration](PlayerItem& item) { item.probeReady(duration); });
    }
    static void loaded(const std::shared_ptr<ProbeJob>& job, double seconds) {
        deliver(job, [seconds](PlayerItem& item) { item.probeLoaded(seconds); });
    }
    static void failed(const std::shared_ptr<ProbeJob>& job, foundation::Error error) {
        deliver(job, [error](PlayerItem& item) { item.probeFailed(error); });
    }
    static void finished(const std::shared_ptr<ProbeJob>& job, bool toEnd) {
        deliver(job, [toEnd](PlayerItem& item) { item.probeFinished(toEnd); });
    }

private:
    template <class Fn>
    static void deliver(const std::shared_ptr<ProbeJob>& job, Fn fn) {
        if (job->cancelled) return;
        foundation::RunLoop::main().post([job, fn] {
            // Checked again on the main thread, since the job may have been cancelled between the
            // post and this call.
            if (job->cancelled) return;
            // The job does not keep its item alive; a result for an item already gone is dropped.
            if (auto item = job->item.lock()) fn(*item);
        });
    }
};

namespace {

std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is copied as it is: "a%20b%" gives "a
        // b%". The digits are checked first because stoi throws on text that is no number.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

foundation::Error makeError(int code, std::string message) {
    return foundation::Error{PlayerItem::kErrorDomain, code, std::move(message)};
}

foundation::Error avError(const Libav& av, int rc) { return makeError(rc, libavErrorText(av, rc)); }

// How far short of the stated duration the last packet may end in a whole file.
constexpr double kEndSlack = 0.25;

// The libraries poll this during blocking calls and give up on a nonzero answer, so cancelling a
// job also ends a stalled open or read.
int interrupted(void* opaque) { return static_cast<ProbeJob*>(opaque)->cancelled ? 1 : 0; }

// `work` stands for the job as outside work of the main loop.
void probe(const std::shared_ptr<ProbeJob>& job, foundation::RunLoop::OutsideWork& work) {
    const auto target = mediaTarget(job->url);
    if (!target) {
        ProbeResults::failed(job, makeError(-1, "unsupported address: " + job->url));
        return;
    }
    if (const auto path = fileUrlPath(job->url); path && !isRegularMediaFile(*path)) {
        ProbeResults::failed(job, makeError(-5, "not a regular file: " + *path));
        return;
    }
    const auto& functions = libav();
    if (!functions.ok()) {
        ProbeResults::failed(job, makeError(-4, functions.error().message));
        return;
    }
    const Libav& av = *functions.value();
    // A network read goes on from where a broken connection left it (outliving the format).
    std::unique_ptr<ResumingInput> input;
    if (target->network) {
        ResumingInput::Hooks hooks;
        hooks.interrupt = {&interrupted, job.get()};
        // Sleeps in steps of 10 ms, so that a cancelled job does not sit out the whole wait; false
        // tells that it was cancelled.
        hooks.wait = [job](double seconds) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (!job->cancelled && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return !job->cancelled;
        };
        input = std::make_unique<ResumingInput>(av, target->location, target->protocols, kProbeNetworkTimeout,
                                                std::move(hooks));
    }
    // Allocated here instead of by the open, because the interrupt callback and the custom input
    // must be in place before the open reads anything.
    AVFormatContext* ctx = av.avformat_alloc_context();
    if (!ctx) {
        ProbeResults::failed(job, makeError(-2, "out of memory"));
        return;
    }
    ctx->interrupt_callback = {&interrupted, job.get()};
    if (input) {
        int error = 0;
        ctx->pb = input->open(error);
        if (!ctx->pb) {
            av.avformat_close_input(&ctx);
            ProbeResults::failed(job, avError(av, error));
            return;
        }
        // With this flag, closing the format leaves pb alone; it still belongs to `input`.
        ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    AVDictionary* options = nullptr;
    av.av_dict_set(&options, "protocol_whitelist", target->protocols, 0);
    int rc = av.avformat_open_input(&ctx, target->location.c_str(), nullptr, &options);
    av.av_dict_free(&options);
    if (rc < 0) {  // ctx is freed
        ProbeResults::failed(job, avError(av, rc));
        return;
    }
    rc = av.avformat_find_stream_info(ctx, nullptr);
    if (rc < 0 || ctx->nb_streams == 0) {
        av.avformat_close_input(&ctx);
        ProbeResults::failed(job, rc < 0 ? avError(av, rc) : makeError(-3, "no media streams"));
        return;
    }
    // The container's duration is in microseconds: 2500000 becomes 2.5 s. An unknown or zero
    // duration is passed on as invalid.
    const Time duration =
        ctx->duration > 0 && ctx->duration != AV_NOPTS_VALUE ? Time{ctx->duration, AV_TIME_BASE} : Time::invalid();
    ProbeResults::ready(job, duration);
    // Ready to play: the rest of the read keeps real time.
    work = foundation::RunLoop::main().outsideWork();

    // The loaded range grows as packets are read; reported at the first packet, then a few times
    // a second, as soon as it reaches the stated duration (what follows the last packet may be
    // slow to come), and at the end.
    AVPacket* packet = av.av_packet_alloc();
    double loaded = 0;
    bool unreported = false;
    // Starts at the clock's epoch, so the 250 ms gap has normally passed by the first packet.
    std::chrono::steady_clock::time_point lastReport{};
    // Stands when no packet could be allocated: the loop is skipped and the read does not count as
    // reaching the end.
    int readResult = AVERROR(ENOMEM);
    while (packet && !job->cancelled && (readResult = av.av_read_frame(ctx, packet)) >= 0) {
        const AVStream* st = ctx->streams[packet->stream_index];
        const std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (ts != AV_NOPTS_VALUE) {
            const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
            // With a time base of 1/90000, a start of 9000 and a packet at 99000 lasting 4500, the
            // end is 94500 / 90000 = 1.05 s.
            const double end =
                static_cast<double>(ts - start + std::max<std::int64_t>(packet->duration, 0)) * av_q2d(st->time_base);
            // Packets of several streams do not come in strict time order; keeping the furthest
            // end means the range never shrinks.
            if (end > loaded) {
                loaded = end;
                unreported = true;
            }
        }
        av.av_packet_unref(packet);
        const auto now = std::chrono::steady_clock::now();
        // For a stated 10 s this holds from 9.75 s on, and further growth is then reported without
        // the 250 ms gap.
        const bool whole = duration.isValid() && loaded >= duration.seconds() - kEndSlack;
        if (unreported && (whole || now - lastReport > std::chrono::milliseconds(250))) {
            ProbeResults::loaded(job, loaded);
            unreported = false;
            lastReport = now;
        }
    }
    av.av_packet_free(&packet);
    av.avformat_close_input(&ctx);
    // Growth that fell within the gap is sent before the final result.
    if (unreported) ProbeResults::loaded(job, loaded);
    // A read cut short (a partial file, a dropped connection) ends early of the stated duration.
    const bool toEnd = readResult == AVERROR_EOF && !job->cancelled &&
                       (!duration.isValid() || loaded >= duration.seconds() - kEndSlack);
    // Of a stated 10 s, a file ending at 9.8 s was read to the end, one ending at 6 s was not.
    // With no stated duration, the end of file alone decides.
    ProbeResults::finished(job, toEnd);
}

// Owns the probing thread, which the first job starts and the destructor joins. mutex_ guards the
// queue, the current job and the stop flag; it is not held during a probe, so add() need not wait
// for a read.
class ProbeWorker {
public:
    static ProbeWorker& shared() {
        static ProbeWorker worker;
        return worker;
    }

    void add(const std::shared_ptr<ProbeJob>& job) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        // Outside work until the job's last answer is posted; a skipping clock stands still until
        // the item is ready to play.
        queue_.push_back(
            {job, foundation::RunLoop::main().outsideWork(foundation::RunLoop::OutsideWork::Clock::Stands)});
        cv_.notify_one();
    }

    // Cancels first, then joins: the flag on the current job breaks off a blocked read that the
    // join would otherwise wait for. The lock is given up before the join because run() needs it
    // to finish.
    ~ProbeWorker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            for (auto& queued : queue_) queued.job->cancelled = true;
            if (current_) current_->cancelled = true;
            cv_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    ProbeWorker() = default;

    void run() {
        for (;;) {
            Queued next;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // The condition also covers jobs queued before the wait began and wake-ups without
                // cause.
                cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                next = std::move(queue_.front());
                queue_.pop_front();
                // Set under the same lock as the pop, so the destructor finds a job either in the
                // queue or here.
                current_ = next.job;
            }
            if (!next.job->cancelled) probe(next.job, next.work);
            // Also reached by jobs cancelled before they began and by probes that failed early.
            next.work.release();
            std::lock_guard<std::mutex> lock(mutex_);
            current_.reset();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    struct Queued {
        std::shared_ptr<ProbeJob> job;
        foundation::RunLoop::OutsideWork work;
    };
    std::deque<Queued> queue_;
    std::shared_ptr<ProbeJob> current_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

std::optional<std::string> fileUrlPath(const std::string& url) {
    if (url.rfind("file://", 0) != 0) return std::nullopt;
    std::string rest = url.substr(7);
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    return percentDecode(rest);
}

std::optional<MediaTarget> mediaTarget(const std::string& url) {
    auto starts = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (starts("file://")) {
        const auto path = fileUrlPath(url);
        if (!path) return std::nullopt;
        return MediaTarget{"file:" + *path, "file", false};
    }
    if (starts("http://") || starts("https://")) return MediaTarget{url, "http,https,tcp,tls", true};
    return std::nullopt;
}

bool isRegularMediaFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes, while a directory or a pipe
    // does not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Returns without waiting for the probe.
void startProbe(const std::shared_ptr<ProbeJob>& job) { ProbeWorker::shared().add(job); }

}  // namespace media
