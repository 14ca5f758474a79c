#include "platform/media/playback/RealTimePlayback.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/FrameDecoding.h"
#include "platform/media/Libav.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/ResumingInput.h"
#include "platform/media/SystemVolume.h"

#include <SDL.h>

namespace media {
namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Decoded frames kept waiting to be presented, and the most bytes of them while the sound needs
// data further on in the file (at least two frames).
constexpr std::size_t kFramesAhead = 8;
constexpr std::size_t kMostFrameBytes = std::size_t{64} << 20;
// Pictures larger than this many pixels (a 4K picture's) are scaled down to it as they are decoded.
constexpr double kMostPixels = 3840.0 * 2160.0;
// Seconds of sound decoded ahead, and the most while the picture needs data further on.
constexpr double kSoundAhead = 1.0;
constexpr double kMostSoundAhead = 8.0;
// Sound this close to where the device is counts as due there.
constexpr double kSoundSlack = 0.01;
// A network read silent this long counts as a broken connection.
constexpr double kReadTimeout = 10.0;
// A frame this close to its time is due.
constexpr double kEarly = 0.002;
// The longest nap of the presenting thread before it looks at the clock again.
constexpr double kLongestNap = 0.1;
// How often the reading's reach is reported, and how far short of the stated duration the last
// packet may end in a whole file.
constexpr double kLoadedBeat = 0.25;
constexpr double kEndSlack = 0.25;
// How often the presenting thread looks whether the end has been played out.
constexpr double kEndNap = 0.005;
constexpr int kDeviceSamples = 1024;

struct SharedVolume {
    std::atomic<float> value{SystemVolume::kStartVolume};
};

// A decoded frame as the window shows it: the decoder's own planes, referenced, not copied.
class DecodedPicture final : public ui::VideoPicture {
public:
    // Takes `frame`, a planar 4:2:0 one.
    DecodedPicture(const Libav& av, AVFrame* frame) : av_(av), frame_(frame) {}
    ~DecodedPicture() override { av_.av_frame_free(&frame_); }
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;

    Planes planes() const override {
        Planes p;
        p.width = frame_->width;
        p.height = frame_->height;
        for (int i = 0; i < 3; ++i) {
            p.data[i] = frame_->data[i];
            p.pitch[i] = frame_->linesize[i];
        }
        p.fullRange = frame_->color_range == AVCOL_RANGE_JPEG || frame_->format == AV_PIX_FMT_YUVJ420P;
        // Unmarked, a picture taller than standard definition is taken to be HD.
        p.bt709 = frame_->colorspace == AVCOL_SPC_BT709 ||
                  (frame_->colorspace == AVCOL_SPC_UNSPECIFIED && frame_->height > 576);
        return p;
    }

    ui::ImagePtr image() const override {
        std::call_once(imageMade_, [this] { image_ = frameImage(av_, *frame_); });
        return image_;
    }

private:
    const Libav& av_;
    AVFrame* frame_;
    mutable std::once_flag imageMade_;
    mutable ui::ImagePtr image_;
};

struct VideoFrame {
    ui::VideoPicturePtr picture;
    double seconds = 0;
    std::uint64_t serial = 0;
    std::size_t bytes = 0;  // of its planes
};

// Interleaved samples in the device's format, from `offset` on still to be played.
struct SoundChunk {
    std::vector<float> samples;
    std::size_t offset = 0;
    std::size_t frames() const { return samples.size() - offset; }  // samples left, all channels
    double seconds = 0;                                             // the time of samples[0]
    std::uint64_t serial = 0;
};

// The media libraries' state of one reading thread, freed in reverse order.
struct Decoders {
    explicit Decoders(const Libav& functions) : av(functions) {}
    Decoders(const Decoders&) = delete;
    Decoders& operator=(const Decoders&) = delete;
    ~Decoders() {
        av.swr_free(&resampler);
        if (scaler) av.sws_freeContext(scaler);
        av.av_frame_free(&frame);
        av.av_packet_free(&packet);
        av.avcodec_free_context(&sound);
        av.avcodec_free_context(&picture);
        av.avformat_close_input(&format);
    }
    const Libav& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* picture = nullptr;
    AVCodecContext* sound = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;  // to 4:2:0, for pictures in another format
    int sourceW = 0, sourceH = 0, sourceFormat = -1;
    SwrContext* resampler = nullptr;
    int pictureIndex = -1, soundIndex = -1;
    double origin = 0;  // the media's start time, in seconds
};

AVCodecContext* openDecoder(const Libav& av, AVFormatContext* format, int index) {
    if (index < 0) return nullptr;
    const AVStream* stream = format->streams[index];
    const AVCodec* codec = nullptr;
    if (av.av_find_best_stream(format, stream->codecpar->codec_type, index, -1, &codec, 0) != index || !codec)
        return nullptr;
    AVCodecContext* context = av.avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    // A decoder thread holds a picture of its own: few of them for a very large one.
    const AVCodecParameters& p = *stream->codecpar;
    if (static_cast<double>(p.width) * p.height > kMostPixels) context->thread_count = 2;
    if (av.avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        av.avcodec_open2(context, codec, nullptr) < 0)
        av.avcodec_free_context(&context);
    return context;
}

class RealTimeStream final : public PlaybackStream {
public:
    RealTimeStream(std::string url, double seconds, StreamEvents events, std::shared_ptr<SharedVolume> volume,
                   double waitScale)
        : url_(std::move(url)),
          events_(std::move(events)),
          volume_(std::move(volume)),
          waitScale_(waitScale),
          alive_(std::make_shared<std::atomic<bool>>(true)) {
        target_ = std::max(0.0, seconds);
        lastFrameEnd_ = target_;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        reader_ = std::thread([this] { read(); });
        presenter_ = std::thread([this] { present(); });
    }

    ~RealTimeStream() override {
        *alive_ = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        stop_ = true;
        changed_.notify_all();
        reader_.join();
        presenter_.join();
        if (device_) SDL_CloseAudioDevice(device_);
        if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void setPlaying(bool playing) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (playing == playing_) return;
        const double now = secondsNow();
        if (mode_ == Mode::Sound && !playing && soundStarted_) {
            // The clock stops here; what the device holds still sounds.
            soundBase_ = *clockLocked(now);
            soundSpan_ = 0;
            soundAt_ = now;
        }
        playing_ = playing;
        if (playing) playedOutSent_ = false;
        if (mode_ == Mode::Picture) runPictureClock(playing && pictureStarted_, now);
        changed_.notify_all();
    }

    void seek(double seconds) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++serial_;
        target_ = std::max(0.0, seconds);
        seekPending_ = true;
        showNext_ = true;
        frames_.clear();
        framesBytes_ = 0;
        sound_.clear();
        soundQueued_ = 0;
        soundStarted_ = false;
        soundSpan_ = 0;
        pictureStarted_ = false;
        pictureRunning_ = false;
        pictureBase_ = target_;
        pictureEnded_ = soundEnded_ = false;
        soundDrained_ = false;
        lastFrameEnd_ = std::max(target_, length_);
        playedOutSent_ = false;
        changed_.notify_all();
    }

    std::optional<double> clock() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return clockLocked(secondsNow());
    }

    ui::VideoPicturePtr picture() const override { return picture_; }

    FrameCounts frameCounts() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_;
    }

private:
    enum class Mode { Unknown, Sound, Picture };

    std::optional<double> clockLocked(double now) const {
        if (mode_ == Mode::Sound) {
            if (!soundStarted_) return std::nullopt;
            return std::max(soundFrom_, soundBase_ + std::clamp(now - soundAt_, 0.0, soundSpan_));
        }
        if (mode_ == Mode::Picture && pictureStarted_)
            return pictureBase_ + (pictureRunning_ ? std::max(0.0, now - pictureAt_) : 0.0);
        return std::nullopt;
    }

    // Read to the end, every frame presented and the last sound played by the device; without
    // sound, the clock past the last frame's time.
    bool playedOutLocked(double now) const {
        if (!pictureEnded_ || !soundEnded_ || !frames_.empty()) return false;
        if (mode_ == Mode::Sound) return soundDrained_ && now >= soundDrainedAt_;
        if (!pictureStarted_) return hasPicture_;  // a picture with no frame to show; else the clock starts
        const auto clock = clockLocked(now);
        return clock && *clock >= lastFrameEnd_;
    }

    // The picture's clock runs while playing and fed with frames.
    void runPictureClock(bool run, double now) {
        if (run == pictureRunning_) return;
        if (pictureStarted_) pictureBase_ = *clockLocked(now);
        pictureAt_ = now;
        pictureRunning_ = run;
    }

    // Whether the reader reads on: while either stream has less than it keeps ahead, whatever the
    // other holds, up to the most of each.
    bool roomLocked() const {
        if ((frames_.size() >= 2 && framesBytes_ >= kMostFrameBytes) || soundQueued_ >= kMostSoundAhead) return false;
        const bool framesShort = hasPicture_ && !pictureEnded_ && frames_.size() < kFramesAhead;
        const bool soundShort = mode_ == Mode::Sound && !soundEnded_ && soundQueued_ < kSoundAhead;
        // With nothing to queue (sound alone, without a device) the reading runs to the end.
        const bool nothingQueued = !hasPicture_ && mode_ != Mode::Sound;
        return framesShort || soundShort || nothingQueued;
    }

    // ---- the reading thread ----

    static int interrupted(void* opaque) { return static_cast<RealTimeStream*>(opaque)->stop_ ? 1 : 0; }

    void read() {
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
        const auto& functions = libav();
        const auto target = mediaTarget(url_);
        const auto path = fileUrlPath(url_);
        if (!functions.ok() || !target || (path && !isRegularMediaFile(*path)))
            return endReading(!functions.ok() ? functions.error().message : "cannot open " + url_);
        const Libav& av = *functions.value();
        // A network read goes on from where a broken connection left it (outliving the format).
        std::unique_ptr<ResumingInput> input;
        if (target->network) {
            ResumingInput::Hooks hooks;
            hooks.interrupt = {&interrupted, this};
            hooks.wait = [this](double seconds) {
                std::unique_lock<std::mutex> lock(mutex_);
                return !changed_.wait_for(lock, std::chrono::duration<double>(seconds * waitScale_),
                                          [&] { return stopping_; });
            };
            hooks.retryStart = true;
            input = std::make_unique<ResumingInput>(av, target->location, target->protocols, kReadTimeout,
                                                    std::move(hooks));
        }
        Decoders d(av);
        d.format = av.avformat_alloc_context();
        if (!d.format) return endReading("out of memory");
        d.format->interrupt_callback = {&interrupted, this};
        if (input) {
            int error = 0;
            d.format->pb = input->open(error);
            if (!d.format->pb) return input->lost() ? loseNetwork(av, error) : endReading(libavErrorText(av, error));
            d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        AVDictionary* options = nullptr;
        av.av_dict_set(&options, "protocol_whitelist", target->protocols, 0);
        const int rc = av.avformat_open_input(&d.format, target->location.c_str(), nullptr, &options);
        av.av_dict_free(&options);
        if (rc < 0) return input && input->lost() ? loseNetwork(av, rc) : endReading(libavErrorText(av, rc));
        if (const int found = av.avformat_find_stream_info(d.format, nullptr); found < 0 || d.format->nb_streams == 0) {
            if (input && input->lost()) return loseNetwork(av, found);
            return endReading(found < 0 ? libavErrorText(av, found) : "no media streams");
        }
        const double duration = d.format->duration > 0 && d.format->duration != AV_NOPTS_VALUE
                                    ? static_cast<double>(d.format->duration) / AV_TIME_BASE
                                    : -1.0;
        post([duration](const StreamEvents& events) {
            if (events.opened) events.opened(duration);
        });
        if (d.format->start_time != AV_NOPTS_VALUE) d.origin = static_cast<double>(d.format->start_time) / AV_TIME_BASE;
        d.pictureIndex = av.av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        d.soundIndex = av.av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        d.picture = openDecoder(av, d.format, d.pictureIndex);
        d.sound = audio_ ? openDecoder(av, d.format, d.soundIndex) : nullptr;
        d.packet = av.av_packet_alloc();
        d.frame = av.av_frame_alloc();
        if (!d.packet || !d.frame) return endReading({});
        const bool sound = d.sound && openDevice(d);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            mode_ = sound ? Mode::Sound : Mode::Picture;
            hasPicture_ = d.picture != nullptr;
            if (!d.picture && duration > 0) lastFrameEnd_ = length_ = duration;
            if (d.picture) {
                const AVRational rate = d.format->streams[d.pictureIndex]->avg_frame_rate;
                if (rate.num > 0 && rate.den > 0) frameSpan_ = 1.0 / av_q2d(rate);
            }
        }
        if (sound) SDL_PauseAudioDevice(device_, 0);

        std::uint64_t serial = 0;
        double from = 0;
        bool ended = false;
        bool readAny = false;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!ended && !stopping_ && !seekPending_ && !roomLocked() && loaded_ > loadedReported_) {
                    // The reach so far before the reader waits: a player held at the end of what
                    // was loaded plays on from it.
                    lock.unlock();
                    reportLoaded(false, false);
                    lock.lock();
                }
                changed_.wait(lock, [&] { return stopping_ || seekPending_ || (!ended && roomLocked()); });
                if (stopping_) return;
                if (seekPending_) {
                    seekPending_ = false;
                    serial = serial_;
                    from = target_;
                    lock.unlock();
                    if (readAny || from > 0) {
                        const auto ts = static_cast<std::int64_t>((from + d.origin) * AV_TIME_BASE);
                        av.av_seek_frame(d.format, -1, ts, AVSEEK_FLAG_BACKWARD);
                        if (d.picture) av.avcodec_flush_buffers(d.picture);
                        if (d.sound) av.avcodec_flush_buffers(d.sound);
                    }
                    ended = false;
                    continue;
                }
            }
            readAny = true;
            if (const int rc = av.av_read_frame(d.format, d.packet); rc < 0) {
                // The network lost: nothing more comes, and the end is not reached.
                if (input && input->lost()) return loseNetwork(av, rc);
                // The end, or a read that failed: what the decoders hold is played out.
                if (d.picture) decodePicture(d, nullptr, serial, from);
                if (sound) decodeSound(d, nullptr, serial, from);
                ended = true;
                reportLoaded(true, rc == AVERROR_EOF && (duration < 0 || loaded_ >= duration - kEndSlack));
                std::lock_guard<std::mutex> lock(mutex_);
                if (serial == serial_) pictureEnded_ = soundEnded_ = true;
                changed_.notify_all();
                continue;
            }
            noteLoaded(d, *d.packet);
            if (d.picture && d.packet->stream_index == d.pictureIndex) decodePicture(d, d.packet, serial, from);
            if (sound && d.packet->stream_index == d.soundIndex) decodeSound(d, d.packet, serial, from);
            av.av_packet_unref(d.packet);
        }
    }

    // Runs `call` with the events on the main thread while the stream lives.
    void post(std::function<void(const StreamEvents&)> call) {
        foundation::RunLoop::main().post([alive = alive_, events = events_, call = std::move(call)] {
            if (*alive) call(events);
        });
    }

    // How far the reading has reached, reported a few times a second.
    void noteLoaded(const Decoders& d, const AVPacket& packet) {
        const AVStream* st = d.format->streams[packet.stream_index];
        const std::int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (ts == AV_NOPTS_VALUE) return;
        const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
        const double end =
            static_cast<double>(ts - start + std::max<std::int64_t>(packet.duration, 0)) * av_q2d(st->time_base);
        if (end <= loaded_) return;
        loaded_ = end;
        if (secondsNow() - loadedReportedAt_ >= kLoadedBeat) reportLoaded(false, false);
    }
    void reportLoaded(bool force, bool toEnd) {
        if (!force && loaded_ <= loadedReported_) return;
        loadedReported_ = loaded_;
        loadedReportedAt_ = secondsNow();
        post([seconds = loaded_, toEnd](const StreamEvents& events) {
            if (events.loaded) events.loaded(seconds, toEnd);
        });
    }

    // Nothing more comes: the clocks run on their own. A reason: the media could not be opened.
    void endReading(std::optional<std::string> reason) {
        if (reason)
            post([reason = std::move(*reason)](const StreamEvents& events) {
                if (events.failed) events.failed(reason);
            });
        std::lock_guard<std::mutex> lock(mutex_);
        if (mode_ == Mode::Unknown) mode_ = Mode::Picture;
        pictureEnded_ = soundEnded_ = true;
        changed_.notify_all();
    }

    // The reading stops for good: the clocks wait where the media read ends.
    void loseNetwork(const Libav& av, int error) {
        post([reason = libavErrorText(av, error)](const StreamEvents& events) {
            if (events.lost) events.lost(reason);
        });
    }

    bool openDevice(Decoders& d) {
        SDL_AudioSpec want{};
        want.freq = d.sound->sample_rate;
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(std::clamp(d.sound->ch_layout.nb_channels, 1, 2));
        want.samples = kDeviceSamples;
        want.callback = &RealTimeStream::soundCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!device_) return false;
        AVChannelLayout layout{};
        d.av.av_channel_layout_default(&layout, have.channels);
        const int rc =
            d.av.swr_alloc_set_opts2(&d.resampler, &layout, AV_SAMPLE_FMT_FLT, have.freq, &d.sound->ch_layout,
                                     d.sound->sample_fmt, d.sound->sample_rate, 0, nullptr);
        d.av.av_channel_layout_uninit(&layout);
        if (rc < 0 || d.av.swr_init(d.resampler) < 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            return false;
        }
        deviceRate_ = have.freq;
        deviceChannels_ = have.channels;
        // Past the buffer SDL takes from the callback the device holds one more of its size, as a
        // sound card's two-period ring does; drivers that write or drop the buffer at once hold none.
        const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        deviceHolds_ = driver == "disk" || driver == "dummy" ? 0.0 : static_cast<double>(have.samples) / have.freq;
        return true;
    }

    double frameSeconds(const Decoders& d, int index, std::int64_t pts) const {
        return static_cast<double>(pts) * av_q2d(d.format->streams[index]->time_base) - d.origin;
    }

    void decodePicture(Decoders& d, const AVPacket* packet, std::uint64_t serial, double from) {
        const Libav& av = d.av;
        if (av.avcodec_send_packet(d.picture, packet) < 0 && packet) return;
        const AVRational rate = d.format->streams[d.pictureIndex]->avg_frame_rate;
        const double half = rate.num > 0 && rate.den > 0 ? 0.5 / av_q2d(rate) : 0.001;
        while (av.avcodec_receive_frame(d.picture, d.frame) == 0) {
            const std::int64_t pts = d.frame->best_effort_timestamp;
            const double t = pts == AV_NOPTS_VALUE ? from : frameSeconds(d, d.pictureIndex, pts);
            AVFrame* kept = t < from - half ? nullptr : planarOf(d, *d.frame);
            av.av_frame_unref(d.frame);
            if (!kept) continue;
            const auto bytes = static_cast<std::size_t>(kept->width) * static_cast<std::size_t>(kept->height) * 3 / 2;
            auto picture = std::make_shared<DecodedPicture>(av, kept);
            std::lock_guard<std::mutex> lock(mutex_);
            if (serial != serial_) continue;
            framesBytes_ += bytes;
            frames_.push_back({std::move(picture), t, serial, bytes});
            changed_.notify_all();
        }
    }

    // The frame as planar 4:2:0 of at most kMostPixels: a new reference to its own buffers, or a
    // converted copy (a larger picture scaled down here, once, rather than on each drawing).
    static AVFrame* planarOf(Decoders& d, const AVFrame& frame) {
        const Libav& av = d.av;
        if (frame.width <= 0 || frame.height <= 0) return nullptr;
        const double pixels = static_cast<double>(frame.width) * frame.height;
        const double scale = pixels > kMostPixels ? std::sqrt(kMostPixels / pixels) : 1.0;
        const int width = scale < 1 ? std::max(2, static_cast<int>(frame.width * scale) & ~1) : frame.width;
        const int height = scale < 1 ? std::max(2, static_cast<int>(frame.height * scale) & ~1) : frame.height;
        const bool planar = frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
        if (planar && scale >= 1) return av.av_frame_clone(&frame);
        const AVPixelFormat format = frame.format == AV_PIX_FMT_YUVJ420P ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        if (!d.scaler || d.sourceW != frame.width || d.sourceH != frame.height || d.sourceFormat != frame.format) {
            if (d.scaler) av.sws_freeContext(d.scaler);
            d.scaler = av.sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width,
                                         height, format, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
            d.sourceW = frame.width;
            d.sourceH = frame.height;
            d.sourceFormat = frame.format;
        }
        if (!d.scaler) return nullptr;
        AVFrame* out = av.av_frame_alloc();
        if (!out) return nullptr;
        out->format = format;
        out->width = width;
        out->height = height;
        out->color_range = frame.color_range;
        out->colorspace = frame.colorspace;
        if (av.av_frame_get_buffer(out, 0) < 0) {
            av.av_frame_free(&out);
            return nullptr;
        }
        av.sws_scale(d.scaler, frame.data, frame.linesize, 0, frame.height, out->data, out->linesize);
        return out;
    }

    void decodeSound(Decoders& d, const AVPacket* packet, std::uint64_t serial, double from) {
        const Libav& av = d.av;
        if (av.avcodec_send_packet(d.sound, packet) < 0 && packet) return;
        const auto channels = static_cast<std::size_t>(deviceChannels_);
        while (av.avcodec_receive_frame(d.sound, d.frame) == 0) {
            const std::int64_t pts = d.frame->best_effort_timestamp;
            double t = pts == AV_NOPTS_VALUE ? soundNext_ : frameSeconds(d, d.soundIndex, pts);
            const int room = av.swr_get_out_samples(d.resampler, d.frame->nb_samples);
            std::vector<float> samples(static_cast<std::size_t>(std::max(room, 0)) * channels);
            auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
            const int got =
                room > 0 ? av.swr_convert(d.resampler, &out, room,
                                          const_cast<const std::uint8_t**>(d.frame->extended_data), d.frame->nb_samples)
                         : 0;
            av.av_frame_unref(d.frame);
            if (got <= 0) continue;
            samples.resize(static_cast<std::size_t>(got) * channels);
            soundNext_ = t + static_cast<double>(got) / deviceRate_;
            if (t < from) {  // sound before the sought time is left out
                const auto skip = static_cast<std::size_t>((from - t) * deviceRate_) * channels;
                if (skip >= samples.size()) continue;
                samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(skip));
                t = from;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (serial != serial_) continue;
            soundQueued_ += static_cast<double>(samples.size() / channels) / deviceRate_;
            sound_.push_back({std::move(samples), 0, t, serial});
            changed_.notify_all();
        }
    }

    // ---- the audio device's thread ----

    static void soundCallback(void* opaque, Uint8* bytes, int length) {
        auto* self = static_cast<RealTimeStream*>(opaque);
        self->fillSound(reinterpret_cast<float*>(bytes), static_cast<std::size_t>(length) / sizeof(float));
    }

    void fillSound(float* out, std::size_t count) {
        std::fill(out, out + count, 0.0f);
        std::lock_guard<std::mutex> lock(mutex_);
        const double now = secondsNow();
        const auto channels = static_cast<std::size_t>(deviceChannels_);
        const std::size_t wanted = count / channels;
        const auto rate = static_cast<double>(deviceRate_);
        if (!playing_ || stopping_) {
            if (soundStarted_) soundBase_ = *clockLocked(now);
            soundSpan_ = 0;
            soundAt_ = now;
            return;
        }
        const float volume = volume_->value.load();
        // The media time the device goes on from: where the sound handed to it ends, or where
        // playback starts, whichever of picture and sound comes first there.
        const double start = soundStarted_ ? soundHanded_ : target_;
        double at = start;
        std::size_t written = 0;  // per channel, silence included
        std::size_t heard = 0;    // up to the last sample of the media's own
        while (written < wanted) {
            while (!sound_.empty() && sound_.front().serial != serial_) {
                soundQueued_ -= static_cast<double>(sound_.front().frames() / channels) / rate;
                sound_.pop_front();
            }
            if (sound_.empty()) {
                // After the end, and while the reader can go no further before the sound's next
                // data (sound that starts after the picture, or is muxed far behind it),
                // silence keeps the time; otherwise the clock waits for the reader.
                if (!soundEnded_ && roomLocked()) break;
                written = wanted;
                break;
            }
            SoundChunk& chunk = sound_.front();
            const std::size_t left = chunk.frames() / channels;
            const double chunkAt = chunk.seconds + static_cast<double>(chunk.offset / channels) / rate;
            if (chunkAt > at + kSoundSlack) {
                // A gap before the chunk: silence up to it.
                const auto gap = static_cast<std::size_t>(std::llround((chunkAt - at) * rate));
                const std::size_t n = std::min(gap, wanted - written);
                written += n;
                at += static_cast<double>(n) / rate;
                continue;
            }
            if (chunkAt < at - kSoundSlack) {
                // Sound read after its time has gone: left out.
                const auto late = static_cast<std::size_t>(std::llround((at - chunkAt) * rate));
                const std::size_t n = std::min(late, left);
                chunk.offset += n * channels;
                soundQueued_ -= static_cast<double>(n) / rate;
                if (chunk.offset == chunk.samples.size()) sound_.pop_front();
                continue;
            }
            const std::size_t n = std::min(left, wanted - written);
            const float* from = chunk.samples.data() + chunk.offset;
            float* to = out + written * channels;
            for (std::size_t i = 0; i < n * channels; ++i) to[i] = from[i] * volume;
            chunk.offset += n * channels;
            written += n;
            heard = written;
            at += static_cast<double>(n) / rate;
            soundQueued_ -= static_cast<double>(n) / rate;
            if (chunk.offset == chunk.samples.size()) sound_.pop_front();
        }
        if (soundEnded_ && sound_.empty() && !soundDrained_) {
            // The last of the sound sounds once the device has played what it took now and what
            // it held before.
            soundDrained_ = true;
            soundDrainedAt_ = now + static_cast<double>(heard) / rate + deviceHolds_;
        }
        if (written > 0 && !soundStarted_) {
            soundStarted_ = true;
            soundFrom_ = start;
        }
        if (soundStarted_) {
            // Heard now: where this buffer starts, less what the device holds ahead of it.
            soundBase_ = start - deviceHolds_;
            soundHanded_ = start + static_cast<double>(written) / rate;
        }
        soundAt_ = now;
        soundSpan_ = static_cast<double>(written) / rate;
        changed_.notify_all();
    }

    // ---- the presenting thread ----

    VideoFrame popFrame() {
        VideoFrame frame = std::move(frames_.front());
        frames_.pop_front();
        framesBytes_ -= frame.bytes;
        return frame;
    }

    void present() {
        // Ahead of other work, as the device's own thread is (where the system allows it).
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            while (!frames_.empty() && frames_.front().serial != serial_) {
                popFrame();
                changed_.notify_all();
            }
            const double now = secondsNow();
            if (playing_ && !playedOutSent_ && playedOutLocked(now)) {
                playedOutSent_ = true;
                lock.unlock();
                foundation::RunLoop::main().post([alive = alive_, playedOut = events_.playedOut] {
                    if (*alive && playedOut) playedOut();
                });
                lock.lock();
                continue;
            }
            if (frames_.empty()) {
                // Starved: the picture's clock waits for the next frame. At the end it runs on to
                // the last frame's time (or the media's length when it has no picture), and the
                // wait is for that or the device.
                if (mode_ == Mode::Picture) {
                    if (!hasPicture_ && !pictureStarted_) {
                        pictureStarted_ = true;
                        pictureBase_ = target_;
                        pictureAt_ = now;
                        pictureRunning_ = false;
                    }
                    runPictureClock(pictureEnded_ && playing_, now);
                }
                if (playing_ && !playedOutSent_ && pictureEnded_ && soundEnded_)
                    changed_.wait_for(lock, std::chrono::duration<double>(kEndNap));
                else
                    changed_.wait(lock);
                continue;
            }
            if (showNext_) {
                // The first frame after a seek is shown at once, playing or not.
                showNext_ = false;
                if (mode_ == Mode::Picture) {
                    pictureStarted_ = true;
                    pictureBase_ = target_;
                    pictureAt_ = now;
                    pictureRunning_ = playing_;
                }
                VideoFrame shown = popFrame();
                changed_.notify_all();
                show(lock, std::move(shown), clockLocked(now).value_or(target_));
                continue;
            }
            if (!playing_) {
                changed_.wait(lock);
                continue;
            }
            if (mode_ == Mode::Picture) runPictureClock(true, now);
            const auto clock = clockLocked(now);
            const double due = frames_.front().seconds;
            if (!clock || due > *clock + kEarly) {
                const double nap = clock ? std::min(due - *clock, kLongestNap) : 0.005;
                changed_.wait_for(lock, std::chrono::duration<double>(nap));
                continue;
            }
            if (mode_ == Mode::Picture && due < *clock) {
                // Without sound nothing needs the picture to catch up: its clock waits for a frame
                // shown late (a busy machine's) rather than leave the frame out.
                pictureBase_ = due;
                pictureAt_ = now;
                VideoFrame shown = popFrame();
                changed_.notify_all();
                show(lock, std::move(shown), due);
                continue;
            }
            VideoFrame shown = popFrame();
            changed_.notify_all();
            // A later frame that is due as well takes this one's place.
            if (!frames_.empty() && frames_.front().serial == serial_ && frames_.front().seconds <= *clock) {
                ++counts_.dropped;
                continue;
            }
            show(lock, std::move(shown), *clock);
        }
    }

    // Hands the frame to the main thread, outside the lock.
    void show(std::unique_lock<std::mutex>& lock, VideoFrame shown, double clock) {
        ++counts_.presented;
        lastFrameEnd_ = shown.seconds + frameSpan_;
        PresentedFrame presented{std::move(shown.picture), shown.seconds, clock};
        lock.unlock();
        foundation::RunLoop::main().post([this, alive = alive_, presented = std::move(presented)] {
            if (!*alive) return;
            picture_ = presented.picture;
            if (events_.presented) events_.presented(presented);
        });
        lock.lock();
    }

    const std::string url_;
    const StreamEvents events_;
    const std::shared_ptr<SharedVolume> volume_;
    const double waitScale_;                          // of the waits before a network read connects again
    const std::shared_ptr<std::atomic<bool>> alive_;  // false once the stream is going
    ui::VideoPicturePtr picture_;                     // main thread
    bool audio_ = false;                              // SDL's audio is set up
    std::atomic<bool> stop_{false};
    SDL_AudioDeviceID device_ = 0;
    int deviceRate_ = 1;
    int deviceChannels_ = 1;
    double deviceHolds_ = 0;  // seconds of sound the device plays after SDL's buffer
    double soundNext_ = 0;    // the reading thread's: where the last sound decoded ends
    // The reading thread's: how far the reading has reached, and what was last reported when.
    double loaded_ = 0, loadedReported_ = -1, loadedReportedAt_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_.
    Mode mode_ = Mode::Unknown;
    FrameCounts counts_;
    bool hasPicture_ = false;
    bool playing_ = false;
    bool stopping_ = false;
    std::uint64_t serial_ = 1;  // of the latest seek (the start counts as one)
    double target_ = 0;         // its time
    bool seekPending_ = true;
    bool showNext_ = true;
    bool pictureEnded_ = false;
    bool soundEnded_ = false;
    // The last sound has been handed to the device, which has played it at soundDrainedAt_.
    bool soundDrained_ = false;
    double soundDrainedAt_ = 0;
    double frameSpan_ = 0.04;  // a frame's time on show
    double lastFrameEnd_ = 0;  // the media time when the last frame shown has had its time
    double length_ = -1;       // of media without a picture, when it states one
    bool playedOutSent_ = false;
    std::deque<VideoFrame> frames_;
    std::size_t framesBytes_ = 0;
    std::deque<SoundChunk> sound_;
    double soundQueued_ = 0;
    // The sound's clock: at soundAt_ (real seconds) playback was heard at soundBase_, and moves
    // on with real time for soundSpan_ seconds (the sound handed to the device then); never before
    // soundFrom_, where the device's sound started.
    bool soundStarted_ = false;
    double soundBase_ = 0, soundAt_ = 0, soundSpan_ = 0, soundFrom_ = 0;
    double soundHanded_ = 0;  // the media time where the sound handed to the device ends
    // The picture's clock: at pictureAt_ playback was at pictureBase_, moving on while running.
    bool pictureStarted_ = false;
    bool pictureRunning_ = false;
    double pictureBase_ = 0, pictureAt_ = 0;

    std::thread reader_;
    std::thread presenter_;
};

class RealTimeEngine final : public PlaybackEngine {
public:
    explicit RealTimeEngine(double waitScale) : volume_(std::make_shared<SharedVolume>()), waitScale_(waitScale) {
        volume_->value = SystemVolume::shared().volume();
        observation_ = foundation::NotificationCenter::defaultCenter().addObserver(
            kSystemVolumeDidChangeNotification,
            [volume = volume_](const foundation::Notification&) { volume->value = SystemVolume::shared().volume(); });
    }

    std::unique_ptr<PlaybackStream> open(const std::string& url, double seconds, StreamEvents events) override {
        return std::make_unique<RealTimeStream>(url, seconds, std::move(events), volume_, waitScale_);
    }

private:
    std::shared_ptr<SharedVolume> volume_;
    double waitScale_;
    foundation::ObserverToken observation_;
};

}  // namespace

std::shared_ptr<PlaybackEngine> makeRealTimePlaybackEngine(double waitScale) {
    return std::make_shared<RealTimeEngine>(waitScale);
}

}  // namespace media
